// 5vex RMS limiter through the test host.
#include "LimiterTestSupport.h"

using namespace limitertest;

namespace {

const char* kFiveVex = "5vex";

TEST(FiveVex, ParameterTexts) {
  const ParameterTextCase cases[] = {
      {"gain default", 0, -1, "Gain", "dB", "0.00"},
      {"threshold default", 1, -1, "Thresh.", "dB", "-20.00"},
      {"threshold minimum", 1, 0.0f, "Thresh.", "dB", "-30.00"},
      {"attack default", 2, -1, "Attack", "s", "0.83"},
      {"release default", 3, -1, "Release", "s", "2.00"},
      {"release minimum shows Off", 3, 0.0f, "Release", "s", "Off"},
      {"release maximum", 3, 1.0f, "Release", "s", "5.05"},
      {"side chain default", 4, -1, "Sidechn.", "Hz", "141"},
      {"dry mix default", 5, -1, "DryMix", "%", "0.00"},
      {"lookahead default", 6, -1, "Lookahd.", "", "On"},
      {"lookahead just under 1", 6, 0.99f, "Lookahd.", "", "Off"},
      {"out of range", 7, -1, "", "", ""},
  };
  expectParameterTexts(kFiveVex, cases);
}

TEST(FiveVex, LookaheadDelay) {
  struct Case {
    const char* name;
    float rate;
    float lookahead;
    int32_t latency;
  };
  const Case cases[] = {
      {"44.1 kHz on", 44100, 1.0f, 441},       {"48 kHz on", 48000, 1.0f, 480},
      {"96 kHz on", 96000, 1.0f, 960},         {"48 kHz off", 48000, 0.0f, 0},
      {"48 kHz 0.99 is off", 48000, 0.99f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = load(kFiveVex, c.rate);
    p->host.setParameter(6, c.lookahead);
    p->host.resume();
    EXPECT_EQ(p->fx->initialDelay, c.latency);
    const Stereo out = p->run(impulse(2000, 30, 0.01));
    EXPECT_NEAR(out[0][30 + c.latency], 0.01, 1e-9);
    EXPECT_EQ(out[0][30 + c.latency + 1], 0.0);
  }
}

TEST(FiveVex, LookaheadChangeIsReported) {
  auto p = load(kFiveVex);
  p->host.setParameter(6, 0.0f);
  EXPECT_EQ(p->fx->initialDelay, 0);
  EXPECT_EQ(p->host.countCalls(qxmHostIoChanged), 1u);
  p->host.setParameter(2, 0.3f); // attack: delay unchanged
  EXPECT_EQ(p->host.countCalls(qxmHostIoChanged), 1u);
  p->host.setParameter(6, 1.0f);
  EXPECT_EQ(p->fx->initialDelay, 441);
  EXPECT_EQ(p->host.countCalls(qxmHostIoChanged), 2u);
}

TEST(FiveVex, QuietSignalsPassUnreduced) {
  struct Case {
    const char* name;
    float threshold;
    double amplitude;
  };
  const Case cases[] = {
      // Threshold -30 dB: ceiling 0.001, start 0.0005; mean squares below 0.001 pass.
      {"-33 dB RMS at -30 dB threshold", 0.0f, std::pow(10.0, -33.0 / 20.0) * std::sqrt(2.0)},
      {"-40 dB RMS at default threshold", -1.0f, 0.01 * std::sqrt(2.0)},
      {"silence", -1.0f, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = load(kFiveVex);
    if (c.threshold >= 0) p->host.setParameter(1, c.threshold);
    p->host.resume();
    const Stereo in = sine(30000, c.amplitude, 1000.0, 44100.0, c.amplitude);
    const Stereo out = p->run(in);
    for (size_t n = 441; n < in[0].size(); ++n)
      ASSERT_NEAR(out[0][n], in[0][n - 441], 1e-9 + 1e-9 * c.amplitude) << n;
  }
}

TEST(FiveVex, LoudSineSettlesAtTheThreshold) {
  struct Case {
    const char* name;
    float threshold; // normalised
    double thresholdDb;
    double amplitude; // power gains from 0.1 to 0.97, where the conversion follows sqrt
  };
  const Case cases[] = {
      {"-20 dB", 0.5f, -20.0, 0.4}, {"-10 dB", 1.0f, -10.0, 0.8}, {"-15 dB", 0.75f, -15.0, 0.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = load(kFiveVex);
    p->host.setParameter(1, c.threshold);
    p->host.setParameter(2, 0.0f); // attack 0.05 s
    p->host.setParameter(3, 0.0f); // release off
    p->host.resume();
    const Stereo out = p->run(sine(88200, c.amplitude, 1000.0, 44100.0, c.amplitude));
    const double outDb = 20.0 * std::log10(rms(out[0], 66150, 88200));
    EXPECT_NEAR(outDb, c.thresholdDb, 1.0);
  }
}

// The side chain is 3 dB down at its frequency: a tone there is measured like a tone
// 3 dB quieter in the pass band, so both get the same gain.
TEST(FiveVex, SideChainIsThreeDecibelsDownAtItsFrequency) {
  struct Case {
    const char* name;
    float sideChain; // normalised
    double hz;
  };
  const Case cases[] = {{"40 Hz", 0.0f, 40.0}, {"150 Hz", 0.5f, 150.0}, {"260 Hz", 1.0f, 260.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto gainFor = [&](double hz, double amplitude) {
      auto p = load(kFiveVex);
      p->host.setParameter(1, 0.0f); // -30 dB
      p->host.setParameter(3, 0.0f); // release off
      p->host.setParameter(4, c.sideChain);
      p->host.setParameter(6, 0.0f); // no lookahead
      p->host.resume();
      const Stereo in = sine(220500, amplitude, hz, 44100.0, amplitude);
      const Stereo out = p->run(in);
      return rms(out[0], 176400, 220500) / rms(in[0], 176400, 220500);
    };
    const double atCorner = gainFor(c.hz, 0.5);
    const double passBand = gainFor(4000.0, 0.5 / std::sqrt(2.0));
    EXPECT_LT(atCorner, 0.9); // both are limited
    EXPECT_NEAR(atCorner / passBand, 1.0, 0.03);
  }
}

TEST(FiveVex, FullDryMixIsTheDelayedInput) {
  auto p = load(kFiveVex);
  p->host.setParameter(0, 0.5f); // 10 dB input gain: the dry part comes back at input level
  p->host.setParameter(5, 1.0f); // 100 % dry
  p->host.resume();
  const Stereo in = noise(10000, 0.9);
  const Stereo out = p->run(in);
  for (int c = 0; c < 2; ++c)
    for (size_t n = 441; n < in[c].size(); ++n) ASSERT_NEAR(out[c][n], in[c][n - 441], 1e-12) << n;
}

// Regression: the lookahead delay kept 10 ms of audio at the old input gain, which the
// new gain's inverse then brought out up to 20 dB too loud after a gain change.
TEST(FiveVex, GainChangesKeepTheFullDryMixTheDelayedInput) {
  const float gains[] = {1.0f, 0.0f, 0.37f, 1.0f, 0.5f, 0.0f};
  auto p = load(kFiveVex);
  p->host.setParameter(5, 1.0f); // 100 % dry
  p->host.resume();
  const Stereo in = noise(6 * 2000, 0.9);
  Stereo out(2);
  for (size_t part = 0; part < std::size(gains); ++part) {
    p->host.setParameter(0, gains[part]);
    Stereo piece(2);
    for (int c = 0; c < 2; ++c)
      piece[c].assign(in[c].begin() + static_cast<long>(part * 2000),
                      in[c].begin() + static_cast<long>((part + 1) * 2000));
    const Stereo o = p->run(piece, 333);
    for (int c = 0; c < 2; ++c) out[c].insert(out[c].end(), o[c].begin(), o[c].end());
  }
  for (int c = 0; c < 2; ++c)
    for (size_t n = 441; n < in[c].size(); ++n) ASSERT_NEAR(out[c][n], in[c][n - 441], 1e-12) << n;
}

// Regression: the reset zeroed the release filter while the smoothed gain stayed at 1,
// so every resume faded the output in over seconds.
TEST(FiveVex, NoFadeInAfterResume) {
  auto p = load(kFiveVex);
  p->host.setParameter(6, 0.0f); // no lookahead
  p->host.resume();
  const Stereo in = sine(4410, 0.01, 1000.0, 44100.0, 0.01);
  const Stereo out = p->run(in);
  for (size_t n = 0; n < in[0].size(); ++n) ASSERT_NEAR(out[0][n], in[0][n], 1e-9) << n;
}

// Regression: resume kept 10 ms of old audio in the lookahead delay and played it again.
TEST(FiveVex, ResumeDropsOldAudio) {
  auto p = load(kFiveVex);
  p->run(constant(1000, 0.5, 0.5));
  p->host.suspend();
  p->host.resume();
  const Stereo out = p->run(constant(441, 0.0, 0.0));
  EXPECT_EQ(peak(out[0]), 0.0);
}

// Regression: an attack change zeroed the linked gain smoother: a short dropout.
TEST(FiveVex, AttackChangeDoesNotDropOut) {
  auto p = load(kFiveVex);
  p->host.setParameter(6, 0.0f);
  p->host.resume();
  const Stereo in = constant(200, 0.01, 0.01);
  p->run(in);
  p->host.setParameter(2, 0.2f);
  const Stereo out = p->run(in);
  EXPECT_NEAR(out[0][0], 0.01, 1e-9);
}

// Regression: the dry part took the current input gain out of audio that was still
// delayed at an earlier gain, so a gain change with "DryMix" up gave the delayed audio up
// to 20 dB too loud.
TEST(FiveVex, GainSwitchingWithTheDryMixStaysWithinTheSettledOutput) {
  const SwitchCase cases[] = {
      {"Gain 0/20 dB, DryMix 100 %", {{5, 1.0f}}, 0, 0.0f, 1.0f, 3},
  };
  for (const SwitchCase& c : cases)
    expectSwitchingStaysWithinSettled(kFiveVex, 44100.0f, c, 0.7, 1.1);
}

} // namespace
