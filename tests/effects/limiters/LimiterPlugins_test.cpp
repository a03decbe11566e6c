// What the four limiters answer alike, one table row per plug-in.
#include "LimiterTestSupport.h"

#include <gtest/gtest.h>

using namespace limitertest;

namespace {

struct IdentityCase {
  const char* library;
  const char* name; // effect name and product string
  const char* vendor;
  intptr version;
  int32_t uniqueID;
  int32_t numParams;
  int32_t initialDelay;
  float startRate;    // 0: loaded only
  bool ioChangeAsked; // nothing is reported while constructing
  bool automationAsked;
  bool precisionAsked;
};

} // namespace

TEST(LimiterPlugins, Identity) {
  const IdentityCase cases[] = {
      // sized for 44.1 kHz with "C"
      {"4vex", "4vex", "quorv", 100, QXM_FOURCC('4', 'V', 'E', 'X'), 4, 6 + 89, 0, false, false,
       false},
      {"5vex", "5vex", "quorv", 100, QXM_FOURCC('5', 'V', 'E', 'X'), 7, 441, 0, true, false, false},
      {"6vex", "6vex", "quorv", 100, QXM_FOURCC('6', 'V', 'E', 'X'), 3, 0, 44100.0f, false, true,
       true},
      // set up for 44.1 kHz by the constructor
      {"vexhf", "Yx4_HF", "Quorvane", 1000, QXM_FOURCC('Y', '4', 'H', 'F'), 5, 6, 0, false, false,
       true},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.library);
    auto p = load(c.library, c.startRate);
    ASSERT_TRUE(p->ok());
    EXPECT_EQ(p->host.effectName(), c.name);
    EXPECT_EQ(p->host.productString(), c.name);
    EXPECT_EQ(p->host.vendorString(), c.vendor);
    EXPECT_EQ(vendorVersion(*p), c.version);
    EXPECT_EQ(p->fx->uniqueID, c.uniqueID);
    EXPECT_EQ(p->fx->numPrograms, 1);
    EXPECT_EQ(p->fx->numParams, c.numParams);
    EXPECT_EQ(p->fx->numInputs, 2);
    EXPECT_EQ(p->fx->numOutputs, 2);
    EXPECT_EQ(p->fx->flags & 0x1018, 0x1018);
    EXPECT_EQ(p->fx->initialDelay, c.initialDelay);
    if (c.ioChangeAsked) {
      EXPECT_EQ(p->host.countCalls(qxmHostIoChanged), 0u);
    }
    if (c.automationAsked) {
      EXPECT_EQ(p->dispatch(qxmOpCanBeAutomated, 1), 1);
    }
    if (c.precisionAsked) {
      EXPECT_EQ(p->dispatch(qxmOpSetProcessPrecision, 0, 1), 1);
    }
  }
}
