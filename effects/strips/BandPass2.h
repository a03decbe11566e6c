#pragma once

#include "Filter2.h"

// Band-pass design of constant peak gain 1 at the normalised centre frequency f (cycles
// per sample) with width q (1/q octaves): w = 2 pi f, s = sin w,
// alpha = s * sinh((ln 2 / 2) / q * w / s), d = 1 + alpha;
// b0 = alpha/d, b1 = 0, b2 = -alpha/d, c1 = 2 cos(w)/d, c2 = (alpha - 1)/d.
// A centre at or beyond half the sample rate (or one whose coefficients overflow) has no
// meaning; the design then yields a silent section (all coefficients zero).
class BandPass2 : public Filter2 {
public:
  BandPass2(double f, double q);
};
