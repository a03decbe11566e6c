/*
 * Drives the Zindle3 plug-in through the test host, first its displayed texts and then its audio.
 * The audio tests load an instance, set parameters by index, run a stereo signal through it and
 * judge the output. Quiet signals have to come out unchanged but late, while loud ones have to
 * land on levels worked out from the threshold, shape and hard clip. Parameters are set before
 * processing, and loops over settings load a fresh instance per row, so no filter history or
 * setting carries over.
 */
#include "PluginHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace cliptest;

// The order gives the parameter indices handed to the host, so it has to follow the plug-in's own
// numbering.
enum { kZindle3Gain, kZindle3Threshold, kZindle3Shape, kZindle3Hardclip, kZindle3Mode };

TEST(Zindle3, ParameterTexts) {
  Running z("Zindle3");
  ASSERT_NE(z.fx, nullptr);
  // The rows named "default" carry -1 where the others carry a parameter value from 0 to 1. The
  // bottom of the threshold reads -12.30 dB and its default -0.30 dB, the two ends used for
  // displayOf in HardClipLevels.
  const ParameterTextCase cases[] = {
      {"gain default", kZindle3Gain, -1, "Gain", "dB", "0.00"},
      {"threshold default", kZindle3Threshold, -1, "Thresh.", "dB", "-0.30"},
      {"shape default", kZindle3Shape, -1, "Shape", "", "A"},
      {"hardclip default", kZindle3Hardclip, -1, "Hardclip", "", "-0dbFS"},
      {"mode default", kZindle3Mode, -1, "Ovr.mode", "", "GR"},
      {"hardclip off", kZindle3Hardclip, 0.0f, "Hardclip", "", "Off"},
      {"hardclip thresh+", kZindle3Hardclip, 0.5f, "Hardclip", "", "Thresh+"},
      {"shape C", kZindle3Shape, 1.0f, "Shape", "", "C"},
      {"mode signal", kZindle3Mode, 0.0f, "Ovr.mode", "", "Signal"},
      {"threshold bottom", kZindle3Threshold, 0.0f, "Thresh.", "dB", "-12.30"},
  };
  expectParameterTexts(z, cases);
}

TEST(Zindle3, QuietSignalIsDelayedByTheReportedLatency) {
  const double pi = std::acos(-1.0);
  for (float mode : {0.0f, 1.0f}) {
    SCOPED_TRACE(mode);
    Running z("Zindle3");
    ASSERT_NE(z.fx, nullptr);
    z.host.setParameter(kZindle3Mode, mode);
    // Read after the mode is set, because the mode changes the latency: 228 samples in "Signal",
    // 256 in "GR".
    const double delay = z.fx->initialDelay;
    // Takes a fractional or negative time, so the same function gives both the input and the
    // delayed expectation; before time 0 it is silent. The amplitude 0.3 stays under shape A's
    // knee start of 0.48417, so no reduction sets in.
    auto x = [&](double n) { return n < 0 ? 0.0 : 0.3 * std::sin(2 * pi * 300.0 / 44100.0 * n); };
    const Signal in = makeSignal(
        2000, [&](size_t i) { return x(static_cast<double>(i)); },
        [&](size_t i) { return x(static_cast<double>(i)); });
    Signal out;
    z.host.process(in, out, 512);
    // Starting at 600 skips the delay of up to 256 samples and the onset of the sine, where the
    // filters still settle.
    for (size_t i = 600; i < 2000; ++i)
      ASSERT_NEAR(out[1][i], x(static_cast<double>(i) - delay), 1e-4) << "sample " << i;
  }
}

TEST(Zindle3, GainReductionModeOnQuietInputIsAnExactDelay) {
  Running z("Zindle3");
  ASSERT_NE(z.fx, nullptr);
  // Both levels lie under the knee start of 0.48417, so the gain stays at exactly 1 and the
  // comparison can be for equality. Different tones per channel would expose swapped channels.
  const Signal in = makeSignal(
      1500, [](size_t i) { return sine(0.4, 997.0, 44100.0, i); },
      [](size_t i) { return sine(0.2, 50.0, 44100.0, i); });
  Signal out;
  z.host.process(in, out, 333);
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 0; i < in[c].size(); ++i) {
      // The first 256 outputs are silence. After that the input is rounded to float first, since
      // the plug-in hands out single-precision values even in its 64-bit form.
      const double expected =
          i >= 256 ? static_cast<double>(static_cast<float>(in[c][i - 256])) : 0.0;
      ASSERT_EQ(out[c][i], expected) << "channel " << c << " sample " << i;
    }
}

