// Tests of the limiter building blocks against printed figures, analytic responses and
// plain reference implementations.
#include "ButHPFilter1.h"
#include "ButLPFilter1.h"
#include "DelayRing.h"
#include "ExtremeWindow.h"
#include "GainComputer.h"
#include "KneeBlock.h"
#include "LPBessel2.h"
#include "LimiterDesign.h"
#include "MathConstants.h"
#include "Noise.h"
#include "SignalGuard.h"
#include "SoftKnee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

namespace {

using mathconstants::kPi;

double magnitude2(const Filter2& f, double normalisedFreq) {
  const std::complex<double> z = std::polar(1.0, -2.0 * kPi * normalisedFreq);
  const std::complex<double> num = f.b0 + f.b1 * z + f.b2 * z * z;
  const std::complex<double> den = 1.0 - f.c1 * z - f.c2 * z * z;
  return std::abs(num / den);
}

double magnitude1(const Filter1& f, double normalisedFreq) {
  const std::complex<double> z = std::polar(1.0, -2.0 * kPi * normalisedFreq);
  return std::abs((f.a0 + f.a1 * z) / (1.0 - f.b1 * z));
}

using testsupport::Noise;

// ---- smoothing low-pass design ----

TEST(LimiterSmoother, PrintedCoefficientsAtOneTenth) {
  const Filter2 f = limiterdesign::smoother(0.1);
  EXPECT_NEAR(f.b0, 0.138216, 1e-6);
  EXPECT_NEAR(f.b2, 0.138216, 1e-6);
  EXPECT_NEAR(f.b1, 0.276432, 1e-6);
  EXPECT_NEAR(f.c1, 0.596368, 1e-6);
  EXPECT_NEAR(f.c2, -0.149231, 1e-6);
  EXPECT_DOUBLE_EQ(f.a0, 1.0);
  EXPECT_NEAR(f.b0 + f.b1 + f.b2, 1.0 - f.c1 - f.c2, 1e-15);
}

TEST(LimiterSmoother, ResponseAndEqualityWithGenericDesign) {
  struct Case {
    const char* name;
    double x;
  };
  const Case cases[] = {
      {"level 3571 Hz at 44.1 kHz", 3571.4285714285716 / 44100.0},
      {"release 115.7 Hz at 48 kHz", 115.66265060240964 / 48000.0},
      {"average 10 Hz at 96 kHz", 10.0 / 96000.0},
      {"construction 0.001", 0.001},
      {"construction 0.1", 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Filter2 f = limiterdesign::smoother(c.x);
    const LPBessel2 generic(c.x);
    EXPECT_NEAR(f.b0, generic.b0, 1e-12);
    EXPECT_NEAR(f.b1, generic.b1, 1e-12);
    EXPECT_NEAR(f.c1, generic.c1, 1e-12);
    EXPECT_NEAR(f.c2, generic.c2, 1e-12);
    EXPECT_NEAR(magnitude2(f, 0.0), 1.0, 1e-9);
    EXPECT_LT(magnitude2(f, 0.49999), 1e-6); // zero at Nyquist
    if (c.x < 0.09) {
      // -3 dB at about 1.34 x fs, no resonance below it.
      EXPECT_NEAR(magnitude2(f, 1.34 * c.x), std::sqrt(0.5), 0.02);
      EXPECT_LE(magnitude2(f, 0.5 * c.x), 1.0 + 1e-9);
    }
  }
}

TEST(LimiterSmoother, DesignZeroesStateRedesignKeepsIt) {
  Filter2 f;
  f.reset(true);
  limiterdesign::redesignSmoother(f, 0.01);
  EXPECT_EQ(f.y1, 1.0);
  EXPECT_EQ(f.x2, 1.0);
  limiterdesign::designSmoother(f, 0.01);
  EXPECT_EQ(f.y1, 0.0);
  EXPECT_EQ(f.x2, 0.0);
}

// Regression: corners at or above Nyquist (fixed Hz corners at low host rates) gave
// unstable sections.
TEST(LimiterSmoother, CornersBeyondNyquistStayStable) {
  for (double x : {0.5, 0.6, 0.74, 1.0156}) {
    SCOPED_TRACE(x);
    Filter2 f;
    limiterdesign::designSmoother(f, x);
    double y = 0;
    for (int n = 0; n < 20000; ++n) y = f.processSample(n % 2 ? 1.0 : -1.0);
    EXPECT_TRUE(std::isfinite(y));
    EXPECT_LT(std::fabs(y), 2.0);
  }
}

// Regression: at 100/fs^2 (the linked limiter's link above 48 kHz) the section lost its
// DC gain, so a gain at rest drifted towards 0.
TEST(LimiterSmoother, VerySlowSmoothersKeepUnityDcGain) {
  for (double fs : {44100.0, 48000.0, 96000.0, 192000.0, 384000.0}) {
    SCOPED_TRACE(fs);
    Filter2 f;
    limiterdesign::designSmoother(f, 100.0 / fs / fs);
    EXPECT_GT(f.b0, 0.0);
    EXPECT_NEAR((f.b0 + f.b1 + f.b2) / (1.0 - f.c1 - f.c2), 1.0, 0.005);
    f.reset(true);
    double y = 1.0;
    for (int n = 0; n < 1000000; ++n) y = f.processSample(1.0);
    EXPECT_NEAR(y, 1.0, 1e-3);
  }
}

// ---- first-order split ----

TEST(LimiterSplit, MinusThreeDecibelsAtTheCorner) {
  struct Case {
    const char* name;
    double hz;
    double fs;
  };
  const Case cases[] = {
      {"1 kHz at 44.1 kHz", 1000.0, 44100.0},
      {"11025 Hz at 48 kHz", 11025.0, 48000.0},
      {"11250 Hz at 96 kHz", 11250.0, 96000.0},
      {"5 kHz at 22.05 kHz", 5000.0, 22050.0},
      {"3.18 Hz at 44.1 kHz", 3.183098861837907, 44100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double t = limiterdesign::firstOrderT(c.hz, c.fs);
    EXPECT_NEAR(t, kPi * c.hz / c.fs, 1e-15);
    const Filter1 lp = limiterdesign::lowPass1(t);
    EXPECT_NEAR(magnitude1(lp, 0.0), 1.0, 1e-12);
    EXPECT_NEAR(magnitude1(lp, c.hz / c.fs), std::sqrt(0.5), 1e-9);
    // Equal to the bilinear Butterworth design up to rounding.
    const ButLPFilter1 generic(c.hz / c.fs);
    EXPECT_NEAR(lp.a0, generic.a0, 1e-12);
    EXPECT_NEAR(lp.b1, generic.b1, 1e-12);
    const ButHPFilter1 genericHigh(c.hz / c.fs);
    const Filter1 hp = limiterdesign::highPass1(t);
    EXPECT_NEAR(hp.a0, genericHigh.a0, 1e-12);
    EXPECT_NEAR(hp.a1, genericHigh.a1, 1e-12);
  }
}

TEST(LimiterSplit, QuarterRateIsTheTwoTapAverage) {
  const Filter1 lp = limiterdesign::lowPass1(kPi / 4.0);
  EXPECT_NEAR(lp.a0, 0.5, 1e-15);
  EXPECT_NEAR(lp.a1, 0.5, 1e-15);
  EXPECT_NEAR(lp.b1, 0.0, 1e-15);
}

TEST(LimiterSplit, BandsSumBackToTheInput) {
  Filter1 lp, hp;
  const double t = limiterdesign::firstOrderT(2000.0, 44100.0);
  limiterdesign::designLowPass1(lp, t);
  limiterdesign::designHighPass1(hp, t);
  Noise noise;
  for (int n = 0; n < 5000; ++n) {
    const double x = noise.next();
    ASSERT_NEAR(lp.processSample(x) + hp.processSample(x), x, 1e-12);
  }
}

// ---- ring ----

std::vector<double> drain(DelayRing& ring, unsigned n) {
  std::vector<double> out;
  for (unsigned i = 0; i < n; ++i) out.push_back(ring.push(-1.0));
  return out;
}

TEST(LimiterRing, PushReturnsTheValueSizePushesAgo) {
  DelayRing ring;
  ASSERT_TRUE(ring.resizeClearing(5));
  for (int n = 0; n < 40; ++n) {
    const double out = ring.push(n + 1.0);
    EXPECT_EQ(out, n < 5 ? 0.0 : n - 4.0);
  }
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ring.data()) % 16, 0u);
}

TEST(LimiterRing, BlockPushesMatchSinglePushes) {
  // Ring sizes around the block lengths, blocks shorter, equal and longer than the ring.
  for (unsigned size : {0u, 1u, 7u, 96u}) {
    for (bool withLeaving : {true, false}) {
      SCOPED_TRACE(testing::Message() << "size " << size << (withLeaving ? ", leaving" : ""));
      DelayRing block, single;
      ASSERT_TRUE(block.resizeClearing(size));
      ASSERT_TRUE(single.resizeClearing(size));
      Noise noise(size + 1);
      for (unsigned n : {5u, 0u, 1u, 7u, 8u, 96u, 97u, 300u, 3u, 512u}) {
        std::vector<double> v(n), leaving(n, -9.0);
        for (double& x : v) x = noise.next();
        block.pushBlock(v.data(), n, withLeaving ? leaving.data() : nullptr);
        for (unsigned i = 0; i < n; ++i) {
          const double expected = single.push(v[i]);
          if (withLeaving) {
            ASSERT_EQ(leaving[i], expected) << "block " << n << ", value " << i;
          }
        }
        ASSERT_EQ(block.writePosition(), single.writePosition()) << "block " << n;
        for (unsigned i = 0; i < size; ++i) ASSERT_EQ(block.slot(i), single.slot(i));
      }
    }
  }
}

TEST(LimiterRing, Resizing) {
  struct Case {
    const char* name;
    bool fillOne;
    bool keep;
    unsigned from;
    unsigned to;
    std::vector<double> expected; // after pushing 1..from
  };
  const Case cases[] = {
      {"keep 6 to 4: the four oldest", false, true, 6, 4, {1, 2, 3, 4}},
      {"keep 4 to 6: fill after the newest", false, true, 4, 6, {1, 2, 3, 4, 0, 0}},
      {"keep 4 to 6 with ones", true, true, 4, 6, {1, 2, 3, 4, 1, 1}},
      {"keep same size: untouched", false, true, 4, 4, {1, 2, 3, 4}},
      {"clear 4 to 6", false, false, 4, 6, {0, 0, 0, 0, 0, 0}},
      {"clear with ones", true, false, 3, 2, {1, 1}},
      {"clear same size: untouched", false, false, 4, 4, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DelayRing ring(c.fillOne);
    ASSERT_TRUE(ring.resizeClearing(c.from));
    // Push past a wrap so the write position is not 0 before the resize.
    for (unsigned i = 0; i < c.from + 2; ++i) ring.push(-5.0);
    for (unsigned i = 0; i < c.from; ++i) ring.push(i + 1.0);
    ASSERT_TRUE(c.keep ? ring.resizeKeeping(c.to) : ring.resizeClearing(c.to));
    EXPECT_EQ(ring.size(), c.to);
    EXPECT_EQ(drain(ring, c.to), c.expected);
  }
}

TEST(LimiterRing, FillAndEmptyRing) {
  DelayRing ones(true);
  ASSERT_TRUE(ones.resizeClearing(3));
  ones.push(7.0);
  ones.fill();
  EXPECT_EQ(drain(ones, 3), (std::vector<double>{1, 1, 1}));
  DelayRing empty;
  EXPECT_EQ(empty.push(4.5), 4.5); // no slots: passes through
  EXPECT_TRUE(empty.resizeKeeping(0));
}

// A ring asked for more slots than it may hold keeps what it had (a size whose allocation
// size would wrap in a 32-bit build must never reach the allocator); released, it holds
// nothing and passes every value straight through.
TEST(LimiterRing, ARingThatCannotGrowIsKeptUntilReleased) {
  struct Case {
    const char* name;
    bool keep;
    unsigned size;
  };
  const Case cases[] = {
      {"keeping, one beyond the most", true, DelayRing::kMaxSlots + 1},
      {"clearing, one beyond the most", false, DelayRing::kMaxSlots + 1},
      {"clearing, the largest unsigned", false, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DelayRing ring;
    ASSERT_TRUE(ring.resizeClearing(3));
    ring.push(1.0);
    EXPECT_FALSE(c.keep ? ring.resizeKeeping(c.size) : ring.resizeClearing(c.size));
    EXPECT_EQ(ring.size(), 3u);
    EXPECT_EQ(drain(ring, 3), (std::vector<double>{0, 0, 1}));
    ring.release();
    EXPECT_EQ(ring.size(), 0u);
    EXPECT_EQ(ring.push(2.5), 2.5);
    EXPECT_EQ(ring.push(-3.0), -3.0);
    // A released ring can be sized again.
    ASSERT_TRUE(ring.resizeClearing(2));
    EXPECT_EQ(ring.push(4.0), 0.0);
  }
}

// ---- sliding extreme ----

TEST(LimiterWindow, PrintedMaximumExample) {
  ExtremeWindow w(ExtremeWindow::Maximum);
  ASSERT_TRUE(w.resizeClearing(28));
  w.pushMax(1.0);
  EXPECT_EQ(w.maximum(), 1.0);
  for (int n = 1; n <= 40; ++n) {
    w.pushMax(0.0);
    EXPECT_EQ(w.maximum(), n < 28 ? 1.0 : 0.0) << n;
  }
}

TEST(LimiterWindow, MinimumAfterResetIsOne) {
  ExtremeWindow w(ExtremeWindow::Minimum);
  ASSERT_TRUE(w.resizeClearing(10));
  w.pushMin(0.2);
  w.reset();
  for (int n = 0; n < 9; ++n) {
    w.pushMin(n % 2 ? 1.0 : 1.5);
    EXPECT_EQ(w.minimum(), 1.0);
  }
  w.pushMin(0.3);
  EXPECT_EQ(w.minimum(), 0.3);
}

TEST(LimiterWindow, MatchesBruteForceOverSizes) {
  for (unsigned size : {1u, 2u, 3u, 7u, 8u, 9u, 28u, 89u, 100u}) {
    SCOPED_TRACE(size);
    for (bool keep : {false, true}) {
      ExtremeWindow wmax(ExtremeWindow::Maximum);
      ExtremeWindow wmin(ExtremeWindow::Minimum);
      if (keep) {
        ASSERT_TRUE(wmax.resizeKeeping(size));
        ASSERT_TRUE(wmin.resizeKeeping(size));
      } else {
        ASSERT_TRUE(wmax.resizeClearing(size));
        ASSERT_TRUE(wmin.resizeClearing(size));
      }
      std::deque<double> lastMax(size, 0.0), lastMin(size, 1.0);
      Noise noise;
      for (int n = 0; n < 3000; ++n) {
        // Coarse values so that equal values leave and enter the window.
        const double v = std::floor((noise.next() + 1.0) * 4.0) / 8.0;
        lastMax.push_back(v);
        lastMax.pop_front();
        lastMin.push_back(v);
        lastMin.pop_front();
        wmax.pushMax(v);
        wmin.pushMin(v);
        double mx = lastMax[0], mn = lastMin[0];
        for (unsigned i = 1; i < size; ++i) {
          mx = std::max(mx, lastMax[i]);
          mn = std::min(mn, lastMin[i]);
        }
        ASSERT_EQ(wmax.maximum(), mx) << n;
        if (n % 3 == 0) { // minimum windows are read only now and then
          ASSERT_EQ(wmin.minimum(), mn) << n;
        }
      }
    }
  }
}

// The block form against the value-by-value form: same maxima, and the windows stay in
// step (slots, position) so either form may follow the other.
TEST(LimiterWindow, BlockPushMatchesValueByValue) {
  struct Case {
    const char* name;
    unsigned size;
    bool keep;
  };
  const Case cases[] = {{"one slot", 1, false},
                        {"two slots", 2, false},
                        {"printed 28", 28, true},
                        {"31 at 48 kHz", 31, false},
                        {"longer than a chunk", 600, true}};
  const unsigned blocks[] = {1, 5, 31, 64, 511, 512, 513, 1200};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExtremeWindow byValue(ExtremeWindow::Maximum), byBlock(ExtremeWindow::Maximum);
    // A stereo pair in one pass: the left gets the same values, the right their halves.
    ExtremeWindow pairLeft(ExtremeWindow::Maximum), pairRight(ExtremeWindow::Maximum);
    ExtremeWindow halvesByValue(ExtremeWindow::Maximum);
    // The same pair again, its values and maxima interleaved in one array.
    ExtremeWindow woundLeft(ExtremeWindow::Maximum), woundRight(ExtremeWindow::Maximum);
    for (ExtremeWindow* w :
         {&byValue, &byBlock, &pairLeft, &pairRight, &halvesByValue, &woundLeft, &woundRight}) {
      ASSERT_TRUE(w->resizeClearing(7));
      w->pushMax(0.9); // contents that a keeping resize carries over
      if (c.keep)
        ASSERT_TRUE(w->resizeKeeping(c.size));
      else
        ASSERT_TRUE(w->resizeClearing(c.size));
    }
    Noise noise;
    std::vector<double> values, maxima, halves, pairMaxima, halfMaxima, wound, woundMaxima;
    for (int round = 0; round < 6; ++round) {
      for (unsigned n : blocks) {
        values.resize(n);
        maxima.assign(n, -1.0);
        // Coarse values, so that equal values leave and enter the window.
        for (double& v : values) v = std::floor((noise.next() + 1.0) * 4.0) / 8.0;
        byBlock.pushMaxBlock(values.data(), maxima.data(), n);
        halves.resize(n);
        for (unsigned i = 0; i < n; ++i) halves[i] = values[i] * 0.5;
        pairMaxima.assign(n, -1.0);
        halfMaxima.assign(n, -1.0);
        ExtremeWindow::pushMaxBlockPair(pairLeft, pairRight, values.data(), halves.data(),
                                        pairMaxima.data(), halfMaxima.data(), n);
        wound.resize(2 * n);
        for (unsigned i = 0; i < n; ++i) {
          wound[2 * i] = values[i];
          wound[2 * i + 1] = halves[i];
        }
        woundMaxima.assign(2 * n, -1.0);
        ExtremeWindow::pushMaxPairs(woundLeft, woundRight, wound.data(), woundMaxima.data(), n);
        for (unsigned i = 0; i < n; ++i) {
          byValue.pushMax(values[i]);
          halvesByValue.pushMax(halves[i]);
          ASSERT_EQ(maxima[i], byValue.maximum()) << "block " << n << " value " << i;
          ASSERT_EQ(pairMaxima[i], byValue.maximum()) << "pair, block " << n << " value " << i;
          ASSERT_EQ(halfMaxima[i], halvesByValue.maximum())
              << "pair, block " << n << " value " << i;
          ASSERT_EQ(woundMaxima[2 * i], byValue.maximum())
              << "wound, block " << n << " value " << i;
          ASSERT_EQ(woundMaxima[2 * i + 1], halvesByValue.maximum())
              << "wound, block " << n << " value " << i;
        }
        ASSERT_EQ(byBlock.slots().writePosition(), byValue.slots().writePosition());
        ASSERT_EQ(pairLeft.slots().writePosition(), byValue.slots().writePosition());
        ASSERT_EQ(woundLeft.slots().writePosition(), byValue.slots().writePosition());
        ASSERT_EQ(woundRight.slots().writePosition(), byValue.slots().writePosition());
        for (unsigned i = 0; i < c.size; ++i) {
          ASSERT_EQ(byBlock.slots().slot(i), byValue.slots().slot(i));
          ASSERT_EQ(pairLeft.slots().slot(i), byValue.slots().slot(i));
          ASSERT_EQ(pairRight.slots().slot(i), halvesByValue.slots().slot(i));
          ASSERT_EQ(woundLeft.slots().slot(i), byValue.slots().slot(i));
          ASSERT_EQ(woundRight.slots().slot(i), halvesByValue.slots().slot(i));
        }
        // A value-by-value push after a block continues from the same window.
        for (ExtremeWindow* w :
             {&byBlock, &byValue, &pairLeft, &pairRight, &halvesByValue, &woundLeft, &woundRight})
          w->pushMax(0.0);
        ASSERT_EQ(byBlock.maximum(), byValue.maximum());
        ASSERT_EQ(pairLeft.maximum(), byValue.maximum());
        ASSERT_EQ(pairRight.maximum(), halvesByValue.maximum());
        ASSERT_EQ(woundLeft.maximum(), byValue.maximum());
        ASSERT_EQ(woundRight.maximum(), halvesByValue.maximum());
      }
    }
  }
}

// Two minimum windows in one pass: the minima and the values that leave, as value by
// value.
TEST(LimiterWindow, MinimumPairMatchesValueByValue) {
  for (unsigned size : {1u, 2u, 96u, 700u}) {
    SCOPED_TRACE(size);
    ExtremeWindow a(ExtremeWindow::Minimum), b(ExtremeWindow::Minimum);
    ExtremeWindow refA(ExtremeWindow::Minimum), refB(ExtremeWindow::Minimum);
    for (ExtremeWindow* w : {&a, &b, &refA, &refB}) ASSERT_TRUE(w->resizeClearing(size));
    Noise noise;
    std::vector<double> va, vb, ma, mb, la, lb;
    for (unsigned n : {3u, 512u, 513u, 1000u, 1u}) {
      va.resize(n);
      vb.resize(n);
      ma.assign(n, -1.0);
      mb.assign(n, -1.0);
      la.assign(n, -1.0);
      lb.assign(n, -1.0);
      for (unsigned i = 0; i < n; ++i) {
        va[i] = std::floor((noise.next() + 1.0) * 4.0) / 8.0;
        vb[i] = std::floor((noise.next() + 1.0) * 4.0) / 8.0;
      }
      ExtremeWindow::pushMinBlockPair(a, b, va.data(), vb.data(), ma.data(), mb.data(), n,
                                      la.data(), lb.data());
      for (unsigned i = 0; i < n; ++i) {
        ASSERT_EQ(la[i], refA.pushMin(va[i])) << n << " " << i;
        ASSERT_EQ(lb[i], refB.pushMin(vb[i])) << n << " " << i;
        ASSERT_EQ(ma[i], refA.minimum()) << n << " " << i;
        ASSERT_EQ(mb[i], refB.minimum()) << n << " " << i;
      }
    }
  }
}

TEST(LimiterWindow, WithoutSlotsReportsTheNewestValue) {
  ExtremeWindow w(ExtremeWindow::Maximum);
  w.pushMax(0.7);
  EXPECT_EQ(w.maximum(), 0.7);
  w.pushMax(0.2);
  EXPECT_EQ(w.maximum(), 0.2);
}

// ---- soft knee ----

TEST(LimiterKnee, InitialStateAndPrintedGains) {
  SoftKnee k;
  EXPECT_EQ(k.getCeiling(), 1.0);
  EXPECT_EQ(k.getRatio(), 0.5);
  EXPECT_EQ(k.getStart(), 0.5);
  EXPECT_EQ(k.getEnd(), 1.5);
  EXPECT_EQ(k.getWidth(), 0.5);
  struct Case {
    const char* name;
    double level;
    double gain;
  };
  const Case cases[] = {
      {"below the start", 0.4, 1.0},    {"at the start", 0.5, 1.0},
      {"at the end", 1.5, 1.0 / 1.5},   {"past the end", 2.0, 0.5},
      {"negative past end", -2.0, 0.5}, {"zero", 0.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(k.gain(c.level), c.gain, 1e-12);
  }
}

TEST(LimiterKnee, PolynomialMeetsTheCeilingSmoothly) {
  auto dp = [](double d) { return d * SoftKnee::polynomial(d); };
  EXPECT_DOUBLE_EQ(dp(2.0), 1.0);
  EXPECT_NEAR((dp(2.0) - dp(2.0 - 1e-6)) / 1e-6, 0.0, 1e-5);
  EXPECT_NEAR((dp(1e-6) - dp(0.0)) / 1e-6, 1.0, 1e-6);
  double peak = 0, at = 0;
  for (double d = 0; d <= 2.0; d += 1e-4)
    if (dp(d) > peak) {
      peak = dp(d);
      at = d;
    }
  EXPECT_NEAR(peak, 1.00488, 1e-5);
  EXPECT_NEAR(at, 1.54, 0.01);
}

TEST(LimiterKnee, ShapeIsOddContinuousAndBounded) {
  SoftKnee k;
  k.setCeiling(0.8);
  k.setRatio(0.25);
  EXPECT_NEAR(k.getStart(), 0.2, 1e-15);
  EXPECT_NEAR(k.getEnd(), 1.4, 1e-15);
  EXPECT_NEAR(k.getWidth(), 0.6, 1e-15);
  for (double x = 0; x < 3.0; x += 0.001) {
    ASSERT_EQ(k.shape(-x), -k.shape(x));
    ASSERT_LE(k.shape(x), 0.8 + 0.0049 * 0.6);
    if (x > 0) {
      ASSERT_NEAR(k.gain(x), k.shape(x) / x, 1e-12);
    }
  }
  EXPECT_EQ(k.shape(0.0), 0.0);
  // Branches meet at the start and at the end.
  EXPECT_NEAR(k.shape(0.2 + 1e-9), 0.2 + 1e-9, 1e-12);
  EXPECT_NEAR(k.shape(1.4 - 1e-9), 0.8, 1e-9);
  k.setRatio(0.0);
  EXPECT_EQ(k.gain(0.0), 1.0); // start 0 and a zero level
}

// The block form (in the widest kernel of the machine, or the one QXM_VECTOR_WIDTH names)
// gives each knee's gain() to the bit, for every block length (whole and partial steps of
// the wide kernel), levels on and around every branch point, and in place.
TEST(LimiterKnee, BlockGainsAreTheSingleGains) {
  SoftKnee a, b;
  a.setCeiling(0.8);
  a.setRatio(0.25);
  b.setCeiling(0.5);
  b.setRatio(1.0); // a hard corner: width 0
  std::vector<double> levels;
  for (double x : {0.0, 1e-300, 0.1, 0.2, 0.2000000001, 0.35, 0.5, 0.7, 0.8, 1.1, 1.4, 1.4000001,
                   3.0, 1e300}) {
    levels.push_back(x);
    levels.push_back(-x);
  }
  testsupport::Noise noise(7);
  for (int i = 0; i < 40; ++i) levels.push_back(1.6 * noise.next());
  const unsigned pairs = static_cast<unsigned>(levels.size() / 2);
  for (unsigned n = 0; n <= 13; ++n)
    for (unsigned from = 0; from + n <= pairs; from += 5) {
      SCOPED_TRACE(testing::Message() << n << " pairs from " << from);
      std::vector<double> gains(2 * n, -1.0);
      kneeblock::gainPairs(a, b, levels.data() + 2 * from, gains.data(), n);
      std::vector<double> inPlace(levels.begin() + 2 * from, levels.begin() + 2 * (from + n));
      kneeblock::gainPairs(a, b, inPlace.data(), inPlace.data(), n);
      for (unsigned i = 0; i < n; ++i) {
        const double left = levels[2 * (from + i)], right = levels[2 * (from + i) + 1];
        ASSERT_EQ(gains[2 * i], a.gain(left)) << left;
        ASSERT_EQ(gains[2 * i + 1], b.gain(right)) << right;
        ASSERT_EQ(inPlace[2 * i], gains[2 * i]);
        ASSERT_EQ(inPlace[2 * i + 1], gains[2 * i + 1]);
      }
    }
}

// ---- guard ----

TEST(LimiterGuard, CleansBadSamples) {
  struct Case {
    const char* name;
    double in;
    double out;
  };
  const Case cases[] = {
      {"ordinary", 0.25, 0.25},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), 0.0},
      {"+inf", std::numeric_limits<double>::infinity(), 0.0},
      {"-inf", -std::numeric_limits<double>::infinity(), 0.0},
      {"denormal", 1e-310, 0.0},
      {"huge", 1e200, 1e6},
      {"-huge", -1e200, -1e6},
      {"just inside", 999999.0, 999999.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(signalguard::clean(c.in), c.out);
  }
}

// ---- gain computer ----

struct Computer {
  explicit Computer(GainComputer::Variant v, double fs, int mode, double ratio = 0.5) : gc(v) {
    gc.knee.setCeiling(1.0);
    gc.knee.setRatio(ratio);
    gc.setSampleRate(fs);
    gc.setReleaseMode(mode, fs);
    gc.reset();
  }
  GainComputer gc;
};

TEST(LimiterGainComputer, Latency) {
  struct Case {
    const char* name;
    double fs;
    int mode;
    unsigned latency;
  };
  const Case cases[] = {
      {"44.1 kHz instant", 44100, 0, 6}, {"44.1 kHz hold", 44100, 2, 6 + 89},
      {"48 kHz instant", 48000, 0, 7},   {"48 kHz smoothed", 48000, 1, 7},
      {"48 kHz hold", 48000, 2, 7 + 96}, {"96 kHz hold", 96000, 2, 13 + 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (GainComputer::Variant v : {GainComputer::HighFrequency, GainComputer::Linked}) {
      Computer k(v, c.fs, c.mode);
      EXPECT_EQ(k.gc.latency(), c.latency);
    }
  }
  EXPECT_EQ(GainComputer::slotsFor(44100, 0.00063), 28u); // 27.783 rounds up
}

TEST(LimiterGainComputer, SilenceGivesExactlyUnityGain) {
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Computer k(GainComputer::Linked, 44100, mode, 0.0);
    for (int n = 0; n < 500; ++n) {
      double g = -1;
      EXPECT_EQ(k.gc.processSample(0.0, g), 0.0);
      if (mode == 1) { // the release smoother at rest: 1 up to rounding
        ASSERT_NEAR(g, 1.0, 1e-12);
      } else {
        ASSERT_EQ(g, 1.0);
      }
    }
  }
}

TEST(LimiterGainComputer, AudioDelayAndImpulseInInstantMode) {
  Computer k(GainComputer::HighFrequency, 44100, 0);
  std::vector<double> audio, gains;
  for (int n = 0; n < 300; ++n) {
    double g;
    audio.push_back(k.gc.processSample(n == 10 ? 1.0 : 0.0, g));
    gains.push_back(g);
  }
  for (int n = 0; n < 300; ++n) EXPECT_EQ(audio[n], n == 16 ? 1.0 : 0.0) << n;
  // The level rises past the knee start and comes back: gain dips below 1, then is
  // 1 again once the smoothed level falls under the start.
  double least = 1.0;
  for (double g : gains) least = std::min(least, g);
  EXPECT_LT(least, 1.0);
  EXPECT_EQ(gains.back(), 1.0);
  // The gain is already below 1 when the peak reaches the audio output.
  EXPECT_LT(gains[16], 1.0);
}

TEST(LimiterGainComputer, SmoothedReleaseFallsAtOnceAndRisesSlowly) {
  Computer instant(GainComputer::HighFrequency, 44100, 0);
  Computer smooth(GainComputer::HighFrequency, 44100, 1);
  double previous = 1.0;
  bool rose = false;
  for (int n = 0; n < 2000; ++n) {
    const double x = n >= 100 && n < 400 ? 2.0 : 0.1;
    double g0, g1;
    instant.gc.processSample(x, g0);
    smooth.gc.processSample(x, g1);
    if (g0 < previous) {
      EXPECT_EQ(g1, g0) << n; // falling gain passed at once
    }
    if (n > 400 && g0 > g1 + 1e-6) rose = true; // rising gain lags behind the knee gain
    EXPECT_LE(g1, 1.001); // the smoother's step overshoot is a few parts in 10^4
    previous = g1;
  }
  EXPECT_TRUE(rose);
}

TEST(LimiterGainComputer, HoldModeAlignsGainAndAudio) {
  Computer k(GainComputer::Linked, 44100, 2);
  std::vector<double> audio, gains;
  for (int n = 0; n < 600; ++n) {
    double g;
    audio.push_back(k.gc.processSample(n == 50 ? 1.0 : 0.0, g));
    gains.push_back(g);
  }
  for (int n = 0; n < 600; ++n) ASSERT_EQ(audio[n], n == 50 + 95 ? 1.0 : 0.0) << n;
  int firstDip = -1;
  for (int n = 0; n < 600; ++n)
    if (gains[n] < 1.0 && firstDip < 0) firstDip = n;
  // The knee gain dips at sample 51 or so; it reaches the output 89 samples later.
  Computer instant(GainComputer::Linked, 44100, 0);
  int instantDip = -1;
  for (int n = 0; n < 600; ++n) {
    double g;
    instant.gc.processSample(n == 50 ? 1.0 : 0.0, g);
    if (g < 1.0 && instantDip < 0) instantDip = n;
  }
  EXPECT_EQ(firstDip, instantDip + 89);
  EXPECT_LT(gains[50 + 95], 1.0); // gain acts ahead of the audio
}

TEST(LimiterGainComputer, HoldModeDoesNotRecoverBetweenClosePeaks) {
  Computer k(GainComputer::HighFrequency, 44100, 2);
  Computer single(GainComputer::HighFrequency, 44100, 2);
  std::vector<double> both, one;
  for (int n = 0; n < 800; ++n) {
    double g;
    k.gc.processSample(n == 50 || n == 110 ? 1.5 : 0.0, g);
    both.push_back(g);
    single.gc.processSample(n == 50 ? 1.5 : 0.0, g);
    one.push_back(g);
  }
  // Between the dips the gain stays lower than with one peak alone.
  double worstGap = 0;
  for (int n = 50 + 89 + 30; n < 110 + 89; ++n) worstGap = std::max(worstGap, one[n] - both[n]);
  EXPECT_GT(worstGap, 0.05);
}

TEST(LimiterGainComputer, ResetInSmoothedModeGivesUnityForQuietInput) {
  Computer k(GainComputer::Linked, 48000, 1);
  for (int n = 0; n < 300; ++n) {
    double g;
    k.gc.processSample(n % 7 ? 1.8 : -1.8, g);
  }
  k.gc.reset();
  for (int n = 0; n < 300; ++n) {
    double g;
    k.gc.processSample(0.3, g);
    ASSERT_NEAR(g, 1.0, 1e-12) << n;
  }
}

// Regression: a release-mode change zeroed the release smoother, so a rising gain
// dropped towards 0 for a moment.
TEST(LimiterGainComputer, ReleaseModeChangeDoesNotDuck) {
  Computer k(GainComputer::HighFrequency, 44100, 0);
  double g;
  for (int n = 0; n < 100; ++n) k.gc.processSample(0.1, g);
  k.gc.setReleaseMode(1, 44100);
  for (int n = 0; n < 100; ++n) {
    k.gc.processSample(0.1, g);
    ASSERT_NEAR(g, 1.0, 1e-12) << n;
  }
}

// Regression: returning to the hold mode replayed audio and gains left in the hold ring
// from an earlier hold period.
TEST(LimiterGainComputer, EnteringHoldStartsFromSilence) {
  Computer k(GainComputer::Linked, 44100, 2);
  double g;
  for (int n = 0; n < 200; ++n) k.gc.processSample(0.9, g);
  k.gc.setReleaseMode(0, 44100);
  for (int n = 0; n < 50; ++n) k.gc.processSample(0.0, g);
  k.gc.setReleaseMode(2, 44100);
  for (int n = 0; n < 95; ++n) ASSERT_EQ(k.gc.processSample(0.0, g), 0.0) << n;
}

TEST(LimiterGainComputer, LinkedHoldIgnoresSmallRises) {
  // A rise of less than 0.01 is not followed in the linked variant's hold mode.
  Computer linked(GainComputer::Linked, 44100, 2, 0.0);
  Computer hf(GainComputer::HighFrequency, 44100, 2, 0.0);
  double gl = 1, gh = 1;
  for (int n = 0; n < 3000; ++n) {
    const double x = n < 1000 ? 0.30 : 0.29; // knee gain rises very little
    linked.gc.processSample(x, gl);
    hf.gc.processSample(x, gh);
  }
  EXPECT_LT(gl, gh);
}

// Regression: a mode change left the release smoother as the instant mode had found it,
// and a fall of the gain in one sample (a lower ceiling) stayed in it as a slope; the
// gain then rose towards 1 or swung far below 0. On a steady level every mode settles on
// the knee gain, so after a change the gain may fall below the instant gain of the same
// knee but never rise above it.
TEST(LimiterGainComputer, ChangesWhileRunningStayUnderTheInstantGain) {
  struct Case {
    const char* name;
    int firstMode;  // samples 0 .. 299, quiet
    int middleMode; // 300 .. 499, loud
    int lastMode;   // from 500, loud, with the last ceiling
    double lastCeiling;
  };
  const Case cases[] = {
      {"smoothed again after an instant period", 1, 0, 1, 1.0},
      {"lower ceiling in the smoothed mode", 1, 1, 1, 0.06},
      {"instant to smoothed with a lower ceiling", 0, 0, 1, 0.06},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (GainComputer::Variant v : {GainComputer::HighFrequency, GainComputer::Linked}) {
      Computer k(v, 44100, c.firstMode);
      Computer instant(v, 44100, 0);
      for (int n = 0; n < 3000; ++n) {
        if (n == 300) k.gc.setReleaseMode(c.middleMode, 44100);
        if (n == 500) {
          k.gc.setCeiling(c.lastCeiling);
          k.gc.setReleaseMode(c.lastMode, 44100);
          instant.gc.setCeiling(c.lastCeiling);
        }
        const double x = n < 300 ? 0.1 : 2.0;
        double g, reference;
        k.gc.processSample(x, g);
        instant.gc.processSample(x, reference);
        ASSERT_GE(g, 0.0) << n;
        if (n >= 350) { // the level has settled on the loud part
          ASSERT_LE(g, reference * 1.001) << n;
        }
      }
    }
  }
}

// The hold mode's pair form against processSample, bit for bit, on loud noise (the pair then
// reads every gain window's minimum in one pass) while knee changes start resting passes in
// one lane or both, at block starts, ending inside later blocks or within one block.
TEST(LimiterGainComputer, HoldPairsGiveTheSampleResultsThroughRestingPasses) {
  struct Change {
    size_t at; // a block start
    int lanes; // 1: left, 2: right, 3: both
    double ceiling;
  };
  const Change changes[] = {{512, 1, 0.5},  {1536, 3, 0.3},  {2048, 2, 0.45}, {2560, 1, 0.35},
                            {2085, 2, 0.6}, {3072, 3, 0.25}, {3109, 1, 0.4},  {4096, 2, 0.5}};
  const unsigned lengths[] = {512, 512, 512, 512, 37, 475, 512, 37, 475, 512, 40, 512};
  const size_t frames = 8192;
  std::vector<double> signal[2];
  Noise noise(4242u);
  for (int c = 0; c < 2; ++c) {
    signal[c].resize(frames);
    for (double& v : signal[c]) v = 1.7 * noise.next();
  }
  Computer refA(GainComputer::Linked, 48000, 2, 0.0), refB(GainComputer::Linked, 48000, 2, 0.0);
  Computer pairA(GainComputer::Linked, 48000, 2, 0.0), pairB(GainComputer::Linked, 48000, 2, 0.0);
  const auto bits = [](double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
  };
  size_t at = 0;
  for (size_t b = 0; at < frames; ++b) {
    for (const Change& c : changes) {
      if (c.at != at) continue;
      if (c.lanes & 1) {
        refA.gc.setCeiling(c.ceiling);
        pairA.gc.setCeiling(c.ceiling);
      }
      if (c.lanes & 2) {
        refB.gc.setCeiling(c.ceiling);
        pairB.gc.setCeiling(c.ceiling);
      }
    }
    const unsigned n = static_cast<unsigned>(std::min<size_t>(lengths[b % 12], frames - at));
    double gA[512], gB[512], oA[512], oB[512];
    GainComputer::processPair(pairA.gc, pairB.gc, &signal[0][at], &signal[1][at], gA, gB, oA, oB,
                              n);
    for (unsigned i = 0; i < n; ++i) {
      double ga, gb;
      const double a = refA.gc.processSample(signal[0][at + i], ga);
      const double bb = refB.gc.processSample(signal[1][at + i], gb);
      ASSERT_EQ(bits(gA[i]), bits(ga)) << "left gain at " << at + i;
      ASSERT_EQ(bits(gB[i]), bits(gb)) << "right gain at " << at + i;
      ASSERT_EQ(bits(oA[i]), bits(a)) << "left audio at " << at + i;
      ASSERT_EQ(bits(oB[i]), bits(bb)) << "right audio at " << at + i;
    }
    at += n;
  }
}

// The block and pair forms against processSample, bit for bit, over signals that go quiet
// (where the pair form skips the stages that silence leaves as they are) and come back,
// in chunks of changing length, with the between-block settling the limiters do.
TEST(LimiterGainComputer, BlocksAndPairsGiveTheSampleResults) {
  struct Case {
    const char* name;
    GainComputer::Variant variant;
    int mode;
    double ratio;
  };
  const Case cases[] = {
      {"linked instant", GainComputer::Linked, 0, 0.5},
      {"linked smoothed", GainComputer::Linked, 1, 0.5},
      {"linked hold", GainComputer::Linked, 2, 0.0},
      {"linked hold, -3 dB knee", GainComputer::Linked, 2, 0.7079457843841379},
      {"high-frequency smoothed", GainComputer::HighFrequency, 1, 0.5},
      {"high-frequency hold", GainComputer::HighFrequency, 2, 0.5},
  };
  // Loud noise, then silence long enough for every detector to settle, a short burst and
  // a -0.0 in otherwise plain silence.
  const size_t frames = 48000;
  std::vector<double> signal[2];
  Noise noise(777u);
  for (int c = 0; c < 2; ++c) {
    signal[c].assign(frames, 0.0);
    for (size_t i = 0; i < frames; ++i) {
      const bool loud =
          i < 6000 || (i >= 30000 && i < 30500) || (c == 1 && i >= 40000 && i < 40003);
      signal[c][i] = loud ? 1.7 * noise.next() : 0.0;
    }
  }
  signal[0][20000] = -0.0;
  const unsigned lengths[] = {512, 512, 37, 1, 512, 300, 512, 512, 64};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Computer refA(c.variant, 48000, c.mode, c.ratio), refB(c.variant, 48000, c.mode, c.ratio);
    Computer pairA(c.variant, 48000, c.mode, c.ratio), pairB(c.variant, 48000, c.mode, c.ratio);
    Computer single(c.variant, 48000, c.mode, c.ratio);
    size_t at = 0;
    for (size_t b = 0; at < frames; ++b) {
      const unsigned n = static_cast<unsigned>(std::min<size_t>(lengths[b % 9], frames - at));
      double gA[512], gB[512], oA[512], oB[512], gS[512], oS[512];
      GainComputer::processPair(pairA.gc, pairB.gc, &signal[0][at], &signal[1][at], gA, gB, oA, oB,
                                n);
      single.gc.processBlock(&signal[0][at], gS, oS, n);
      for (unsigned i = 0; i < n; ++i) {
        double ga, gb;
        const double a = refA.gc.processSample(signal[0][at + i], ga);
        const double bb = refB.gc.processSample(signal[1][at + i], gb);
        const auto bits = [](double v) {
          uint64_t u;
          std::memcpy(&u, &v, sizeof u);
          return u;
        };
        ASSERT_EQ(bits(gA[i]), bits(ga)) << "left gain at " << at + i;
        ASSERT_EQ(bits(gB[i]), bits(gb)) << "right gain at " << at + i;
        ASSERT_EQ(bits(oA[i]), bits(a)) << "left audio at " << at + i;
        ASSERT_EQ(bits(oB[i]), bits(bb)) << "right audio at " << at + i;
        ASSERT_EQ(bits(gS[i]), bits(ga)) << "single gain at " << at + i;
        ASSERT_EQ(bits(oS[i]), bits(a)) << "single audio at " << at + i;
      }
      for (Computer* k : {&refA, &refB, &pairA, &pairB, &single}) ASSERT_TRUE(k->gc.settle());
      at += n;
    }
  }
}

} // namespace
