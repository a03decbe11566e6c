/*
 * Sets the low-pass coefficients once, in the constructor.
 */
#include "LPBessel2.h"

#include "MathConstants.h"

#include <cmath>

namespace {
using mathconstants::kPi;
}

LPBessel2::LPBessel2(double f) {
  const double w = 2.0 * kPi * f;
  const double cw = std::cos(w);
  const double sw = std::sin(w);
  const double d = 4.0 - 2.0 * cw + 3.0 * sw;
  const double g = 3.0 * (1.0 - cw) / d;
  // The sum b0 + b1 + b2 = 4g equals 1 - c1 - c2, which makes the DC gain 1.
  b0 = g;
  b1 = 2.0 * g;
  b2 = g;
  c1 = (8.0 * cw - 4.0) / d;
  c2 = (3.0 * sw + 2.0 * cw - 4.0) / d;
}
