#pragma once

#include <cmath>
#include <cstddef>

// Magnitude in dB of a symmetric FIR at a frequency given as a fraction of the base rate
// when the filter runs at four times that rate (direct evaluation of the cosine sum).
inline double responseDb(const double* taps, size_t count, double fractionOfBaseRate) {
  const double pi = std::acos(-1.0);
  const double f = fractionOfBaseRate / 4.0;
  const double middle = (static_cast<double>(count) - 1.0) / 2.0;
  double a = 0.0;
  for (size_t k = 0; k < count; ++k)
    a += taps[k] * std::cos(2.0 * pi * f * (static_cast<double>(k) - middle));
  return 20.0 * std::log10(std::fabs(a) + 1e-300);
}

// The largest response in dB from `from` to `to` (fractions of the base rate).
inline double maxResponseDb(const double* taps, size_t count, double from, double to) {
  double best = -1e9;
  for (double f = from; f <= to + 1e-12; f += 0.0005)
    best = std::fmax(best, responseDb(taps, count, f));
  return best;
}
