// What the three clippers answer alike, one table row per plug-in.
#include "PluginHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace cliptest;

struct IdentityCase {
  const char* library;
  int32_t uniqueID;
  int32_t numParams;
  int32_t initialDelay;
  const char* effectName;
  const char* productString;
  bool programNameAsked;  // the empty program name of the base is checked
  int32_t automatedIndex; // the index whose automation is asked, -1: none
  bool precisionAsked;    // the processing-precision answer is checked
};

TEST(ZindlePlugins, Identity) {
  const IdentityCase cases[] = {
      {"Zindle", QXM_FOURCC('Z', 'N', 'D', '1'), 3, 2, "Zindle", "Zindle the Clipper", true, 1,
       false},
      {"Zindle2", QXM_FOURCC('Z', 'N', 'D', '2'), 5, 257, "Zindle2", "Zindle2 the Clipper", true,
       -1, false},
      {"Zindle3", QXM_FOURCC('A', 'C', 'L', '0'), 5, 256, "Zindle3", "Zindle3 the Clipper", false,
       0, true},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.library);
    Running z(c.library);
    ASSERT_NE(z.fx, nullptr);
    EXPECT_EQ(z.fx->uniqueID, c.uniqueID);
    EXPECT_EQ(z.fx->numInputs, 2);
    EXPECT_EQ(z.fx->numOutputs, 2);
    EXPECT_EQ(z.fx->numParams, c.numParams);
    EXPECT_EQ(z.fx->numPrograms, 1);
    EXPECT_EQ(z.fx->flags & 0x1018, 0x1018);
    EXPECT_EQ(z.fx->initialDelay, c.initialDelay);
    EXPECT_EQ(z.host.effectName(), c.effectName);
    EXPECT_EQ(z.host.productString(), c.productString);
    EXPECT_EQ(z.host.vendorString(), "quorv");
    EXPECT_EQ(z.host.dispatch(qxmOpGetVendorVersion), 100);
    if (c.programNameAsked) {
      EXPECT_EQ(z.host.programName(), "");
    }
    if (c.automatedIndex >= 0) {
      EXPECT_EQ(z.host.dispatch(qxmOpCanBeAutomated, c.automatedIndex), 1);
    }
    if (c.precisionAsked) {
      EXPECT_EQ(z.host.dispatch(qxmOpSetProcessPrecision, 0, 1), 1);
    }
  }
}

// The parameter that switches the engine's form sets the latency it then has and tells
// the host once per actual change (steps in order on one instance).
struct LatencyStep {
  float value;
  int32_t latency;
  size_t ioChanges; // since loading
};

struct LatencyCase {
  const char* name;
  const char* library;
  int32_t index;
  std::vector<LatencyStep> steps;
};

TEST(ZindlePlugins, LatencySwitchSetsTheLatencyAndTellsTheHost) {
  const LatencyCase cases[] = {
      {"Zindle Mode", "Zindle", 2, {{0.99f, 2, 0}, {1.0f, 3, 1}, {0.0f, 2, 2}}},
      {"Zindle2 Oversample",
       "Zindle2",
       2,
       {{0.99f, 257, 0}, {1.0f, 399, 1}, {1.0f, 399, 1}, {0.0f, 257, 2}}},
      // Regression: "Signal" mode delays by 228 samples but 256 was reported.
      {"Zindle3 Ovr.mode", "Zindle3", 4, {{0.0f, 228, 1}, {0.0f, 228, 1}, {1.0f, 256, 2}}},
  };
  for (const LatencyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Running z(c.library);
    ASSERT_NE(z.fx, nullptr);
    const size_t before = z.host.countCalls(qxmHostIoChanged);
    for (const LatencyStep& step : c.steps) {
      SCOPED_TRACE(step.value);
      z.host.setParameter(c.index, step.value);
      EXPECT_EQ(z.fx->initialDelay, step.latency);
      EXPECT_EQ(z.host.countCalls(qxmHostIoChanged), before + step.ioChanges);
    }
  }
}

// The 64-bit form hands out the 32-bit form's single-precision values, in both engine
// forms.
TEST(ZindlePlugins, SixtyFourBitOutputsAreSinglePrecisionValues) {
  struct Case {
    const char* library;
    int32_t formIndex; // the parameter switching between the two engine forms
    size_t frames;
  };
  const Case cases[] = {{"Zindle", 2, 3000}, {"Zindle2", 2, 2000}, {"Zindle3", 4, 2000}};
  for (const Case& c : cases) {
    for (float form : {0.0f, 1.0f}) {
      SCOPED_TRACE(std::string(c.library) + " " + std::to_string(form));
      Running z(c.library);
      ASSERT_NE(z.fx, nullptr);
      z.host.setParameter(c.formIndex, form);
      z.host.setParameter(0, 0.5f); // Gain
      const Signal in = twoTones(c.frames);
      Signal out;
      z.host.process(in, out, 512);
      for (size_t ch = 0; ch < 2; ++ch)
        for (double v : out[ch]) ASSERT_EQ(v, static_cast<double>(static_cast<float>(v)));
    }
  }
}

} // namespace
