#include "HistoryBuffer.h"
#include "MathConstants.h"
#include "Modulator.h"
#include "RCLPFilter.h"
#include "RubberDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using mathconstants::kPi;

double ramp(int n) { return 1.0 + 0.001 * n + std::sin(0.05 * n); }

TEST(RCLPFilter, FollowsTheOnePoleRecursion) {
  struct Case {
    const char* name;
    double tau;
  };
  const Case cases[] = {{"pass", 0.0}, {"short", 1.0}, {"long", 99.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RCLPFilter f;
    f.setTau(c.tau);
    // Step response of y = (tau y + x)/(tau + 1): 1 - (tau/(tau+1))^(n+1).
    for (int n = 0; n < 50; ++n)
      EXPECT_NEAR(f.processSample(1.0), 1.0 - std::pow(c.tau / (c.tau + 1.0), n + 1), 1e-12);
    f.reset();
    EXPECT_EQ(f.y, 0.0);
  }
}

TEST(HistoryBuffer, KeepsTheNewestWindowInOrder) {
  struct Case {
    const char* name;
    unsigned size;
    int pushes;
  };
  const Case cases[] = {{"one", 1, 5}, {"odd", 7, 30}, {"exact wrap", 8, 16}, {"long", 100, 1001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryBuffer h;
    h.setSize(c.size);
    h.reset();
    EXPECT_GE(h.capacity(), 2 * c.size);
    for (int n = 0; n < c.pushes; ++n) h.pushSample(n);
    for (unsigned k = 0; k < c.size; ++k) {
      const double expected =
          static_cast<int>(k) < c.pushes ? c.pushes - 1 - static_cast<int>(k) : 0.0;
      EXPECT_EQ(h.at(k), expected) << "k=" << k;
      EXPECT_EQ(h.window()[k], expected);
    }
  }
}

// Regression: pushing into a window of length 0 wrapped the write index below zero.
TEST(HistoryBuffer, EmptyWindowStillTakesSamples) {
  HistoryBuffer h;
  h.pushSample(3.0);
  h.pushSample(4.0);
  EXPECT_EQ(h.at(0), 4.0);
}

TEST(HistoryBuffer, GrowsOnlyAndZeroesOnReset) {
  HistoryBuffer h;
  h.setSize(10);
  h.setMaxSize(4);
  EXPECT_EQ(h.capacity(), 20u);
  for (int n = 0; n < 5; ++n) h.pushSample(n + 1);
  h.setMaxSize(50);
  EXPECT_EQ(h.capacity(), 100u);
  EXPECT_EQ(h.at(0), 5.0); // growth keeps the history
  h.reset();
  for (unsigned k = 0; k < h.size(); ++k) EXPECT_EQ(h.at(k), 0.0);
}

TEST(RubberDelay, ConstructionFigures) {
  RubberDelay d;
  EXPECT_EQ(d.getCapacity(), 276u);
  EXPECT_EQ(d.getWindow(), 138u);
  EXPECT_EQ(d.getLength(), 0.0);
  EXPECT_EQ(RubberDelay::m_delay_precision, 0.0001);
}

TEST(RubberDelay, SettledLengthsAreWholeSampleDelays) {
  struct Case {
    const char* name;
    double length;
    bool doReset;
    int expectedDelay;
  };
  const Case cases[] = {
      {"fresh, target 0", 0.0, false, 64},
      {"target 10 after reset", 10.0, true, 74},
      {"target 1000 after reset", 1000.0, true, 1064},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RubberDelay d;
    d.setNewLen(c.length);
    if (c.doReset) d.reset();
    const int frames = c.expectedDelay + 300;
    for (int n = 0; n < frames; ++n) {
      const double y = d.processSample(ramp(n));
      const double expected = n >= c.expectedDelay ? ramp(n - c.expectedDelay) : 0.0;
      ASSERT_EQ(y, expected) << "n=" << n; // exact: no interpolation
    }
  }
}

TEST(RubberDelay, BypassReturnsTheFixedPart) {
  RubberDelay d;
  for (int n = 0; n < 300; ++n) EXPECT_EQ(d.bypassSample(ramp(n)), n >= 64 ? ramp(n - 64) : 0.0);
}

TEST(RubberDelay, LengthGrowsAtMostSevenSamplesPerSample) {
  RubberDelay d;
  d.setNewLen(10.0);
  d.reset();
  d.setNewLen(1000.0);
  double previous = d.getLength();
  double largestStep = 0.0;
  for (int n = 0; n < 60000; ++n) {
    d.processSample(0.0);
    largestStep = std::max(largestStep, d.getLength() - previous);
    previous = d.getLength();
  }
  EXPECT_LE(largestStep, 7.0 + 1e-12);
  EXPECT_NEAR(largestStep, 7.0, 1e-9); // the limit is reached on the way
  EXPECT_NEAR(d.getLength(), 1000.0, 0.01);
  EXPECT_GE(d.getCapacity(), 2u * 1000u + 274u);
}

TEST(RubberDelay, SincReadsBandLimitedSignalsBetweenSamples) {
  // A slow sine read at a fractional offset matches the sine at that offset.
  struct Case {
    const char* name;
    double a;
  };
  const Case cases[] = {
      {"quarter", 0.25}, {"half", 0.5}, {"minus third", -1.0 / 3.0}, {"tiny", 1e-9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RubberDelay d;
    const double f = 0.01;
    const int frames = 200;
    for (int n = 0; n < frames; ++n) d.bypassSample(std::sin(2.0 * kPi * f * n));
    // History offset j holds the sample pushed at frames - 1 - j; the read at j + a
    // is the sine at that time minus a.
    const unsigned j = 64;
    const double t = frames - 1 - static_cast<double>(j) - c.a;
    // The untapered 128-tap window leaves a gain error below 1e-3 between samples.
    EXPECT_NEAR(d.interpolateSample(j, c.a), std::sin(2.0 * kPi * f * t), 1e-3);
  }
}

TEST(RubberDelay, FractionBelowThresholdReturnsTheCentreSample) {
  RubberDelay d;
  for (int n = 0; n < 200; ++n) d.bypassSample(n % 3 == 0 ? 1.0 : -0.5);
  for (unsigned j : {64u, 70u}) {
    const double centre = d.interpolateSample(j, 0.0);
    EXPECT_EQ(d.interpolateSample(j, 9e-9), centre);
    EXPECT_EQ(d.interpolateSample(j, -9e-9), centre);
  }
}

// Regression: the 32-bit runtime's new aligned to 8 bytes only, while the compiler took 16
// for granted, so plain new's blocks broke the alignment promised to the types it serves.
TEST(HeapAlignment, PlainNewKeepsTheDefaultNewAlignment) {
  std::vector<void*> blocks;
  for (std::size_t size = 1; size <= 256; ++size) blocks.push_back(::operator new(size));
  std::size_t misaligned = 0;
  for (void* p : blocks) {
    misaligned += reinterpret_cast<std::uintptr_t>(p) % __STDCPP_DEFAULT_NEW_ALIGNMENT__ != 0;
    ::operator delete(p);
  }
  EXPECT_EQ(misaligned, 0u);
}

// Regression: a delay on the heap (as in a plug-in instance) lay off its tables' 16-byte
// alignment in the 32-bit build and faulted on its first read between samples.
TEST(RubberDelay, DelaysOnTheHeapKeepTheirAlignment) {
  std::vector<std::unique_ptr<RubberDelay>> delays;
  std::vector<std::unique_ptr<char[]>> between; // shifts the heap's next free block
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    between.push_back(std::make_unique<char[]>(static_cast<std::size_t>(8 + 8 * k)));
    delays.push_back(std::make_unique<RubberDelay>());
    RubberDelay& d = *delays.back();
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(&d) % alignof(RubberDelay), 0u);
    for (int n = 0; n < 200; ++n) d.bypassSample(std::sin(2.0 * kPi * 0.01 * n));
    EXPECT_NEAR(d.interpolateSample(64, 0.25), std::sin(2.0 * kPi * 0.01 * (200 - 1 - 64 - 0.25)),
                1e-3);
  }
}

TEST(RubberDelay, FastSinFollowsTheSine) {
  // Also negative arguments beyond -pi/2 (regression: those came out with the wrong sign).
  struct Case {
    const char* name;
    double from;
    double to;
  };
  const Case cases[] = {{"reader range", -kPi / 2.0, kPi / 2.0},
                        {"one cycle", 0.0, 2.0 * kPi},
                        {"negative cycles", -12.0, 0.0},
                        {"positive cycles", 0.0, 12.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double worst = 0.0;
    for (int k = 0; k <= 1000; ++k) {
      const double x = c.from + (c.to - c.from) * k / 1000.0;
      worst = std::max(worst, std::fabs(RubberDelay::fast_sin(x) - std::sin(x)));
    }
    EXPECT_LT(worst, 1e-7);
  }
}

TEST(Modulator, ShapesOverOneCycle) {
  Modulator m;
  m.setModulation(Modulator::Triangle, 0.01);
  EXPECT_EQ(m.getPeriod(), 100u);
  struct Case {
    const char* name;
    int shape;
    unsigned count;
    double expected;
  };
  const Case cases[] = {
      {"triangle start", Modulator::Triangle, 0, -1.0},
      {"triangle top", Modulator::Triangle, 50, 1.0},
      {"triangle falling", Modulator::Triangle, 75, 0.0},
      {"triangle end", Modulator::Triangle, 100, -1.0},
      {"square low start", Modulator::Square, 0, -1.0},
      {"square low end", Modulator::Square, 49, -1.0},
      {"square high start", Modulator::Square, 50, 1.0},
      {"square high end", Modulator::Square, 100, 1.0},
      {"saw start", Modulator::Sawtooth, 0, -1.0},
      {"saw mid", Modulator::Sawtooth, 50, 0.0},
      {"sine quarter", Modulator::Sine, 25, 1.0},
      {"off", Modulator::Off, 30, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Modulator probe;
    probe.setModulation(c.shape, 0.01);
    // Drive the count to the wanted position and read the raw value there, then
    // compare against the unsmoothed shape after one getY (which advances the count).
    for (unsigned n = 0; n < c.count; ++n) probe.getY();
    EXPECT_EQ(probe.getCount(), c.count);
    EXPECT_NEAR(probe.rawValue(c.count / 100.0), c.expected, 1e-4);
  }
}

TEST(Modulator, CycleLastsPeriodPlusOneSamplesAndIsSmoothed) {
  Modulator m;
  m.setModulation(Modulator::Square, 0.01);
  // The smoother is LPBessel2(0.1): run it alongside on the raw square.
  LPBessel2 reference(0.1);
  for (int n = 0; n < 505; ++n) {
    const int inCycle = n % 101;
    const double raw = inCycle < 50 ? -1.0 : 1.0;
    EXPECT_NEAR(m.getY(), reference.processSample(raw), 1e-12) << "n=" << n;
  }
}

TEST(Modulator, OffLeavesStateAlone) {
  Modulator m;
  m.setModulation(Modulator::Sine, 0.01);
  for (int n = 0; n < 10; ++n) m.getY();
  m.setModulation(Modulator::Off, 0.01);
  const Filter2 before = m.getSmoother();
  EXPECT_EQ(m.getY1(), 0.0);
  EXPECT_EQ(m.getCount(), 10u);
  EXPECT_EQ(m.getSmoother().y1, before.y1);
  EXPECT_EQ(m.getSmoother().x1, before.x1);
  m.reset();
  EXPECT_EQ(m.getCount(), 0u);
  EXPECT_EQ(m.getSmoother().y1, 0.0);
}

TEST(Modulator, GetY1MapsToTheUnitRange) {
  Modulator a;
  Modulator b;
  a.setModulation(Modulator::Sine, 0.02);
  b.setModulation(Modulator::Sine, 0.02);
  for (int n = 0; n < 200; ++n) EXPECT_NEAR(a.getY1(), (b.getY() + 1.0) / 2.0, 1e-15);
}

// A slower speed once took the fast design's slope into the slow smoother, whose output
// then swung far outside -1..1 (and the engine's distance with it).
TEST(Modulator, NewSpeedContinuesFromTheOutputWithinTheShape) {
  struct Case {
    const char* name;
    int shape;
    double fromSpeed;
    double toSpeed;
    int runBefore;
  };
  const Case cases[] = {
      {"square 10 Hz to 0.1 Hz just after an edge", Modulator::Square, 10.0 / 44100, 0.1 / 44100,
       2205 + 12},
      {"sawtooth 10 Hz to 0.1 Hz after the drop", Modulator::Sawtooth, 10.0 / 44100, 0.1 / 44100,
       4411 + 5},
      {"square 0.1 Hz to 10 Hz", Modulator::Square, 0.1 / 44100, 10.0 / 44100, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Modulator m;
    m.setModulation(c.shape, c.fromSpeed);
    double last = 0.0;
    for (int n = 0; n < c.runBefore; ++n) last = m.getY();
    m.setModulation(c.shape, c.toSpeed);
    double first = m.getY();
    EXPECT_NEAR(first, last, 0.05); // no jump at the change
    double extreme = std::fabs(first);
    for (int n = 0; n < 100000; ++n) extreme = std::max(extreme, std::fabs(m.getY()));
    EXPECT_LE(extreme, 1.01); // the Bessel smoother overshoots a step by well under 1 %
  }
}

} // namespace
