/*
 * Computes four low-pass sections that share one corner and differ only in damping.
 */
#include "ButterworthLP8.h"

#include <cmath>

ButterworthLP8::ButterworthLP8() {
  constexpr double pi = 3.14159265358979323846;
  const double k = std::tan(0.10278898463464103); // tan(pi * 0.03271875)
  const double k2 = k * k;
  for (int j = 0; j < 4; ++j) {
    // The angles pi/16, 3pi/16, 5pi/16 and 7pi/16 give each section its own Butterworth pole pair.
    const double e = std::cos((2 * j + 1) * pi / 16.0);
    const double n = 1.0 / (k2 + 2.0 * e * k + 1.0);
    Filter2& s = sections_[j];
    s.b0 = k2 * n;
    s.b1 = 2.0 * k2 * n;
    s.b2 = k2 * n;
    s.a0 = 1.0;
    s.c1 = 2.0 * (1.0 - k2) * n;
    s.c2 = -(1.0 - 2.0 * e * k + k2) * n;
  }
}
