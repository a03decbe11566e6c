// What the two strip plug-ins answer alike, one table row per plug-in.
#include "PluginTestSupport.h"

#include <gtest/gtest.h>

using namespace stripstest;

namespace {

struct IdentityCase {
  const char* library;
  int32_t uniqueID;
  int32_t numParams;
  const char* effectName; // also the product string
};

const IdentityCase kIdentities[] = {
    {"mbr1", QXM_FOURCC('M', 'b', 'r', '1'), 1, "T Ambrel"},
    {"ambrel1", QXM_FOURCC('B', 'w', 'A', 'm'), 5, "Brimwold Ambrel 1"},
};

} // namespace

TEST(StripPlugins, Identity) {
  for (const IdentityCase& c : kIdentities) {
    SCOPED_TRACE(c.library);
    effecttest::LoadedPlugin p(c.library);
    ASSERT_TRUE(p.ok()) << p.library.path();
    const AEffect* fx = p.fx;
    EXPECT_EQ(fx->magic, kQxmEffectMagic);
    EXPECT_EQ(fx->uniqueID, c.uniqueID);
    EXPECT_EQ(fx->numPrograms, 1);
    EXPECT_EQ(fx->numParams, c.numParams);
    EXPECT_EQ(fx->numInputs, 2);
    EXPECT_EQ(fx->numOutputs, 2);
    EXPECT_EQ(fx->flags, 0x1018);
    EXPECT_EQ(fx->initialDelay, 0);
    EXPECT_EQ(p.dispatch(qxmOpGetVendorVersion), 100);
    EXPECT_EQ(p.dispatch(qxmOpGetPlugCategory), 1);
    EXPECT_EQ(p.dispatch(qxmOpSetProcessPrecision, 0, 1), 1);
    EXPECT_EQ(p.dispatch(qxmOpEditOpen), 0); // no editor
    const EffectTextCase texts[] = {{"effect name", qxmOpGetEffectName, c.effectName, 33},
                                    {"product", qxmOpGetProductString, c.effectName, 65},
                                    {"vendor", qxmOpGetVendorString, "quorv", 65}};
    expectEffectTexts(p.host, texts);
  }
}

// Parameter changes, resumes and processing from two threads at once: the instance's lock
// keeps the engine whole.
TEST(StripPlugins, ParameterChangesWhileAnotherThreadProcesses) {
  for (const IdentityCase& c : kIdentities) {
    SCOPED_TRACE(c.library);
    effecttest::LoadedPlugin p(c.library);
    ASSERT_TRUE(p.ok()) << p.library.path();
    EXPECT_TRUE(survivesConcurrentChanges(p.host, c.numParams));
  }
}
