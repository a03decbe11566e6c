/*
 * Checks the filter tables behind the oversampling twice over: tap by tap against printed values,
 * and as filters by their frequency response. The prototypes array feeds the first two tests,
 * while the response tests also take in the quarter-band gain filter. Frequencies are fractions of
 * the base rate, with the filters running at four times that rate.
 */
#include "QuarterBandPrototype.h"
#include "Response.h"
#include "SignalPrototypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Prototype {
  const char* name;
  const double* taps;
  size_t count;
  size_t expectedCount;
  double centre;
  double first;
  double second;
};

Prototype prototypes[] = {
    {"signal up-sampler", signalUpPrototype().data(), signalUpPrototype().size(), 685,
     0.2450394565132255, -5.570111072447014e-11, -1.482547108980244e-10},
    {"signal down-sampler", signalDownPrototype().data(), signalDownPrototype().size(), 1141,
     0.2398759749628974, 7.591330618410162e-11, 1.315100930944295e-10},
};

TEST(SignalPrototypes, MatchPrintedTaps) {
  for (const Prototype& p : prototypes) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(p.count, p.expectedCount);
    EXPECT_NEAR(p.taps[p.count / 2], p.centre, 1e-14);
    // The end taps are around 1e-10, so the tolerance scales with the tap: about 5.6e-20 for the
    // up-sampler's first one. The centre tap's 1e-14 would be far too coarse to confirm their
    // digits.
    EXPECT_NEAR(p.taps[0], p.first, std::fabs(p.first) * 1e-9);
    EXPECT_NEAR(p.taps[1], p.second, std::fabs(p.second) * 1e-9);
  }
}

TEST(SignalPrototypes, AreSymmetricWithUnitSum) {
  for (const Prototype& p : prototypes) {
    SCOPED_TRACE(p.name);
    double sum = 0.0;
    for (size_t k = 0; k < p.count; ++k) {
      sum += p.taps[k];
      // Equality is exact, bit for bit. responseDb depends on this symmetry, because it sums
      // cosines about the middle and has no sine part.
      ASSERT_EQ(p.taps[k], p.taps[p.count - 1 - k]) << "tap " << k;
    }
    EXPECT_NEAR(sum, 1.0, 1e-14);
  }
}

TEST(SignalPrototypes, MeetTheirResponse) {
  struct Case {
    const char* name;
    const double* taps;
    size_t count;
    double fraction;
    double expectedDb;
    double toleranceDb;
  };
  const double* up = signalUpPrototype().data();
  const double* down = signalDownPrototype().data();
  const double* gain = quarterBandPrototype().data();
  const Case cases[] = {
      {"up: DC", up, 685, 0.0, 0.0, 1e-9},
      {"up: flat at 0.3 fs", up, 685, 0.3, 0.0, 0.001},
      {"up: flat at 0.46 fs", up, 685, 0.46, 0.0, 0.001},
      {"up: 0.48 fs", up, 685, 0.48, -0.94, 0.02},
      {"up: 0.5 fs", up, 685, 0.5, -19.5, 0.1},
      {"down: flat at 0.3 fs", down, 1141, 0.3, 0.0, 0.001},
      {"down: flat at 0.46 fs", down, 1141, 0.46, 0.0, 0.001},
      {"down: 0.48 fs", down, 1141, 0.48, -6.4, 0.05},
      {"gain: within 0.2 dB at 0.25 fs", gain, 1025, 0.25, 0.0, 0.2},
      {"gain: 0.5 fs", gain, 1025, 0.5, -6.01, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fraction of 0.5 is evaluated at 0.5 / 4 = 0.125 cycles per tap. At 0 the response is the
    // plain sum of the taps, so a unit sum gives 0 dB.
    EXPECT_NEAR(responseDb(c.taps, c.count, c.fraction), c.expectedDb, c.toleranceDb);
  }
}

TEST(SignalPrototypes, MeetTheirStopBands) {
  struct Case {
    const char* name;
    const double* taps;
    size_t count;
    double from;
    double limitDb;
  };
  const Case cases[] = {
      {"up from 0.52 fs", signalUpPrototype().data(), 685, 0.52, -100.0},
      {"down from 0.5 fs", signalDownPrototype().data(), 1141, 0.5, -170.0},
      {"gain from 0.52 fs", quarterBandPrototype().data(), 1025, 0.52, -34.6},
      {"gain from 0.6 fs", quarterBandPrototype().data(), 1025, 0.6, -48.8},
      {"gain from 0.8 fs", quarterBandPrototype().data(), 1025, 0.8, -59.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 2.0 is half of the four-times rate, the highest frequency there is to check. The scan moves
    // in steps of 0.0005, so a narrow peak between two steps would not be seen.
    EXPECT_LT(maxResponseDb(c.taps, c.count, c.from, 2.0), c.limitDb);
  }
}

} // namespace
