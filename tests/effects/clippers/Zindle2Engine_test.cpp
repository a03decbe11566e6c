/*
 * Pins down the coefficient table of zindle2: where each section starts, selected values in it,
 * and the shape of the three reduction windows. Code that indexes the table by fixed offsets
 * relies on this layout staying put.
 */
#include "Zindle2Coefficients.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Zindle2Coefficients, TableLayout) {
  const auto& t = zindle2::coefficients();
  // 1025 interpolator taps, a zero, 1141 decimator taps and another zero fill 2168 entries. The
  // remaining 1792 equal the three window lengths, 256 + 512 + 1024.
  ASSERT_EQ(t.size(), 3960u);
  struct Case {
    const char* name;
    size_t index;
    double expected;
    double tolerance;
  };
  const Case cases[] = {
      {"interpolator centre", 512, 0.2503757876682352, 1e-15},
      {"interpolator first tap", 0, 0.0, 0.0},
      {"gap after the interpolator", 1025, 0.0, 0.0},
      {"decimator centre", 1026 + 570, 0.2398759749628974, 1e-14},
      {"decimator first tap", 1026, 7.591330618410162e-11, 1e-19},
      {"decimator last tap", 2166, 7.591330618410162e-11, 1e-19},
      {"gap after the decimator", 2167, 0.0, 0.0},
      {"A[0]", 2168, 0.0004517039264753907, 1e-17},
      {"A[1]", 2169, 0.0018057277163891251, 1e-17},
      {"A[10]", 2178, 0.053357712760303225, 1e-16},
      {"A[50]", 2218, 0.7166126217516275, 1e-15},
      {"A[100]", 2268, 0.9988148131554537, 1e-15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(t[c.index], c.expected, c.tolerance + 1e-12 * std::fabs(c.expected));
  }
  double sumUp = 0.0, sumDown = 0.0;
  for (size_t i = 0; i < 1025; ++i) sumUp += t[i];
  for (size_t i = 1026; i < 2167; ++i) sumDown += t[i];
  EXPECT_NEAR(sumUp, 1.0, 1e-14);
  EXPECT_NEAR(sumDown, 1.0, 1e-14);
}

TEST(Zindle2Coefficients, WindowsAreOneBellAtThreeResolutions) {
  struct Case {
    const char* name;
    int shape;
    size_t d;
  };
  const Case cases[] = {{"A", 0, 32}, {"B", 1, 64}, {"C", 2, 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(zindle2::windowHalfLength(c.shape), c.d);
    const double* w = zindle2::reductionWindow(c.shape);
    const size_t n = 8 * c.d;
    // For A, with d = 32, the peak is entry 127 and the closing zero is entry 255. That zero lies
    // outside the symmetry, which pairs entry k with 254 - k.
    EXPECT_EQ(w[4 * c.d - 1], 1.0);
    EXPECT_EQ(w[n - 1], 0.0);
    for (size_t k = 0; k + 1 < n; ++k) {
      ASSERT_EQ(w[k], w[n - 2 - k]) << "entry " << k;
      ASSERT_GE(w[k], 0.0);
      ASSERT_LE(w[k], 1.0);
    }
    for (size_t k = 0; k + 1 < 4 * c.d; ++k) ASSERT_LT(w[k], w[k + 1]) << "rising at " << k;
    if (c.shape > 0) {
      const double* coarser = zindle2::reductionWindow(c.shape - 1);
      // Each window holds the next coarser one at its odd entries: B's peak at 255 is A's at 127,
      // as 2 * 127 + 1 = 255.
      for (size_t k = 0; k < n / 2; ++k) ASSERT_EQ(w[2 * k + 1], coarser[k]) << "entry " << k;
    }
  }
}

} // namespace
