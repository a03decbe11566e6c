// Signals and analytic responses for the channel-strip tests. The responses are written
// from the filter formulas themselves (transfer functions evaluated on the unit circle),
// not from the code under test.
#pragma once

#include "MathConstants.h"
#include "Noise.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stripstest {

using mathconstants::kPi;
using cplx = std::complex<double>;

inline std::vector<double> sine(size_t frames, double hz, double rate, double amplitude) {
  std::vector<double> x(frames);
  for (size_t n = 0; n < frames; ++n)
    x[n] = amplitude * std::sin(2.0 * kPi * hz * static_cast<double>(n) / rate);
  return x;
}

// Deterministic broadband noise in -amplitude..amplitude.
inline std::vector<double> noise(size_t frames, double amplitude, uint32_t seed = 12345u) {
  return testsupport::noise(1, frames, amplitude, seed)[0];
}

// The complex amplitude C of the component Re(C e^{j w n}) of x, n counted from 0 of the
// whole signal, estimated over [start, start + length) (a whole number of periods).
inline cplx phasor(const std::vector<double>& x, size_t start, size_t length, double hz,
                   double rate) {
  cplx sum(0.0, 0.0);
  const double w = 2.0 * kPi * hz / rate;
  for (size_t n = start; n < start + length; ++n)
    sum += x[n] * std::exp(cplx(0.0, -w * static_cast<double>(n)));
  return sum * (2.0 / static_cast<double>(length));
}

inline cplx zInv(double hz, double rate) { return std::exp(cplx(0.0, -2.0 * kPi * hz / rate)); }

// First-order Butterworth low-pass by the bilinear transform, corner fc (normalised):
// H = K (1 + z^-1) / ((1 + K) - (1 - K) z^-1), K = tan(pi fc).
inline cplx lowPassResponse(double fc, double hz, double rate) {
  const double k = std::tan(kPi * fc);
  const cplx z1 = zInv(hz, rate);
  return k * (1.0 + z1) / ((1.0 + k) - (1.0 - k) * z1);
}

// Its complement: H = (1 - z^-1) / ((1 + K) - (1 - K) z^-1).
inline cplx highPassResponse(double fc, double hz, double rate) {
  const double k = std::tan(kPi * fc);
  const cplx z1 = zInv(hz, rate);
  return (1.0 - z1) / ((1.0 + k) - (1.0 - k) * z1);
}

// The constant-peak band-pass of the strips' EQ, centre fc (normalised), width q:
// H = (alpha/d)(1 - z^-2) / (1 - (2 cos w0 / d) z^-1 - ((alpha - 1)/d) z^-2).
inline cplx bandPassResponse(double fc, double q, double hz, double rate) {
  const double w0 = 2.0 * kPi * fc;
  const double s = std::sin(w0);
  const double alpha = s * std::sinh(std::log(2.0) / 2.0 / q * w0 / s);
  const double d = 1.0 + alpha;
  const cplx z1 = zInv(hz, rate);
  return (alpha / d) * (1.0 - z1 * z1) /
         (1.0 - (2.0 * std::cos(w0) / d) * z1 - ((alpha - 1.0) / d) * z1 * z1);
}

// Reference of the strips' generator: state * 214013 + 2531011 mod 2^32, draw = bits 16..30.
struct ReferenceLcg {
  uint64_t state;
  int draw() {
    state = (state * 214013u + 2531011u) % 4294967296ull;
    return static_cast<int>((state >> 16) & 0x7fff);
  }
  double uniform() { return draw() / 32767.0; }
};

inline double maxAbs(const std::vector<double>& x, size_t start = 0) {
  double m = 0.0;
  for (size_t n = start; n < x.size(); ++n) m = std::fmax(m, std::fabs(x[n]));
  return m;
}

inline double rms(const std::vector<double>& x, size_t start, size_t length) {
  double s = 0.0;
  for (size_t n = start; n < start + length; ++n) s += x[n] * x[n];
  return std::sqrt(s / static_cast<double>(length));
}

} // namespace stripstest
