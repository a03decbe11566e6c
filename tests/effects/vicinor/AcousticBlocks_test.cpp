/*
 * Checks distance-dependent audio blocks one by one: bass lift and cut, treble loss over distance,
 * stereo width and early reflections. A typical test sets the sample rate, then the distances, and
 * compares getters or processed samples with formulas worked out here. Most feed signal(n) sample
 * by sample, so the expected output can be computed at any index without storing the input. Each
 * test builds its own objects, so no filter memory passes from one to another.
 */
#include "AcousticConstants.h"
#include "AirAbsorption1.h"
#include "AirAbsorption2.h"
#include "ButHPFilter1.h"
#include "ERDelayLine.h"
#include "EarlyReflections1.h"
#include "EarlyReflections2.h"
#include "MathConstants.h"
#include "StereoWidth1.h"
#include "StereoWidth2.h"
#include "VicinorModel1.h"
#include "VicinorModel2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

using mathconstants::kPi;

// A pure function of n: a slow and a fast sine plus a pulse of 0.7 on every eleventh sample. The
// pulses make a shift by even one sample visible, and the magnitude never exceeds 2.2.
double signal(int n) {
  return std::sin(0.3 * n) + 0.5 * std::sin(2.1 * n) + (n % 11 == 0 ? 0.7 : 0.0);
}

TEST(VicinorModel1, DefaultFigures) {
  VicinorModel1 model;
  // B = 340/(pi a); F = sqrt((B^2 + 1e6)(160^2 + 1e6))/(2000*160) * 10^0.025.
  const double b = 340.0 / (kPi * 0.01036);
  // Confirms the hand-worked B itself; the model is not involved until the next line.
  EXPECT_NEAR(b, 10446.46, 0.01);
  EXPECT_NEAR(model.getStrength(), 35.1795, 1e-4);
  EXPECT_NEAR(model.getZeroDistance(), 0.35410, 1e-5);
  // 10^0.025 is 0.5 dB, a factor of about 1.059.
  EXPECT_NEAR(VicinorModel1::corr_fix, std::pow(10.0, 0.025), 1e-15);
}

