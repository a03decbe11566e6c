/*
 * Tests the parts of four-times oversampling on inputs whose answers can be worked out by hand: an
 * impulse, a constant and the noise generator's own recurrence. The interpolator turns one input
 * into four outputs, and the decimator turns four inputs into one. Both are built here from the
 * shared prototype taps.
 */
#include "Decimator.h"
#include "DitherNoise.h"
#include "PolyphaseInterpolator.h"
#include "QuarterBandPrototype.h"
#include "SignalPrototypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

const double kNoise = 2.9802322387695312e-08;

// The generator written out from its definition.
double referenceNoise(uint32_t& state) {
  state = state * 214013u + 2531011u;
  // r runs from -16383 to 16384 (32767 - 16383), so a value can exceed kNoise by the factor 16384
  // / 16383, about 1.00006. The test's limit of 1.0001 leaves room for that.
  const int r = static_cast<int>((state >> 16) & 0x7fff) - 16383;
  return r * kNoise / 16383.0;
}

TEST(DitherNoise, FollowsTheGeneratorAndTakesConsecutiveSeeds) {
  DitherNoise a;
  DitherNoise b;
  EXPECT_EQ(b.getSeed(), a.getSeed() + 1);
  EXPECT_EQ(a.getAmplitude(), kNoise);
  uint32_t state = static_cast<uint32_t>(a.getSeed());
  double largest = 0.0;
  for (int i = 0; i < 100000; ++i) {
    const double v = a.next();
    ASSERT_NEAR(v, referenceNoise(state), 1e-22);
    largest = std::fmax(largest, std::fabs(v));
  }
  EXPECT_LE(largest, kNoise * 1.0001);
  EXPECT_GT(largest, kNoise * 0.99);
}

TEST(PolyphaseInterpolator, QuarterBandImpulseReachesPhaseZeroAfter128Inputs) {
  PolyphaseInterpolator up(quarterBandPrototype().data(), kQuarterBandTaps);
  EXPECT_TRUE(up.isCentreOnly());
  for (int n = 0; n < 300; ++n) {
    double out[4];
    up.process(n == 0 ? 1.0 : 0.0, 1.0, out);
    // The centre tap is number 512 of 1025 and each input moves on by four taps, so it is reached
    // at input 512 / 4 = 128.
    const double expected = n == 128 ? 4.0 * 0.2503757876682352 : 0.0;
    EXPECT_NEAR(out[0], expected, 1e-6) << "input " << n;
  }
}

TEST(PolyphaseInterpolator, SignalPrototypeHasNoCentreShortcut) {
  PolyphaseInterpolator up(signalUpPrototype().data(), kSignalUpTaps);
  EXPECT_FALSE(up.isCentreOnly());
  // 685 taps over four phases give 171.25, rounded up to 172.
  EXPECT_EQ(up.getUpsampler().getLength(), 172u);
}

TEST(Decimator, PassesDcWithinThePrototypesAccuracy) {
  struct Case {
    const char* name;
    const double* taps;
    size_t count;
  };
  const Case cases[] = {
      {"signal", signalDownPrototype().data(), kSignalDownTaps},
      {"gain", quarterBandPrototype().data(), kQuarterBandTaps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decimator down(c.taps, c.count);
    const double in[4] = {0.75, 0.75, 0.75, 0.75};
    double y = 0.0;
    for (int n = 0; n < 1000; ++n) y = down.process(in);
    EXPECT_NEAR(y, 0.75, 1e-6);
  }
}

TEST(Decimator, GainDecimatorResetWithOnesGivesOneFromTheFirstCall) {
  Decimator down(quarterBandPrototype().data(), kQuarterBandTaps);
  const double ones[4] = {1.0, 1.0, 1.0, 1.0};
  // A history full of ones makes the first output the sum of the taps. After reset(false), four
  // ones reach only the tiny end taps.
  down.reset(true);
  for (int n = 0; n < 10; ++n) EXPECT_NEAR(down.process(ones), 1.0, 1e-6) << "call " << n;
  down.reset(false);
  EXPECT_NEAR(down.process(ones), 0.0, 1e-6);
}

} // namespace
