/*
 * Drives the Zindle2 effect through a test host and judges it from outside, by its parameter texts
 * and its output samples. Each audio test starts an instance, sets normalised parameters,
 * processes a signal in blocks of up to 512 and compares the result with levels worked out from
 * decibels. The filters hold samples back, so the checks either allow for the latency or use
 * signals long enough to outlast it.
 */
#include "PluginHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace cliptest;

enum { kZindle2Gain, kZindle2Clip, kZindle2Oversample, kZindle2Shape, kZindle2StereoMode };
const float kStereoModes[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}; // M, S, M/S, Mono, 2Mono, Stereo
const double kGainOffset = std::pow(10.0, -0.005);

TEST(Zindle2, ParameterTexts) {
  Running z("Zindle2");
  ASSERT_NE(z.fx, nullptr);
  struct Case {
    const char* name;
    int index;
    float value; // negative: the default
    const char* paramName;
    const char* display;
  };
  // The cases share one instance and run in order, so the five defaults must come before the rows
  // that set anything. The shape rows fix the switching point: 0.49 still shows A, and B begins at
  // exactly 0.5.
  const Case cases[] = {
      {"gain default", kZindle2Gain, -1, "Gain", "0.00"},
      {"clip default", kZindle2Clip, -1, "Clip", "-0.30"},
      {"oversample default", kZindle2Oversample, -1, "Oversamp", "Off"},
      {"shape default", kZindle2Shape, -1, "GR.Shape", "A"},
      {"stereo mode default", kZindle2StereoMode, -1, "St.Mode", "Stereo"},
      {"oversample 0.99 stays off", kZindle2Oversample, 0.99f, "Oversamp", "Off"},
      {"oversample 1 is on", kZindle2Oversample, 1.0f, "Oversamp", "On"},
      {"shape 0.5 is B", kZindle2Shape, 0.5f, "GR.Shape", "B"},
      {"shape 0.49 is A", kZindle2Shape, 0.49f, "GR.Shape", "A"},
      {"shape 1 is C", kZindle2Shape, 1.0f, "GR.Shape", "C"},
      {"stereo mode 0 is M", kZindle2StereoMode, 0.0f, "St.Mode", "M"},
      {"stereo mode 0.4 is M/S", kZindle2StereoMode, 0.4f, "St.Mode", "M/S"},
      {"stereo mode 0.8 is 2Mono", kZindle2StereoMode, 0.8f, "St.Mode", "2Mono"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.value >= 0) z.host.setParameter(c.index, c.value);
    EXPECT_EQ(z.host.parameterName(c.index), c.paramName);
    EXPECT_EQ(z.host.parameterDisplay(c.index), c.display);
  }
}