TEST(VicinorModel1, MixFollowsDistance) {
  struct Case {
    const char* name;
    double distance;
    double minMix;
    double maxMix;
  };
  // A negative mix lifts the bass and a positive one cuts it. The lift is checked only to be at
  // least 0.1 in size, its lower bound being merely a huge number, while the cut may not exceed 1.
  const Case cases[] = {
      {"at zero distance: no change", 0.35410, -1e-4, 1e-4},
      {"nearer: bass lift", 0.1, -1e9, -0.1},
      {"farther: bass cut", 3.0, 0.1, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VicinorModel1 model;
    model.setSampleRate(44100.0);
    model.setDistance(c.distance);
    EXPECT_GE(model.getMix(), c.minMix);
    EXPECT_LE(model.getMix(), c.maxMix);
  }
}

TEST(VicinorModel1, PassesInputAtItsZeroDistance) {
  struct Case {
    const char* name;
    double reference;
  };
  // A reference of 0.0 marks the case that keeps the model's own zero distance. The others move
  // that point with setRefDistance.
  const Case cases[] = {{"own zero distance", 0.0}, {"moved to 2 m", 2.0}, {"moved to 0.2 m", 0.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VicinorModel1 model;
    model.setSampleRate(48000.0);
    double at = model.getZeroDistance();
    if (c.reference > 0.0) {
      model.setRefDistance(c.reference);
      at = c.reference;
    }
    model.setDistance(at);
    // With a mix of zero the filtered part drops out, so the output must follow the input sample
    // by sample, without delay.
    EXPECT_NEAR(model.getMix(), 0.0, 1e-12);
    for (int n = 0; n < 300; ++n) EXPECT_NEAR(model.processSample(signal(n)), signal(n), 1e-11);
  }
}

// The corner is given as a fraction of the rate. It is 0.1 until setSampleRate turns it into 160
// Hz over the rate, about 0.0036 at 44.1 kHz. Comparing a0 with a separately built filter shows
// which corner is in use.
TEST(VicinorModel1, HighPassIsATenthOfTheRateUntilTheRateIsSet) {
  VicinorModel1 model;
  EXPECT_DOUBLE_EQ(model.getHighPass().a0, ButHPFilter1(0.1).a0);
  model.setSampleRate(44100.0);
  EXPECT_DOUBLE_EQ(model.getHighPass().a0, ButHPFilter1(160.0 / 44100.0).a0);
}

TEST(VicinorModel2, SameDistanceAndReferenceCancel) {
  // Stage A's anti mix is -m and stage B's mix m: to first order in m they cancel.
  VicinorModel2 pair;
  pair.setSampleRate(44100.0);
  pair.setDistance(0.4, 0.4);
  EXPECT_NEAR(pair.A.getAntiMix(), -pair.B.getMix(), 1e-15);
  double worst = 0.0;
  for (int n = 0; n < 2000; ++n)
    worst = std::max(worst, std::fabs(pair.processSample(signal(n)) - signal(n)));
  const double m = pair.B.getMix();
  // What remains after the first order cancels grows with m squared, so the bound scales with it.
  // The factor 4 covers the signal's peak of up to 2.2, and 1e-12 the rounding when m is tiny.
  EXPECT_LT(worst, 4.0 * m * m + 1e-12);
}

TEST(AirAbsorption, CornerFormula) {
  struct Case {
    const char* name;
    double d;
    double hz;
  };
  const Case cases[] = {
      {"one metre", 1.0, std::sqrt(3516003614.498298 + 439386.9288929406) - 662.8626772514356},
      {"negative distance is symmetric", -1.0,
       std::sqrt(3516003614.498298 + 439386.9288929406) - 662.8626772514356},
      {"very far tends to zero", 1e15, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(vicinor::airCornerHz(c.d), c.hz, 1e-6 * std::max(1.0, c.hz) + 1e-3);
  }
  // Zero distance means no loss: the corner is infinite, and the time constant must come out as
  // exactly zero, not as NaN.
  EXPECT_TRUE(std::isinf(vicinor::airCornerHz(0.0)));
  EXPECT_EQ(vicinor::airTauSamples(44100.0, 0.0), 0.0);
}

TEST(AirAbsorption1, DistanceCases) {
  struct Case {
    const char* name;
    double d;
    bool lossOnly;
    int expect;
  }; // 0 pass, 1 lift, 2 loss
  const Case cases[] = {
      {"zero distance passes", 0.0, false, 0},
      {"nearer lifts the treble", -2.0, false, 1},
      {"nearer with lossOnly passes", -2.0, true, 0},
      {"farther loses treble", 20.0, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirAbsorption1 air;
    air.setSampleRate(44100.0);
    air.setLossOnly(c.lossOnly);
    air.setDistance(c.d);
    AirAbsorption1 reference; // the plain cascade of the same two RC sections
    reference.setSampleRate(44100.0);
    // The reference gets the absolute distance, so it is always the loss for that many metres: 2 m
    // for the cases at -2.
    reference.setDistance(std::fabs(c.d));
    for (int n = 0; n < 500; ++n) {
      const double x = signal(n);
      const double y = air.processSample(x);
      const double lowPassed = reference.processSample(x);
      if (c.expect == 0)
        EXPECT_EQ(y, x);
      else if (c.expect == 1)
        EXPECT_NEAR(y, 2.0 * x - lowPassed, 1e-12);
      else
        EXPECT_NEAR(y, lowPassed, 1e-12);
    }
  }
}

TEST(AirAbsorption2, ShelfGainPerMetre) {
  struct Case {
    const char* name;
    double d;
    double fix;
    double expectedDb;
  };
  // The gain in dB is proportional to the distance, about -0.108 dB per metre, so ten metres
  // nearer gives the same figure with the opposite sign. The fix multiplies the gain: 10^-0.15 is
  // -3 dB even at zero distance.
  const Case cases[] = {
      {"reference distance is flat", 0.0, 1.0, 0.0},
      {"ten metres", 10.0, 1.0, -1.08325},
      {"floor-bounce fix", 0.0, std::pow(10.0, -0.15), -3.0},
      {"nearer lifts", -10.0, 1.0, 1.08325},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AirAbsorption2 air;
    air.setSampleRate(48000.0);
    air.setAirLossFix(c.fix);
    air.setDistance(c.d);
    EXPECT_NEAR(20.0 * std::log10(air.getShelfGain()), c.expectedDb, 1e-4);
    // The shelf reaches that gain at Nyquist and leaves DC alone.
    const Filter2& s = air.getShelf();
    // At Nyquist z^-1 is -1, which flips the sign of the odd coefficients; at DC it is 1. c1 and
    // c2 are feedback terms added in the recursion, so they enter the denominator negated.
    const double nyquist = std::fabs((s.b0 - s.b1 + s.b2) / (1.0 + s.c1 - s.c2));
    const double dc = std::fabs((s.b0 + s.b1 + s.b2) / (1.0 - s.c1 - s.c2));
    EXPECT_NEAR(nyquist, air.getShelfGain(), 1e-9);
    EXPECT_NEAR(dc, 1.0, 1e-9);
  }
}

TEST(AirAbsorption2, LossOnlyBypassesALiftAndKeepsHistory) {
  AirAbsorption2 air;
  air.setSampleRate(44100.0);
  air.setLossOnly(true);
  air.setDistance(-5.0);
  EXPECT_TRUE(air.isBypassed());
  for (int n = 0; n < 50; ++n) EXPECT_EQ(air.processSample(signal(n)), signal(n));
  // While bypassed the output equals the input, so the shelf's output history must hold input
  // samples as well: y1 the last one, n = 49, and y2 the one before. Filtering can then resume
  // without a jump from stale memory.
  EXPECT_EQ(air.getShelf().x1, signal(49));
  EXPECT_EQ(air.getShelf().y1, signal(49));
  EXPECT_EQ(air.getShelf().y2, signal(48));
}

TEST(StereoWidth, UnitFactorReconstructsTheInput) {
  for (double fs : {44100.0, 96000.0}) {
    SCOPED_TRACE(fs);
    StereoWidth1 width;
    width.setSampleRate(fs);
    // Distance and reference are equal, so the side factor is 1 and the split into bands must sum
    // back to the input. The right channel runs 17 samples ahead to give the side something to
    // carry.
    width.setDistance(2.0, 2.0);
    for (int n = 0; n < 1000; ++n) {
      double l = 0.0;
      double r = 0.0;
      width.processSample(signal(n), signal(n + 17), l, r);
      EXPECT_NEAR(l, signal(n), 1e-12);
      EXPECT_NEAR(r, signal(n + 17), 1e-12);
    }
  }
}

TEST(StereoWidth, SideScalesByReferenceOverDistance) {
  struct Case {
    const char* name;
    double distance;
    double reference;
    double k;
  };
  const Case cases[] = {
      {"near widens", 1.0, 2.0, 2.0}, {"far narrows", 4.0, 1.0, 0.25}, {"same", 1.0, 1.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StereoWidth2 width;
    width.setDistance(c.distance, c.reference);
    double l = 0.0;
    double r = 0.0;
    width.processSample(0.75, 0.25, l, r);
    // The side is multiplied by reference / distance and the mid is left alone. For 0.75 and 0.25
    // at k = 2 the difference grows from 0.5 to 1, giving 1 and 0, while the sum stays 1.
    EXPECT_NEAR(l - r, c.k * 0.5, 1e-15);
    EXPECT_NEAR(l + r, 1.0, 1e-15);
  }
}

TEST(StereoWidth1, FarSourceNarrowsOnlyTheBass) {
  // A far source (k = 0) makes the bass mono: a low tone in antiphase cancels, a
  // mid tone in antiphase is kept.
  StereoWidth1 width;
  width.setSampleRate(44100.0);
  width.setDistance(4.0, 0.0);
  double lowPeak = 0.0;
  double midPeak = 0.0;
  for (int n = 0; n < 44100; ++n) {
    const double low = std::sin(2.0 * kPi * 40.0 * n / 44100.0);
    const double mid = std::sin(2.0 * kPi * 3000.0 * n / 44100.0);
    double l = 0.0;
    double r = 0.0;
    width.processSample(low + mid, -low - mid, l, r);
    // The first half second is left out so that the filters have settled.
    if (n > 22050) {
      lowPeak = std::max(lowPeak, std::fabs(l + r)); // antiphase sum: 0 when untouched
      midPeak = std::max(midPeak, std::fabs(l - r));
    }
  }
  // The mid tone alone gives a difference of up to 2 between the channels when untouched, so 1.5
  // shows that it is kept.
  EXPECT_GT(midPeak, 1.5);
  EXPECT_LT(lowPeak, 0.2);
}

TEST(ERDelayLine, DelayIsExtraLengthAtTheSpeedOfSound) {
  struct Case {
    const char* name;
    double extra;
    double fs;
    unsigned samples;
  };
  // The delay is extra * fs / 340: 3.4 * 44100 / 340 = 441 samples.
  const Case cases[] = {
      {"no extra length", 0.0, 44100.0, 0},
      {"3.4 m at 44.1 kHz", 3.4, 44100.0, 441},
      {"1.7 m at 48 kHz", 1.7, 48000.0, 240},
      {"11.9 m at 8 kHz", 11.9, 8000.0, 280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ERDelayLine path;
    path.setSampleRate(c.fs);
    path.setDistance(1.0 + c.extra, c.extra, 1.0, false);
    EXPECT_EQ(path.getDelaySamples(), c.samples);
    // The level falls with the whole path, here one metre plus the extra length, relative to a
    // reference of 1: for 3.4 m extra it is 1 / 4.4, about 0.227.
    const double gain = 1.0 / (1.0 + c.extra);
    for (int n = 0; n < static_cast<int>(c.samples) + 50; ++n) {
      const double y = path.processSampleMono(signal(n));
      // The condition also guards the index: n - c.samples is unsigned arithmetic and would wrap
      // for n below the delay.
      const double expected = n >= static_cast<int>(c.samples) ? gain * signal(n - c.samples) : 0.0;
      ASSERT_NEAR(y, expected, 1e-15) << "n=" << n;
    }
  }
}

TEST(EarlyReflections1, SignPatternOverThePaths) {
  EarlyReflections1 er;
  er.setSampleRate(44100.0);
  er.setDistance(2.0, 1.0);
  // Extra path lengths in metres, with the polarity of each below. With a direct distance of 2 and
  // a reference of 1, the 6.8 m path has gain +1 / 8.8 and a delay of 6.8 * 44100 / 340 = 882
  // samples.
  const double extra[] = {1.7, 3.4, 6.8, 8.5, 11.9};
  const double sign[] = {-1, -1, +1, -1, -1};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(er.getPath(k).getGain(), sign[k] * 1.0 / (2.0 + extra[k]), 1e-15);
    EXPECT_EQ(er.getPath(k).getDelaySamples(),
              static_cast<unsigned>(std::floor(extra[k] * 44100.0 / 340.0 + 0.5)));
  }
}

TEST(EarlyReflections2, FloorBounceGeometry) {
  struct Case {
    const char* name;
    double x;
  };
  const Case cases[] = {{"near", 0.5}, {"reference", 1.0}, {"far", 20.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EarlyReflections2 er;
    er.setSampleRate(44100.0);
    er.setDistance(c.x, 1.0);
    // Two equal slanted legs meeting halfway, 1.7 m below. At x = 1 this is 2 * sqrt(0.25 + 2.89),
    // about 3.544, giving a gain of 1 / 4.544 and a delay of 459.68, rounded to 460 samples.
    const double f = 2.0 * std::sqrt(c.x * c.x / 4.0 + 1.7 * 1.7);
    EXPECT_NEAR(er.getPath().getGain(), 1.0 / (c.x + f), 1e-15);
    EXPECT_EQ(er.getPath().getDelaySamples(),
              static_cast<unsigned>(std::floor(f * 44100.0 / 340.0 + 0.5)));
  }
}

// Regression: corners at or above Nyquist (15 kHz, 11025 Hz, 5 kHz at low rates) made the
// bilinear sections unstable.
TEST(EarlyReflections, StayFiniteOnLoudInputAtEveryRate) {
  for (double fs : {8000.0, 22050.0, 44100.0, 384000.0}) {
    SCOPED_TRACE(fs);
    EarlyReflections1 five;
    EarlyReflections2 bounce;
    five.setSampleRate(fs);
    bounce.setSampleRate(fs);
    five.setModel(1, 2, 1);
    bounce.setModel(2, 1, 2);
    // A very near source with a far reference makes the reflections loud: the 1.7 m path alone has
    // a gain of 10 / 1.71, about 5.8.
    five.setDistance(0.01, 10.0);
    bounce.setDistance(0.01, 10.0);
    double l = 0.0;
    double r = 0.0;
    for (int n = 0; n < 20000; ++n) {
      // A full-scale square wave that flips every 7 samples. The first block gets it in antiphase
      // and the second in phase, so both side and mid are driven.
      const double x = (n / 7) % 2 ? 1.0 : -1.0;
      five.processSampleStereo(x, -x, l, r);
      ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << n;
      bounce.processSampleStereo(x, x, l, r);
      ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << n;
    }
  }
}

} // namespace
