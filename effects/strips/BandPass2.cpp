/*
 * Computes the band-pass coefficients, leaving early when no usable section exists.
 */
#include "BandPass2.h"

#include "MathConstants.h"

#include <cmath>

namespace {
using mathconstants::kPi;
constexpr double kLn2 = 0.69314718055994530942;
} // namespace

BandPass2::BandPass2(double f, double q) {
  a0 = 1.0;
  // The negated test also catches NaN.
  if (!(f > 0.0 && f < 0.5 && q > 0.0)) return;
  const double w = 2.0 * kPi * f;
  const double s = std::sin(w);
  // For f = 0.25 and q = 1, w/s is pi/2, so alpha is about 0.572 and b0 about 0.364.
  const double alpha = s * std::sinh(kLn2 / 2.0 / q * w / s);
  const double d = 1.0 + alpha;
  const double nb0 = alpha / d;
  const double nc1 = 2.0 * std::cos(w) / d;
  const double nc2 = (alpha - 1.0) / d;
  // Near half the rate s approaches 0 and sinh can overflow.
  if (!std::isfinite(nb0) || !std::isfinite(nc1) || !std::isfinite(nc2)) return;
  b0 = nb0;
  b1 = 0.0;
  b2 = -nb0;
  c1 = nc1;
  c2 = nc2;
}
