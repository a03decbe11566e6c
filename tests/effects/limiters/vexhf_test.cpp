// vexhf high-frequency limiter through the test host.
#include "LimiterTestSupport.h"

using namespace limitertest;

namespace {

const char* kVexHf = "vexhf";

// Magnitude of the first-order bilinear high-pass with its corner at fc.
double highPassMagnitude(double hz, double fc, double fs) {
  const double k = std::tan(kPi * fc / fs);
  const double w = std::tan(kPi * hz / fs);
  return w / std::sqrt(w * w + k * k);
}

TEST(VexHf, LatencyFollowsTheRate) {
  struct Case {
    const char* name;
    float rate;
    int32_t latency;
  };
  const Case cases[] = {
      {"44.1 kHz", 44100, 6}, {"48 kHz", 48000, 7}, {"96 kHz", 96000, 13}, {"8 kHz", 8000, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = load(kVexHf, c.rate);
    EXPECT_EQ(p->fx->initialDelay, c.latency);
    for (float release : {0.0f, 1.0f}) {
      p->host.setParameter(4, release);
      p->host.resume();
      EXPECT_EQ(p->fx->initialDelay, c.latency);
      const Stereo out = p->run(impulse(200, 20, 0.01));
      EXPECT_NEAR(out[0][20 + c.latency], 0.01, 1e-12); // quiet: passes, delayed
    }
  }
}

TEST(VexHf, UnchangedLatencyIsNotReported) {
  auto p = load(kVexHf);
  p->host.suspend();
  p->host.setSampleRate(48000);
  p->host.resume();
  EXPECT_EQ(p->fx->initialDelay, 7);
  EXPECT_EQ(p->host.countCalls(qxmHostIoChanged), 0u);
}

TEST(VexHf, ParameterTexts) {
  const ParameterTextCase cases[] = {
      {"threshold default", 0, -1, "Thresh.", "dB", "0.0"},
      {"threshold -12", 0, 0.5f, "Thresh.", "dB", "-12.0"},
      {"mode default", 1, -1, "Mode", "", "M/S"},
      {"mode bypass", 1, 0.0f, "Mode", "", "Bypass"},
      {"mode 1.5 rounds to M", 1, 0.375f, "Mode", "", "M"},
      {"crossover default", 2, -1, "Crossovr", "kHz", "11.25"},
      {"crossover minimum", 2, 0.0f, "Crossovr", "kHz", "1.00"},
      {"listen default", 3, -1, "Listen", "", "Off"},
      {"listen on", 3, 0.5f, "Listen", "", "On"},
      {"release default", 4, -1, "Release", "", "A"},
      {"release B", 4, 1.0f, "Release", "", "B"},
      {"out of range", 5, -1, "", "", ""},
  };
  expectParameterTexts(kVexHf, cases);
}

TEST(VexHf, LowToneAtFullScalePassesDelayed) {
  auto p = load(kVexHf);
  const Stereo in = sine(20000, 1.0, 100.0, 44100.0, 1.0);
  const Stereo out = p->run(in);
  for (int c = 0; c < 2; ++c)
    for (size_t n = 6; n < in[c].size(); ++n) ASSERT_NEAR(out[c][n], in[c][n - 6], 1e-9) << n;
}

TEST(VexHf, HighToneIsLimitedLowToneIsNot) {
  auto p = load(kVexHf);
  p->host.setParameter(1, 0.25f); // Stereo
  p->host.setParameter(3, 1.0f);  // Listen: the limited high band alone
  const double fs = 44100.0;
  Stereo in = sine(30000, 0.9, 15000.0, fs, 0.0);
  const Stereo low = sine(30000, 0.5, 100.0, fs, 0.5);
  for (size_t n = 0; n < in[0].size(); ++n) in[1][n] = low[1][n];
  const Stereo out = p->run(in);
  // The 15 kHz band would be about 0.81 unlimited; the ceiling is 10^-0.45 = 0.355.
  EXPECT_NEAR(peak(out[0], 20000), 0.355, 0.05);
  // The high band of the quiet 100 Hz tone is far under the knee: unlimited.
  const double hp100 = highPassMagnitude(100.0, 11250.0, fs);
  EXPECT_NEAR(peak(out[1], 20000), 0.5 * hp100, 1e-4);
}

TEST(VexHf, ListenInBypassGivesTheHighBandDelayed) {
  struct Case {
    const char* name;
    double hz;
  };
  const Case cases[] = {{"at the crossover", 11250.0}, {"1 kHz", 1000.0}, {"18 kHz", 18000.0}};
  const double fs = 44100.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = load(kVexHf);
    p->host.setParameter(1, 0.0f); // Bypass
    p->host.setParameter(3, 1.0f); // Listen
    const Stereo out = p->run(sine(20000, 0.9, c.hz, fs, 0.9));
    EXPECT_NEAR(peak(out[0], 10000) / 0.9, highPassMagnitude(c.hz, 11250.0, fs), 0.01);
  }
}

TEST(VexHf, CrossoverAtAQuarterOfTheRateIsTheTwoTapAverage) {
  // 11.25 kHz is a quarter of 45 kHz: high band = (x - previous x) / 2, 7 samples late.
  auto p = load(kVexHf, 45000.0f);
  p->host.setParameter(1, 0.0f);
  p->host.setParameter(3, 1.0f);
  const Stereo in = noise(4000, 0.5);
  const Stereo out = p->run(in);
  for (size_t n = 8; n < in[0].size(); ++n)
    ASSERT_NEAR(out[0][n], 0.5 * (in[0][n - 7] - in[0][n - 8]), 1e-12) << n;
}

TEST(VexHf, MidModeLeavesASideSignalUnlimited) {
  auto p = load(kVexHf);
  p->host.setParameter(1, 0.5f); // M
  const Stereo in = sine(20000, 0.9, 15000.0, 44100.0, -0.9);
  const Stereo out = p->run(in);
  for (int c = 0; c < 2; ++c)
    for (size_t n = 6; n < in[c].size(); ++n) ASSERT_NEAR(out[c][n], in[c][n - 6], 1e-9) << n;
}

TEST(VexHf, ReleaseBKeepsWorkingAfterARateChange) {
  auto run = [](float release) {
    auto p = load(kVexHf, 48000.0f);
    p->host.setParameter(1, 0.25f); // Stereo
    p->host.setParameter(4, release);
    p->host.suspend();
    p->host.setSampleRate(96000.0f);
    p->host.resume();
    Stereo in = sine(40000, 0.9, 15000.0, 96000.0, 0.9);
    for (size_t n = 20000; n < 40000; ++n)
      in[0][n] = in[1][n] = 0.1 * std::sin(2.0 * kPi * 15000.0 * n / 96000.0);
    return p->run(in);
  };
  const Stereo a = run(0.0f);
  const Stereo b = run(1.0f);
  // After the loud part, "B" recovers more slowly than "A".
  EXPECT_LT(rms(b[0], 20000, 20300), rms(a[0], 20000, 20300) * 0.97);
  // Both settle on the quiet tone again.
  EXPECT_NEAR(rms(b[0], 30000, 40000), rms(a[0], 30000, 40000), 1e-6);
}

// Regression: switching "Release" at every block left the release smoother with a stale
// state and a slope, and the gain swung far beyond 1 (peaks above 100 on 0.7 noise);
// threshold jumps in "B" did the same, and mode changes mixed left/right audio still in
// the delays into mid/side.
TEST(VexHf, SwitchingWhileProcessingStaysWithinTheSettledOutput) {
  const float releaseB = 1.0f, stereo = 0.25f, midSide = 1.0f;
  const SwitchCase cases[] = {
      {"Release A/B every block", {}, 4, 0.0f, releaseB, 1},
      {"Release A/B every half second", {}, 4, 0.0f, releaseB, 344},
      {"Release A/B every block, Stereo, -12 dB", {{1, stereo}, {0, 0.5f}}, 4, 0.0f, releaseB, 1},
      {"Thresh. 0/-24 dB in B", {{4, releaseB}}, 0, 1.0f, 0.0f, 1},
      {"Mode Stereo/M/S in B", {{4, releaseB}, {0, 0.5f}}, 1, stereo, midSide, 1},
  };
  for (const SwitchCase& c : cases)
    expectSwitchingStaysWithinSettled(kVexHf, 44100.0f, c, 0.7, 1.1);
}

} // namespace
