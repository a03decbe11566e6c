// 4vex linked limiter through the test host.
#include "LimiterTestSupport.h"

using namespace limitertest;

namespace {

const char* kFourVex = "4vex";
const double kCeiling = std::pow(10.0, -0.015); // -0.3 dB

double decibels(double ratio) { return 20.0 * std::log10(ratio); }

// A level reached by a slow ramp and then held: the smoothed level follows without
// overshoot, so the hold mode (which ignores rises below 0.01) settles on the knee gain.
Stereo rampThenHold(size_t frames, double level) {
  Stereo s = constant(frames, level, level);
  for (size_t n = 0; n < 3000 && n < frames; ++n)
    s[0][n] = s[1][n] = level * static_cast<double>(n) / 3000.0;
  return s;
}

TEST(FourVex, ParameterTexts) {
  const ParameterTextCase cases[] = {
      {"gain default", 0, -1, "Gain", "dB", "0.00"},
      {"gain 12", 0, 0.6f, "Gain", "dB", "12.00"},
      {"release default", 1, -1, "Release", "", "C"},
      {"release 1.5 is B", 1, 0.75f, "Release", "", "B"},
      {"release A", 1, 0.0f, "Release", "", "A"},
      {"mode default", 2, -1, "Mode", "", "Norm."},
      {"mode loose", 2, 1.0f / 3.0f, "Mode", "", "Loose"},
      {"mode M/S", 2, 0.7f, "Mode", "", "M/S"},
      {"mode HF", 2, 1.0f, "Mode", "", "HF"},
      {"makeup default", 3, -1, "Makeup", "", "Off"},
      {"makeup on", 3, 1.0f, "Makeup", "", "On"},
      {"out of range", 4, -1, "", "", ""},
  };
  expectParameterTexts(kFourVex, cases);
}

TEST(FourVex, LatencyByRateAndRelease) {
  struct Case {
    const char* name;
    float rate;
    float release;
    int32_t latency;
  };
  const Case cases[] = {
      {"44.1 kHz C", 44100, 1.0f, 6 + 89}, {"48 kHz C", 48000, 1.0f, 7 + 96},
      {"48 kHz A", 48000, 0.0f, 7},        {"48 kHz B", 48000, 0.5f, 7},
      {"96 kHz C", 96000, 1.0f, 13 + 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = load(kFourVex, c.rate);
    p->host.setParameter(1, c.release);
    EXPECT_EQ(p->fx->initialDelay, c.latency);
    p->host.resume();
    const Stereo out = p->run(impulse(400, 20, 0.01));
    EXPECT_GT(out[0][20 + c.latency], 0.009); // the actual delay is the reported one
    EXPECT_NEAR(out[0][20 + c.latency - 1], 0.0, 1e-12);
  }
}

// Regression: a "Release" change altered the delay without telling the host.
TEST(FourVex, ReleaseChangeReportsTheNewLatency) {
  auto p = load(kFourVex, 48000.0f);
  const size_t before = p->host.countCalls(qxmHostIoChanged);
  p->host.setParameter(1, 0.0f); // A: 7
  EXPECT_EQ(p->fx->initialDelay, 7);
  EXPECT_EQ(p->host.countCalls(qxmHostIoChanged), before + 1);
  p->host.setParameter(1, 0.5f); // B: still 7
  EXPECT_EQ(p->host.countCalls(qxmHostIoChanged), before + 1);
  p->host.setParameter(1, 1.0f); // C: 103
  EXPECT_EQ(p->fx->initialDelay, 103);
  EXPECT_EQ(p->host.countCalls(qxmHostIoChanged), before + 2);
}

// Regression: processing before the first sample rate read rings without slots.
TEST(FourVex, ProcessesBeforeASampleRateIsSet) {
  auto p = load(kFourVex, 0);
  p->host.open();
  const Stereo out = p->run(impulse(400, 20, 0.01));
  EXPECT_TRUE(allFinite(out));
  EXPECT_GT(out[0][20 + 95], 0.009);
}

TEST(FourVex, DefaultKneeLowersLevelsByThePrintedAmounts) {
  struct Case {
    const char* name;
    double level;
    double expectedDb;
    double tolerance;
  };
  const Case cases[] = {
      {"0.2", 0.2, -0.003, 0.0005},
      {"0.5", 0.5, -0.1, 0.01},
      {"silence-near", 0.001, 0.0, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = load(kFourVex);
    const Stereo out = p->run(rampThenHold(6000, c.level));
    EXPECT_NEAR(decibels(out[0].back() / c.level), c.expectedDb, c.tolerance);
    EXPECT_NEAR(decibels(out[1].back() / c.level), c.expectedDb, c.tolerance);
  }
}

TEST(FourVex, SilenceStaysSilentAndFinite) {
  // Silence in "C" (knee from 0) has gain 1: a quiet signal right after it passes at
  // its own level from its first sample (a knee gain of 0.01 is 1 - 2e-9).
  auto p = load(kFourVex);
  const int32_t delay = p->fx->initialDelay;
  Stereo in = constant(5000, 0.0, 0.0);
  for (size_t n = 4000; n < in[0].size(); ++n) in[0][n] = in[1][n] = 0.01;
  const Stereo out = p->run(in);
  EXPECT_TRUE(allFinite(out));
  EXPECT_EQ(peak(out[0], 0, 4000 + delay), 0.0);
  for (int c = 0; c < 2; ++c)
    for (size_t n = 4000 + delay; n < in[c].size(); ++n) ASSERT_NEAR(out[c][n], 0.01, 1e-10) << n;
}

TEST(FourVex, MakeupDecidesWhetherTheInputGainStays) {
  struct Case {
    const char* name;
    float makeup;
    float mode;
    double level;
    double expected;
    double tolerance;
  };
  const double g = std::pow(10.0, 12.0 / 20.0);
  const Case cases[] = {
      {"off, quiet: level restored", 0.0f, 0.0f, 0.01, 0.01, 1e-5},
      {"off, loud: ceiling over gain", 0.0f, 0.0f, 0.5, kCeiling / g, 2e-3},
      {"on, loud: at the ceiling", 1.0f, 0.0f, 0.5, kCeiling, 2e-3},
      {"on, mid/side quiet: 3 dB down", 1.0f, 0.7f, 0.01, 0.01 * g * std::pow(10.0, -0.15), 1e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = load(kFourVex);
    p->host.setParameter(0, 0.6f); // 12 dB
    p->host.setParameter(2, c.mode);
    p->host.setParameter(3, c.makeup);
    p->host.resume();
    const Stereo out = p->run(rampThenHold(8000, c.level));
    EXPECT_NEAR(out[0].back(), c.expected, c.tolerance);
  }
}

TEST(FourVex, HfModeLimitsOnlyTheHighBand) {
  auto p = load(kFourVex);
  p->host.setParameter(2, 1.0f); // HF
  p->host.resume();
  const int32_t delay = p->fx->initialDelay;
  const Stereo low = sine(20000, 0.9, 100.0, 44100.0, 0.9);
  const Stereo outLow = p->run(low);
  // 100 Hz leaves the high band far below the ceiling of 0.061: it passes, delayed.
  for (size_t n = 10000; n < 20000; ++n) ASSERT_NEAR(outLow[0][n], low[0][n - delay], 2e-3);
  p->host.resume();
  const Stereo outHigh = p->run(sine(20000, 0.9, 16000.0, 44100.0, 0.9));
  // The 16 kHz part above the crossover (0.84) is held near 0.061; what is left is the
  // unlimited low band of the tone (0.32).
  EXPECT_LT(peak(outHigh[0], 10000), 0.42);
  EXPECT_GT(peak(outHigh[0], 10000), 0.3);
}

// In "HF" the low band passes at unity and only the high band is held at its ceiling (24 dB
// under the threshold): the output never exceeds the input brought through the gain and
// the makeup factor, times the most the crossover's low-pass lifts a noise peak, plus twice
// the high band's ceiling (for mid and side). That holds also in the first frames after
// resume, when the gain falls fastest, and at low rates, where it falls within a few
// samples. The low-pass lifts noise peaks by at most 1.1 where its corner is fs/4 or
// lower, and by up to 1.45 at 11025 and 22050 Hz, where the corner is held at 0.45 fs.
TEST(FourVex, HfModeNeverRaisesTheLowBand) {
  const double kMakeupFactor = std::pow(10.0, -0.15);
  const struct {
    float rate;
    double lowPassLift;
  } rates[] = {{11025.0f, 1.5}, {22050.0f, 1.5}, {44100.0f, 1.1}, {96000.0f, 1.1}};
  for (const auto& r : rates)
    for (float release : {0.0f, 0.5f, 1.0f})
      for (bool makeup : {false, true})
        for (double amplitude : {0.7, 2.5}) {
          SCOPED_TRACE(testing::Message() << r.rate << " Hz, release " << release
                                          << (makeup ? ", makeup" : "") << ", " << amplitude);
          auto p = load(kFourVex, r.rate);
          p->host.setParameter(0, 1.0f); // +20 dB
          p->host.setParameter(1, release);
          p->host.setParameter(2, 1.0f); // HF
          p->host.setParameter(3, makeup ? 1.0f : 0.0f);
          p->host.resume();
          const Stereo out = p->run(noise(static_cast<size_t>(r.rate / 2), amplitude));
          const double factor = makeup ? kMakeupFactor : 0.1;
          const double bound = factor * (10.0 * amplitude * r.lowPassLift + 2.0 * 0.07);
          EXPECT_LE(peak(out[0]), bound);
          EXPECT_LE(peak(out[1]), bound);
        }
}

// Every parameter moved at random between one-frame blocks at 11025 Hz: the output stays
// within the loudest setting's bound above (+20 dB, "HF" with makeup: 7.53 for 0.7-peak
// noise).
TEST(FourVex, RandomAutomationAtALowRateStaysWithinTheLoudestSetting) {
  auto p = load(kFourVex, 11025.0f, 1);
  p->host.resume();
  testsupport::Noise pick(77);
  const Stereo out = p->runChanging(noise(11025, 0.7), 1, [&](size_t) {
    const int32_t index = static_cast<int32_t>((pick.next() + 1.0) * 2.0) % 4;
    p->host.setParameter(index, static_cast<float>(0.5 + 0.5 * pick.next()));
  });
  const double bound = std::pow(10.0, -0.15) * (10.0 * 0.7 * 1.5 + 2.0 * 0.07);
  EXPECT_LE(peak(out[0]), bound);
  EXPECT_LE(peak(out[1]), bound);
}

TEST(FourVex, ModeSwitchToMidSideResetsLooseOnlyRedesigns) {
  auto run = [](float mode) {
    auto p = load(kFourVex);
    Stereo first = p->run(constant(300, 0.3, 0.3));
    p->host.setParameter(2, mode);
    return p->run(constant(300, 0.3, 0.3));
  };
  const Stereo ms = run(0.7f);
  const Stereo loose = run(1.0f / 3.0f);
  EXPECT_EQ(ms[0][50], 0.0);     // delays emptied by the reset
  EXPECT_GT(loose[0][50], 0.25); // audio kept, output smoother risen again
}

// Regression: an input gain change met audio still delayed at the old gain (the output
// took the new gain out again) and hit the detector as a step; entering "HF" replayed a
// low-band delay that had not been played.
TEST(FourVex, SwitchingWhileProcessingStaysWithinTheSettledOutput) {
  const float hf = 1.0f, releaseA = 0.0f, releaseB = 0.5f;
  const SwitchCase cases[] = {
      {"Gain 0/20 dB in HF", {{2, hf}, {1, releaseA}}, 0, 0.0f, 1.0f, 1},
      {"Gain 0/20 dB in Norm.", {{1, releaseB}}, 0, 0.0f, 1.0f, 1},
      {"Mode M/S / HF", {{1, releaseB}}, 2, 0.7f, hf, 2},
  };
  for (const SwitchCase& c : cases)
    expectSwitchingStaysWithinSettled(kFourVex, 44100.0f, c, 0.7, 1.1);
}

// The smoothing low-pass of the limiter blocks at the normalised frequency x, from its
// printed design, stepped from rest at `from` towards a constant input `to`.
double besselStep(double x, double from, double to, size_t steps) {
  const double w = 2.0 * kPi * x;
  const double cs = std::cos(w), sn = std::sin(w);
  const double oneMinusCos = 2.0 * std::sin(0.5 * w) * std::sin(0.5 * w);
  const double d = 4.0 - 2.0 * cs + 3.0 * sn;
  const double b0 = 3.0 * oneMinusCos / d, c1 = -(4.0 - 8.0 * cs) / d,
               c2 = -(4.0 - 2.0 * cs - 3.0 * sn) / d;
  double x1 = from, x2 = from, y1 = from, y2 = from;
  for (size_t n = 0; n < steps; ++n) {
    const double y = b0 * to + 2.0 * b0 * x1 + b0 * x2 + c1 * y1 + c2 * y2;
    x2 = x1;
    x1 = to;
    y2 = y1;
    y1 = y;
  }
  return y1;
}

// The link: each channel's gain is capped by the other channel's long-term average gain.
// A loud left channel (gain ceiling/2) slowly pulls the quiet right channel down, while
// the left is limited by its own gain; swapped links would leave the right untouched.
TEST(FourVex, LoudChannelSlowlyPullsTheQuietOneDown) {
  const double fs = 11025.0;
  auto p = load(kFourVex, static_cast<float>(fs));
  p->host.setParameter(1, 0.0f); // "A": instant, knee end 1.448 x 0.966 below the level 2
  p->host.resume();
  const size_t frames = static_cast<size_t>(3.0 * fs);
  Stereo in = constant(frames, 2.0, 0.1);
  const Stereo out = p->run(in);
  const double loudGain = kCeiling / 2.0;
  const double expected = 0.1 * besselStep(100.0 / (fs * fs), 1.0, loudGain, frames);
  ASSERT_LT(expected, 0.1 * 0.985); // the check below can see the link
  EXPECT_NEAR(out[1].back(), expected, 0.1 * 2e-4);
  EXPECT_NEAR(out[0].back(), kCeiling, 1e-3); // the loud channel: its own gain
}

// A mode change designs the output smoothers from rest: at 1000 Hz for "Loose", at 8125 Hz
// for "Norm.", so a steady level below the ceiling rises back along that corner's step.
TEST(FourVex, ModeChangeRedesignsTheOutputSmoothersAtTheModesCorner) {
  struct Case {
    const char* name;
    float mode;
    double cornerHz;
  } cases[] = {{"Loose", 1.0f / 3.0f, 1000.0}, {"Norm.", 0.0f, 8125.0}};
  const double fs = 44100.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = load(kFourVex, static_cast<float>(fs));
    const Stereo before = p->run(constant(300, 0.3, 0.3));
    const double settled = before[0].back(); // the level times the limiter's settled gain
    p->host.setParameter(2, c.mode);
    const Stereo out = p->run(constant(40, 0.3, 0.3));
    for (size_t n : {2u, 5u, 12u, 30u}) {
      SCOPED_TRACE(n);
      EXPECT_NEAR(out[0][n], settled * besselStep(c.cornerHz / fs, 0.0, 1.0, n + 1), 1e-5);
    }
  }
}

// "B" is the smoothed release with the -3 dB knee (start 0.708 x 0.966 = 0.684); a
// normalised 0.75 (value 1.5) runs it as 0.5 does: a level of 0.6 passes untouched ("A"
// and "C" lower it) and after a loud burst the gain comes back slowly ("A" is back at
// once).
TEST(FourVex, ReleaseBIsTheSmoothedReleaseWithTheMinusThreeDecibelKnee) {
  for (float normalised : {0.5f, 0.75f}) {
    SCOPED_TRACE(normalised);
    auto p = load(kFourVex);
    p->host.setParameter(1, normalised);
    p->host.resume();
    EXPECT_EQ(p->host.parameterDisplay(1), "B");
    const Stereo held = p->run(rampThenHold(6000, 0.6));
    EXPECT_NEAR(held[0].back(), 0.6, 1e-7); // "A" gives 1e-4 less, "C" 0.2 dB less

    p->host.resume();
    Stereo burst = constant(6000, 0.1, 0.1);
    for (size_t n = 2000; n < 3000; ++n) burst[0][n] = burst[1][n] = 2.0;
    const Stereo out = p->run(burst);
    const size_t after = 3000 + 6 + 100;
    EXPECT_LT(out[0][after] / 0.1, 0.9);
    EXPECT_GT(out[0][after] / 0.1, 0.3);
    EXPECT_NEAR(out[0].back(), 0.1, 1e-6);
  }
}

} // namespace
