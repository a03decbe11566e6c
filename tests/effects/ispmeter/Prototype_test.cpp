/*
 * Checks the 1025-tap prototype from three sides: against printed values, by its structure
 * (symmetry, exact zeros, unit sum), and against the sinc formula evaluated afresh. The scale is
 * read from the centre tap, since sinc(0) = 1 makes that tap s / 4.
 */
#include "QuarterBandPrototype.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(QuarterBandPrototype, MatchesPrintedTaps) {
  const auto& h = quarterBandPrototype();
  struct Case {
    const char* name;
    size_t index;
    double expected;
  };
  const Case cases[] = {
      {"centre", 512, 0.2503757876682352},   {"tap 1", 1, -0.00044112995461528115},
      {"tap 2", 2, -0.0006250752037321796},  {"tap 3", 3, -0.0004428632746726743},
      {"tap 513", 513, 0.2254174068083993},  {"tap 514", 514, 0.1593941769517058},
      {"tap 515", 515, 0.07513913560279978},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(h[c.index], c.expected, 1e-15);
  }
  // The scale s of the printed rule: centre = s / 4.
  EXPECT_NEAR(4.0 * h[512], 1.0015031506729408, 1e-14);
}

TEST(QuarterBandPrototype, IsSymmetricWithExactZerosAndUnitSum) {
  const auto& h = quarterBandPrototype();
  ASSERT_EQ(h.size(), 1025u);
  double sum = 0.0;
  for (size_t k = 0; k < h.size(); ++k) {
    sum += h[k];
    EXPECT_EQ(h[k], h[1024 - k]) << "tap " << k;
    const long offset = static_cast<long>(k) - 512;
    // Four taps are one whole step of the sinc's argument, so taps such as 508 and 516 fall on its
    // zeros. They must be exactly 0.0, not a tiny rounding residue.
    if (offset != 0 && offset % 4 == 0) {
      EXPECT_EQ(h[k], 0.0) << "tap " << k;
    }
  }
  EXPECT_EQ(h[0], 0.0);
  EXPECT_NEAR(sum, 1.0, 1e-14);
}

TEST(QuarterBandPrototype, FollowsTheSincRule) {
  // Independent evaluation of s * sinc((k - 512) / 4) / 4.
  const double pi = std::acos(-1.0);
  const auto& h = quarterBandPrototype();
  const double s = 4.0 * h[512];
  // The centre is left out because the formula would give 0 / 0 there. Taps 100 and 700 lie on
  // zeros of the sinc, at x = -103 and 47.
  for (size_t k : {5u, 100u, 511u, 700u, 1023u}) {
    const double x = (static_cast<double>(k) - 512.0) / 4.0;
    const double sinc = std::sin(pi * x) / (pi * x);
    EXPECT_NEAR(h[k], s * sinc / 4.0, 1e-15) << "tap " << k;
  }
}

} // namespace