// The knee of each "Shape" in "GR" mode, seen in the output for constant levels: the
// ceiling is 10^-0.015 (0.96605); the knee starts at ratio x ceiling with the ratios
// 10^-0.3, 10^-0.15 and 10^-0.075 (A 0.48417, B 0.68391, C 0.81283) and ends at
// (2 - ratio) x ceiling (A 1.44793); D P(D) peaks at 1.00488 near D = 1.54, so the level
// start + 1.54 width comes out 0.488 % of the width above the ceiling. Each shape's levels
// fall on a different branch of the other shapes' knees.
TEST(Zindle3, KneeOfEachShapeInGainReductionMode) {
  const double ceiling = 0.96605;
  struct Case {
    const char* name;
    float shape;
    double ratio;
    double level;    // negative: start + 1.54 width of this shape's knee
    double expected; // negative: the level itself, exactly (below the knee)
    // Exactly 0.0 selects the comparison for equality.
    double tolerance;
  };
  const Case cases[] = {
      {"A: under the knee start passes exactly", 0.0f, 0.501187, 0.48, -1, 0.0},
      {"A: the knee's highest point", 0.0f, 0.501187, -1, -1, 1e-5},
      {"A: above the knee end sits on the ceiling", 0.0f, 0.501187, 1.46, ceiling, 1e-5},
      {"B: under its knee start passes exactly", 0.5f, 0.707946, 0.67, -1, 0.0},
      {"B: the knee's highest point", 0.5f, 0.707946, -1, -1, 1e-5},
      {"B: above the knee end sits on the ceiling", 0.5f, 0.707946, 1.26, ceiling, 1e-5},
      {"C: under its knee start passes exactly", 1.0f, 0.841395, 0.80, -1, 0.0},
      {"C: the knee's highest point", 1.0f, 0.841395, -1, -1, 1e-5},
      {"C: above the knee end sits on the ceiling", 1.0f, 0.841395, 1.13, ceiling, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For shape A the start is 0.501187 x 0.96605 = 0.48417 and the width 0.48188, so the knee's
    // highest point is tested at a level of 0.48417 + 1.54 x 0.48188 = 1.22627.
    const double start = c.ratio * ceiling, width = (1.0 - c.ratio) * ceiling;
    const double level = c.level > 0 ? c.level : start + 1.54 * width;
    double expected = c.expected > 0 ? c.expected : level;
    // Has to come after the line above, which would otherwise expect the level itself for these
    // rows. For shape A this gives 0.96605 + 0.00488 x 0.48188 = 0.96840.
    if (c.level < 0) expected = ceiling + 0.00488 * width;
    Running z("Zindle3");
    ASSERT_NE(z.fx, nullptr);
    z.host.setParameter(kZindle3Shape, c.shape);
    z.host.setParameter(kZindle3Hardclip, 0.0f);
    const Signal in = makeSignal(
        3000, [&](size_t) { return level; }, [&](size_t) { return level; });
    Signal out;
    z.host.process(in, out, 512);
    // The last of the 3000 samples is read, long after the delay and the onset of the constant
    // level.
    if (c.tolerance == 0.0)
      EXPECT_EQ(out[0][2999], static_cast<double>(static_cast<float>(expected)));
    else
      EXPECT_NEAR(out[0][2999], expected, c.tolerance);
  }
}

TEST(Zindle3, SignalModeSquareWavePeaksNearTheCeiling) {
  Running z("Zindle3");
  ASSERT_NE(z.fx, nullptr);
  z.host.setParameter(kZindle3Mode, 0.0f);
  z.host.setParameter(kZindle3Hardclip, 0.0f);
  // A full-scale square of about 1 kHz at 44.1 kHz: 22 samples up, 22 down.
  const Signal in = makeSignal(
      8820, [](size_t i) { return (i / 22) % 2 == 0 ? 1.0 : -1.0; },
      [](size_t i) { return (i / 22) % 2 == 0 ? 1.0 : -1.0; });
  Signal out;
  z.host.process(in, out, 512);
  // The accepted range of 0.935 to 0.945 lies just under the default ceiling of 0.96605. With the
  // hard clip off, this peak comes from the reduction alone.
  EXPECT_NEAR(peak(out[0], 1000), 0.94, 0.005);
}

TEST(Zindle3, HardClipLevels) {
  struct Case {
    const char* name;
    float threshold;
    float hardclip;
    double expected; // 0: no clipping expected
  };
  // "Thresh+" clips 0.2 dB above the threshold, which is the 0.01 in the exponent. At 0.525 the
  // threshold is -12.3 + 0.525 x 12 = -6 dB, giving 10^-0.29 = 0.512861. At -0.3 dB the same rule
  // would give -0.1 dB, so the cap of -0.15 dB (10^-0.0075) takes over.
  const double atMinus6 = std::pow(10.0, displayOf(0.525f, -12.3, -0.3) / 20.0 + 0.01);
  const Case cases[] = {
      {"Thresh+ at -6 dB", 0.525f, 0.5f, atMinus6},
      {"Thresh+ at -0.3 dB is capped", 1.0f, 0.5f, std::pow(10.0, -0.0075)},
      {"-0dbFS", 1.0f, 1.0f, std::pow(10.0, -0.0075)},
      {"Off", 1.0f, 0.0f, 0.0},
  };
  // Pins the computed levels to literal numbers, so that a slip in the formulas above cannot move
  // the expectations unnoticed.
  EXPECT_NEAR(atMinus6, 0.512861, 1e-5);
  EXPECT_NEAR(std::pow(10.0, -0.0075), 0.982879, 1e-6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Running z("Zindle3");
    ASSERT_NE(z.fx, nullptr);
    z.host.setParameter(kZindle3Mode, 0.0f);
    // Full gain drives the square well past the threshold, so the peaks reach the hard clip.
    z.host.setParameter(kZindle3Gain, 1.0f);
    z.host.setParameter(kZindle3Threshold, c.threshold);
    z.host.setParameter(kZindle3Hardclip, c.hardclip);
    const Signal in = makeSignal(
        8820, [](size_t i) { return (i / 40) % 2 == 0 ? 1.0 : -1.0; },
        [](size_t i) { return (i / 40) % 2 == 0 ? 1.0 : -1.0; });
    std::vector<std::vector<float>> out;
    z.host.process(toFloat(in), out, 512);
    float p = 0.0f;
    for (float v : out[0]) p = std::fmax(p, std::fabs(v));
    // The clip level has to be met to the last float bit. With the hard clip off the peak has to
    // pass 0.99, which is above the highest clip level of 0.982879.
    if (c.expected > 0)
      EXPECT_EQ(p, static_cast<float>(c.expected));
    else
      EXPECT_GT(p, 0.99f);
  }
}

} // namespace
