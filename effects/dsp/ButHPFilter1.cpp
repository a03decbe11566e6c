/*
 * Derives the high-pass coefficients once, at construction.
 */
#include "ButHPFilter1.h"

#include "MathConstants.h"

#include <cmath>

namespace {
using mathconstants::kPi;
}

ButHPFilter1::ButHPFilter1(double f) {
  const double k = std::tan(kPi * f);
  a0 = 1.0 / (1.0 + k);
  // Opposite weights cancel a constant input.
  a1 = -a0;
  b1 = (1.0 - k) / (1.0 + k);
}
