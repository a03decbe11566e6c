// The test plug-in loaded as a host loads it, driven through its record only.
#include "QxmTestHost.h"

#include <gtest/gtest.h>

namespace {

using qxmtest::HostCall;
using qxmtest::PluginLibrary;
using qxmtest::TestHost;

// The plug-in passes the same two values as the index of its vendor-specific host calls. They are
// declared separately on each side, so a change here needs the same change there.
constexpr intptr kClosedCall = QXM_FOURCC('c', 'l', 'o', 's');
constexpr intptr kDestroyedCall = QXM_FOURCC('d', 't', 'o', 'r');

const char* const kSecondEntry = qxmtest::secondEntryName();

TEST(PluginEntry, ExportsBothEntryNamesAtOneBody) {
  PluginLibrary lib("qxm_test_plugin");
  ASSERT_TRUE(lib.isLoaded()) << lib.path();
  void* main1 = lib.symbol("QXMPluginMain");
  void* main2 = lib.symbol(kSecondEntry);
  ASSERT_NE(main1, nullptr);
  ASSERT_NE(main2, nullptr);
  // The two addresses are compared only where the helper reports a shared entry; elsewhere it is
  // enough that both names resolve.
  if (qxmtest::secondEntryIsTheFirst()) {
    EXPECT_EQ(main1, main2);
  }
  // Only the entry names are visible.
  EXPECT_EQ(lib.symbol("createEffectInstance"), nullptr);
  // The factory is a C++ function, so its plain name would not be found even if it were exported.
  // Looking up the mangled name as well covers that case.
  EXPECT_EQ(lib.symbol("_Z20createEffectInstancePFlP7AEffectiilPvfE"), nullptr);
}

TEST(PluginEntry, HostAnsweringZeroToTheVersionGetsNoEffect) {
  PluginLibrary lib("qxm_test_plugin");
  TestHost host;
  // Zero is the answer to every host call, so the single logged call shows that the entry gives up
  // right after asking the version, before an effect exists.
  host.answer = [](const HostCall&) -> intptr { return 0; };
  EXPECT_EQ(host.instantiate(lib), nullptr);
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0].opcode, qxmHostVersion);
  EXPECT_FALSE(host.calls[0].hadEffect);
}

TEST(PluginEntry, BothEntriesMakeAnEffect) {
  PluginLibrary lib("qxm_test_plugin");
  for (const char* entry : {"QXMPluginMain", kSecondEntry}) {
    SCOPED_TRACE(entry);
    TestHost host;
    AEffect* fx = host.instantiate(lib, entry);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->magic, kQxmEffectMagic);
    EXPECT_EQ(fx->uniqueID, QXM_FOURCC('T', 's', 'P', 'l'));
    EXPECT_EQ(fx->numInputs, 2);
    EXPECT_EQ(fx->flags, qxmFlagCanReplacing | qxmFlagCanDoubleReplacing);
    EXPECT_EQ(fx->initialDelay, 7);
    host.close();
  }
}

TEST(PluginDriving, FullLifecycleThroughTheRecord) {
  PluginLibrary lib("qxm_test_plugin");
  TestHost host;
  ASSERT_NE(host.instantiate(lib), nullptr);
  host.start(48000.0f, 64);
  EXPECT_EQ(host.parameterName(0), "Gain");
  EXPECT_EQ(host.parameterLabel(0), "dB");
  EXPECT_EQ(host.parameterDisplay(0), "0.000000");
  host.setParameter(0, 0.5f);
  EXPECT_EQ(host.getParameter(0), 0.5f);
  // A gain of 0.5 is 20 * log10(0.5) = -6.0206 dB, cut to the 8 characters the plug-in allows for
  // its display.
  EXPECT_EQ(host.parameterDisplay(0), "-6.02060");
  EXPECT_EQ(host.effectName(), "Test Gain");
  EXPECT_EQ(host.vendorString(), "Test Vendor");
  EXPECT_EQ(host.productString(), "Test Product");
  EXPECT_EQ(host.dispatch(qxmOpGetVendorVersion), 1000);

  std::vector<std::vector<float>> in(2, std::vector<float>(100, 0.5f)), out;
  host.process(in, out, 33);
  ASSERT_EQ(out.size(), 2u);
  // Both 0.5 and the product 0.25 are exact in binary, so comparing for equality is sound here.
  for (float s : out[1]) EXPECT_EQ(s, 0.25f);
  std::vector<std::vector<double>> ind(2, std::vector<double>(10, -1.0)), outd;
  host.process(ind, outd);
  EXPECT_EQ(outd[0][9], -0.5);

  host.dispatch(qxmOpSetProgram, 0, 1);
  EXPECT_EQ(host.programName(), "Half");
  // The new name goes to the current program, 1. Program 0 still reads "Unity" afterwards, which
  // shows the names are kept apart.
  char name[] = "Renamed";
  host.dispatch(qxmOpSetProgramName, 0, 0, name);
  EXPECT_EQ(host.programName(), "Renamed");
  host.dispatch(qxmOpSetProgram, 0, 0);
  EXPECT_EQ(host.programName(), "Unity");
  host.suspend();

  // Emptying the log leaves only the calls made while closing, which the exact count below relies
  // on.
  host.calls.clear();
  EXPECT_EQ(host.close(), 1);
  // close() once, then the destructor: two vendor-specific calls in that order.
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[0].opcode, qxmHostVendorSpecific);
  EXPECT_EQ(host.calls[0].index, kClosedCall);
  EXPECT_EQ(host.calls[1].index, kDestroyedCall);
}

TEST(PluginDriving, ZeroFrameBlocks) {
  PluginLibrary lib("qxm_test_plugin");
  TestHost host;
  ASSERT_NE(host.instantiate(lib), nullptr);
  host.start(44100.0f, 0);
  std::vector<std::vector<float>> in(2), out;
  host.process(in, out);
  // Indexing out[0] requires process() to create the output channels even when there are no
  // frames.
  EXPECT_TRUE(out[0].empty());
}

} // namespace