// A quiet signal passes with the gain (0.1 dB under the one shown), delayed by the
// reported latency.
TEST(Zindle2, QuietSignalPassesDelayedByTheLatency) {
  const double pi = std::acos(-1.0);
  struct Case {
    const char* name;
    float oversample;
    float gain;
    double delay; // in samples, from the filters' group delays
    double shownGainDb;
    double tolerance;
  };
  // With oversampling on, the delay ends in half a sample, so x takes a fractional position and
  // the expected sine is evaluated between input samples.
  const Case cases[] = {
      {"off, 0 dB", 0.0f, 0.0f, 257.0, 0.0, 1e-6},
      {"off, 6 dB applies 5.9 dB", 0.0f, 0.3f, 257.0, 6.0, 1e-6},
      {"on, 0 dB", 1.0f, 0.0f, 398.5, 0.0, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Running z("Zindle2");
    ASSERT_NE(z.fx, nullptr);
    z.host.setParameter(kZindle2Oversample, c.oversample);
    z.host.setParameter(kZindle2Gain, c.gain);
    const double f = 500.0 / 44100.0;
    auto x = [&](double n) { return n < 0 ? 0.0 : 0.2 * std::sin(2 * pi * f * n); };
    const Signal in = makeSignal(
        3000, [&](size_t i) { return x(static_cast<double>(i)); },
        [&](size_t i) { return x(static_cast<double>(i)); });
    Signal out;
    z.host.process(in, out, 512);
    // A gain of 0.3 shows as 6 dB on the 0 to 20 range and applies 5.9 dB, a factor of about 1.97.
    // The 0.2 sine then peaks near 0.39, well below the clip, so no reduction disturbs the
    // comparison.
    const double g = std::pow(10.0, (displayOf(c.gain, 0.0, 20.0) - 0.1) / 20.0);
    EXPECT_NEAR(g, std::pow(10.0, (c.shownGainDb - 0.1) / 20.0), 1e-6);
    // Starting at 1500 leaves out the onset of the sine, where the filters' histories are still
    // part silence and the output is not yet a steady delayed copy.
    for (size_t i = 1500; i < 3000; ++i)
      ASSERT_NEAR(out[0][i], g * x(static_cast<double>(i) - c.delay), c.tolerance)
          << "sample " << i;
  }
}

TEST(Zindle2, LoudSineIsHeldUnderTheClip) {
  // "Clip" at -0.3 dB limits to -0.35 dB.
  const double limit = std::pow(10.0, -0.35 / 20.0);
  for (float oversample : {0.0f, 1.0f}) {
    SCOPED_TRACE(oversample);
    Running z("Zindle2");
    ASSERT_NE(z.fx, nullptr);
    z.host.setParameter(kZindle2Oversample, oversample);
    const Signal in = makeSignal(
        8000, [](size_t i) { return sine(2.0, 200.0, 44100.0, i); },
        [](size_t i) { return sine(2.0, 200.0, 44100.0, i); });
    Signal out;
    z.host.process(in, out, 512);
    const double p = peak(out[0], 2000);
    // The limit is about 0.961, so the peak must fall between roughly 0.864 and 0.970. The lower
    // bound matters too: without it, an output that was reduced far too much, or muted, would
    // pass.
    EXPECT_LT(p, limit * 1.01);
    EXPECT_GT(p, limit * 0.9);
  }
}

TEST(Zindle2, StereoModesRouteTheReduction) {
  const double g = std::pow(10.0, -0.005);
  const double t = std::pow(10.0, -0.35 / 20.0);
  struct Case {
    const char* name;
    float mode;
    double leftAmplitude;
    double rightAmplitude;
    int channel;
    double low;
    double high;
  };
  // The first two rows send 2.0 left and 0.1 right. Unreduced, the right would come out near
  // 0.099, so Stereo must bring it below 0.079, while 2Mono must keep it between about 0.097 and
  // 0.101. The other rows send the same sine to both sides, which leaves no side signal, so the
  // measured channel shows what happens to the mid alone.
  const Case cases[] = {
      {"Stereo links the quiet right to the left's reduction", kStereoModes[5], 2.0, 0.1, 1, 0.0,
       0.1 * g * 0.8},
      {"2Mono leaves the quiet right alone", kStereoModes[4], 2.0, 0.1, 1, 0.1 * g * 0.98,
       0.1 * g * 1.02},
      {"M limits the mid at the clip", kStereoModes[0], 2.0, 2.0, 0, t * 0.9, t * 1.01},
      {"S leaves the mid at threshold 1.0", kStereoModes[1], 2.0, 2.0, 0, 0.99, 1.03},
      {"Mono limits the mid at the clip", kStereoModes[3], 2.0, 2.0, 1, t * 0.9, t * 1.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Running z("Zindle2");
    ASSERT_NE(z.fx, nullptr);
    z.host.setParameter(kZindle2Oversample, 1.0f);
    z.host.setParameter(kZindle2StereoMode, c.mode);
    const Signal in = makeSignal(
        8000, [&](size_t i) { return sine(c.leftAmplitude, 200.0, 44100.0, i); },
        [&](size_t i) { return sine(c.rightAmplitude, 200.0, 44100.0, i); });
    Signal out;
    z.host.process(in, out, 512);
    const double p = peak(out[static_cast<size_t>(c.channel)], 2000);
    EXPECT_GE(p, c.low);
    EXPECT_LE(p, c.high);
  }
}

TEST(Zindle2, MonoOutputsTheSameMidOnBothChannels) {
  Running z("Zindle2");
  ASSERT_NE(z.fx, nullptr);
  z.host.setParameter(kZindle2StereoMode, kStereoModes[3]);
  // Full gain shows 20 dB and applies 19.9, nearly ten times, so both tones are driven far past
  // the clip and the comparison covers heavy reduction.
  z.host.setParameter(kZindle2Gain, 1.0f);
  const Signal in = makeSignal(
      3000, [](size_t i) { return sine(0.9, 300.0, 44100.0, i); },
      [](size_t i) { return sine(0.5, 1700.0, 44100.0, i); });
  Signal out;
  z.host.process(in, out, 512);
  // This compares the samples exactly, low-level noise included, so the two channels have to carry
  // the very same values. The peak check below keeps two silent channels from passing.
  EXPECT_EQ(out[0], out[1]);
  EXPECT_GT(peak(out[0]), 0.3);
}

TEST(Zindle2, ModeGroupChangeResetsTheChannels) {
  struct Case {
    const char* name;
    float to;
    bool resets;
  };
  const Case cases[] = {{"Stereo to 2Mono keeps the state", kStereoModes[4], false},
                        {"Stereo to M/S resets", kStereoModes[2], true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Running z("Zindle2");
    ASSERT_NE(z.fx, nullptr);
    const Signal in = makeSignal(
        1000, [](size_t i) { return sine(0.3, 300.0, 44100.0, i); },
        [](size_t i) { return sine(0.3, 300.0, 44100.0, i); });
    Signal out;
    z.host.process(in, out, 512);
    // The mode changes between two process calls with no suspend or resume, so any clearing of the
    // histories comes from the change itself.
    z.host.setParameter(kZindle2StereoMode, c.to);
    z.host.process(in, out, 512);
    // After a reset the first 257 outputs come from zeroed histories.
    const double early = peak(std::vector<double>(out[0].begin(), out[0].begin() + 250));
    // Without a reset, the first 250 outputs are still the tail of the previous block, a 0.3 sine
    // running for about 1.7 periods and so reaching its peak. After a reset they are close to
    // silence.
    if (c.resets)
      EXPECT_LT(early, 1e-6);
    else
      EXPECT_GT(early, 0.2);
  }
}

TEST(Zindle2, SilenceGivesAtMostTheNoise) {
  for (float oversample : {0.0f, 1.0f}) {
    SCOPED_TRACE(oversample);
    Running z("Zindle2");
    ASSERT_NE(z.fx, nullptr);
    z.host.setParameter(kZindle2Oversample, oversample);
    const Signal in = makeSignal(
        2000, [](size_t) { return 0.0; }, [](size_t) { return 0.0; });
    Signal out;
    z.host.process(in, out, 512);
    // The bound is twice the noise amplitude, about 6e-8, rather than zero, because the output
    // carries noise even when the input is silent.
    EXPECT_LE(peak(out[0]), 2 * 2.9802322387695312e-08);
  }
}

} // namespace
