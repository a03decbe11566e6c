/*
 * Derives a high-shelf section's coefficients once, in the constructor, all divided by n and with
 * the feedback terms c1 and c2 signed to be added.
 */
#include "HSFilter2.h"

#include "MathConstants.h"

#include <cmath>

namespace {
using mathconstants::kPi;
}

HSFilter2::HSFilter2(double f, double q, double g) {
  const double w = 2.0 * kPi * f;
  const double cw = std::cos(w);
  // The gain at Nyquist comes out as a squared, hence the root; DC stays at 1.
  const double a = std::sqrt(g);
  const double beta = std::sqrt(a) * std::sin(w) / q;
  const double n = (a + 1.0) - (a - 1.0) * cw + beta;
  b0 = a * ((a + 1.0) + (a - 1.0) * cw + beta) / n;
  b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cw) / n;
  b2 = a * ((a + 1.0) + (a - 1.0) * cw - beta) / n;
  c1 = -2.0 * ((a - 1.0) - (a + 1.0) * cw) / n;
  c2 = (beta - ((a + 1.0) - (a - 1.0) * cw)) / n;
}
