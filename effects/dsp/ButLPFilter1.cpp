/*
 * Derives the low-pass coefficients once, at construction.
 */
#include "ButLPFilter1.h"

#include "MathConstants.h"

#include <cmath>

namespace {
using mathconstants::kPi;
}

ButLPFilter1::ButLPFilter1(double f) {
  const double k = std::tan(kPi * f);
  a0 = k / (1.0 + k);
  // Equal weights cancel input alternating in sign each sample.
  a1 = a0;
  b1 = (1.0 - k) / (1.0 + k);
}
