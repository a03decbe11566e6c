/*
 * Checks the Zindle plug-in through the test host: its parameter texts, its clip levels in both
 * engines and how it treats quiet, one-sided and silent input. Expected levels are derived from
 * the displayed dB value of the clip parameter, so the texts and the audio rest on the same scale.
 * Tests that leave the mode alone run in engine A, the default.
 */
#include "PluginHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace cliptest;

// The order gives the parameter indices handed to the host.
enum { kGain, kClip, kMode };

TEST(Zindle, ParameterTexts) {
  Running z("Zindle");
  ASSERT_NE(z.fx, nullptr);
  const ParameterTextCase cases[] = {
      {"gain default", kGain, -1, "Gain", "dB", "0.00"},
      {"clip default", kClip, -1, "Clip", "dB", "-0.30"},
      {"mode default", kMode, -1, "Mode", "", "A"},
      {"gain 6 dB", kGain, 0.3f, "Gain", "dB", "6.00"},
      {"clip at the bottom", kClip, 0.0f, "Clip", "dB", "-20.00"},
      {"mode 0.99 stays A", kMode, 0.99f, "Mode", "", "A"},
      {"mode 1 is B", kMode, 1.0f, "Mode", "", "B"},
  };
  expectParameterTexts(z, cases);
  // The row with 0.0 is the last to set the clip, so this is the value to read back; the mode rows
  // after it must leave it alone.
  EXPECT_NEAR(z.host.getParameter(kClip), 0.0f, 1e-7);
}

TEST(Zindle, EngineADelaysQuietSignalsByTwoSamples) {
  Running z("Zindle");
  ASSERT_NE(z.fx, nullptr);
  const Signal in = makeSignal(
      2000, [](size_t i) { return sine(0.4, 1000.0, 44100.0, i); },
      [](size_t i) { return sine(0.3, 300.0, 44100.0, i); });
  Signal out;
  z.host.process(in, out, 512);
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 2; i < in[c].size(); ++i)
      ASSERT_NEAR(out[c][i], in[c][i - 2], 1e-6) << "channel " << c << " sample " << i;
}

TEST(Zindle, ClipLevels) {
  struct Case {
    const char* name;
    float mode;
    float clip;
    double expected; // settled output for a constant input of 2.0 on both channels
    double tolerance;
  };
  // At 0 dB the clip stops at -0.01 dB, which is 10^-0.0005 = 0.99885.
  const double unity = std::pow(10.0, -0.0005);
  // The parameter 0.69897 shows -20 + 0.69897 x 20 = -6.02 dB, a level of 0.5. Engine B then
  // settles 0.1 dB lower, at 0.5 x 0.98855 = 0.49428.
  const double half = std::pow(10.0, displayOf(0.69897f, -20.0, 0.0) / 20.0);
  const Case cases[] = {
      {"A at 0 dB clips at -0.01 dB", 0.0f, 1.0f, unity, 1e-6},
      {"A at -6 dB", 0.0f, 0.69897f, half, 1e-6},
      // Engine B's inner clip sits 0.1 dB under the output clip.
      {"B at 0 dB", 1.0f, 1.0f, unity * std::pow(10.0, -0.005), 1e-4},
      {"B at -6 dB", 1.0f, 0.69897f, half * std::pow(10.0, -0.005), 1e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Running z("Zindle");
    ASSERT_NE(z.fx, nullptr);
    z.host.setParameter(kMode, c.mode);
    z.host.setParameter(kClip, c.clip);
    const Signal in = makeSignal(
        3000, [](size_t) { return 2.0; }, [](size_t) { return 2.0; });
    Signal out;
    z.host.process(in, out, 512);
    EXPECT_NEAR(out[0][2999], c.expected, c.tolerance);
    EXPECT_NEAR(out[1][2999], c.expected, c.tolerance);
    // The bound holds for the whole run, including the jump from silence to 2.0 at the start.
    EXPECT_LE(peak(out[0]), unity + 1e-7);
  }
}

TEST(Zindle, FullScaleSquareInEngineAStaysAtTheThreshold) {
  Running z("Zindle");
  ASSERT_NE(z.fx, nullptr);
  z.host.setParameter(kClip, 0.69897f); // -6.02 dB: T = 0.5
  const double t = std::pow(10.0, displayOf(0.69897f, -20.0, 0.0) / 20.0);
  const Signal in = makeSignal(
      2000, [](size_t i) { return (i / 50) % 2 == 0 ? 1.0 : -1.0; },
      [](size_t i) { return (i / 50) % 2 == 0 ? 1.0 : -1.0; });
  Signal out;
  z.host.process(in, out, 512);
  for (size_t i = 0; i < out[0].size(); ++i) {
    // The output consists of float values, so the bound is rounded to float too; the rounding may
    // lie slightly above t.
    ASSERT_LE(std::fabs(out[0][i]), static_cast<float>(t)) << "sample " << i;
    // The delay of two is taken off to get the position within the 50-sample plateau. Positions 4
    // to 46 are checked, away from the edges.
    if (i > 10 && (i - 2) % 50 > 3 && (i - 2) % 50 < 47) {
      ASSERT_NEAR(std::fabs(out[0][i]), t, 1e-6) << "sample " << i;
    }
  }
}

TEST(Zindle, LeftOnlyOverThresholdIsPreClipped) {
  Running z("Zindle");
  ASSERT_NE(z.fx, nullptr);
  z.host.setParameter(kClip, 0.69897f);
  // Clipping mid and side alone would not catch this input: mid is 0.45 and side 0.35, both under
  // 0.5, and they add up to 0.8 again. With the left clipped first, 0.3 + 0.2 gives 0.5 and 0.3 -
  // 0.2 keeps the right at 0.1.
  const double t = std::pow(10.0, displayOf(0.69897f, -20.0, 0.0) / 20.0);
  // L = 0.8 (over T = 0.5), R = 0.1: the pair is (0.5, 0.1), mid limited to 0.3, side to 0.2.
  const Signal in = makeSignal(
      100, [](size_t) { return 0.8; }, [](size_t) { return 0.1; });
  Signal out;
  z.host.process(in, out, 512);
  EXPECT_NEAR(out[0][99], t, 1e-6);
  EXPECT_NEAR(out[1][99], 0.1, 1e-6);
}

TEST(Zindle, SilenceGivesOnlyTheNoiseAndInstancesDiffer) {
  Running a("Zindle");
  Running b("Zindle");
  ASSERT_NE(a.fx, nullptr);
  ASSERT_NE(b.fx, nullptr);
  const Signal in = makeSignal(
      500, [](size_t) { return 0.0; }, [](size_t) { return 0.0; });
  Signal outA, outB;
  a.host.process(in, outA, 512);
  b.host.process(in, outB, 512);
  // The bound is 4 x 2^-25, about 1.2e-7. The peak also has to be above zero, which shows that
  // noise is added even to silence.
  EXPECT_LE(peak(outA[0]), 4 * 2.9802322387695312e-08);
  EXPECT_GT(peak(outA[0]), 0.0);
  // Two instances fed the same silence have to differ, so their noise must not start from the same
  // state.
  EXPECT_NE(outA[0], outB[0]);
}

} // namespace
