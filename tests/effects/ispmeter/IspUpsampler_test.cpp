/*
 * Feeds synthetic signals one sample at a time into an upsampler and compares its held peak with
 * the amplitude of the continuous wave those samples describe, not with the largest sample.
 * Separate cases check how a linear peak becomes display text and when it counts as over.
 */
#include "IspPeakText.h"
#include "IspUpsampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

const double pi = std::acos(-1.0);

double dB(double v) { return 20.0 * std::log10(v); }

TEST(IspUpsampler, ReadsTheContinuousPeakOfFullScaleSignals) {
  struct Case {
    const char* name;
    std::function<double(int)> signal;
    double truePeak;
  };
  // The DC case fades in over 2000 samples because an abrupt step would make the interpolated
  // signal overshoot 1.0.
  const Case cases[] = {
      {"quarter-rate sine at 45 degrees", [](int n) { return std::sin(pi * n / 2 + pi / 4); }, 1.0},
      {"quarter-rate sine at 0 degrees", [](int n) { return std::sin(pi * n / 2); }, 1.0},
      {"eighth-rate sine at 22.5 degrees", [](int n) { return std::sin(pi * n / 4 + pi / 8); },
       1.0},
      {"1 kHz sine at 44.1 kHz", [](int n) { return std::sin(2 * pi * 1000.0 * n / 44100.0); },
       1.0},
      {"full-scale DC after a slow fade-in",
       [](int n) { return n < 2000 ? 0.5 - 0.5 * std::cos(pi * n / 2000.0) : 1.0; }, 1.0},
      // +1, +1, -1, -1: a quarter-rate sine of amplitude sqrt(2) sampled at 45 degrees.
      {"quarter-rate square", [](int n) { return (n / 2) % 2 == 0 ? 1.0 : -1.0; }, std::sqrt(2.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IspUpsampler meter;
    double samplePeak = 0.0;
    for (int n = 0; n < 4000; ++n) {
      const double x = c.signal(n);
      samplePeak = std::fmax(samplePeak, std::fabs(x));
      meter.processSample(x);
    }
    EXPECT_NEAR(dB(meter.getPeak()), dB(c.truePeak), 0.25);
    // For signals peaking at 1.0 this lower bound, about -0.09 dB, is tighter than the 0.25 dB
    // tolerance above.
    EXPECT_GE(meter.getPeak(), samplePeak * 0.99);
  }
}

TEST(IspUpsampler, FortyFiveDegreeSineReadsZeroDbWhileSamplesShowMinusThree) {
  IspUpsampler meter;
  for (int n = 0; n < 4000; ++n) meter.processSample(std::sin(pi * n / 2 + pi / 4));
  EXPECT_NEAR(dB(std::sin(pi / 4)), -3.01, 0.01);
  EXPECT_NEAR(meter.getPeak(), 1.0, 0.03);
}

TEST(IspUpsampler, HeldPeakOnlyRisesUntilReset) {
  IspUpsampler meter;
  for (int n = 0; n < 2000; ++n) meter.processSample(0.5 * std::sin(2 * pi * 1000.0 * n / 48000.0));
  const double loud = meter.getPeak();
  EXPECT_NEAR(loud, 0.5, 0.02);
  for (int n = 0; n < 2000; ++n) meter.processSample(0.1 * std::sin(2 * pi * 1000.0 * n / 48000.0));
  // The quiet sine starts while loud samples are still in the history, so the join may lift the
  // peak slightly; equality would be too strict.
  EXPECT_GE(meter.getPeak(), loud);
  meter.reset();
  EXPECT_EQ(meter.getPeak(), 0.0);
  // Silence reads exactly zero only if the reset emptied the history too, since leftover samples
  // of the 0.1 sine would interpolate to a nonzero peak.
  for (int n = 0; n < 2000; ++n) meter.processSample(0.0);
  EXPECT_EQ(meter.getPeak(), 0.0);
}

TEST(IspPeakText, FormatsReadingsAsTheEditorShowsThem) {
  struct Case {
    const char* name;
    char letter;
    double peak;
    const char* text;
    bool over;
  };
  // A peak of 0.99e-5 is about -100.09 dB and already prints as -inf. Exactly 1.0 takes a plus
  // sign but is not over.
  const Case cases[] = {
      {"silence", 'L', 0.0, "L: -inf dB", false},
      {"just below the floor", 'R', 0.99e-5, "R: -inf dB", false},
      {"full scale", 'L', 1.0, "L: +0.00000000 dB", false},
      {"half scale", 'R', 0.5, "R: -6.02059991 dB", false},
      {"over full scale", 'L', 2.0, "L: +6.02059991 dB", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char text[32];
    formatPeakText(c.letter, c.peak, text, sizeof(text));
    EXPECT_EQ(std::string(text), c.text);
    EXPECT_EQ(isPeakOver(c.peak), c.over);
  }
}

} // namespace
