/*
 * Computes the interpolator's taps once, as a truncated sinc normalised to unit sum, and hands out
 * the same array on every call.
 */
#include "QuarterBandPrototype.h"

#include <cmath>

namespace {

std::array<double, kQuarterBandTaps> makeQuarterBand() {
  constexpr double pi = 3.14159265358979323846;
  constexpr int centre = static_cast<int>(kQuarterBandTaps / 2);
  std::array<double, kQuarterBandTaps> h{};
  double sum = 0.0;
  for (int k = 0; k < static_cast<int>(kQuarterBandTaps); ++k) {
    const int offset = k - centre;
    double v;
    if (offset == 0)
      v = 1.0;
    else if (offset % 4 == 0)
      v = 0.0; // the sinc's zero crossings, exact rather than sin(n*pi) rounding
    else {
      // Two taps from the centre, x is pi/2 and v about 0.637, so the unscaled tap is about 0.159.
      const double x = pi * offset / 4.0;
      v = std::sin(x) / x;
    }
    h[static_cast<size_t>(k)] = v / 4.0;
    sum += h[static_cast<size_t>(k)];
  }
  // Cutting the sinc off leaves a sum slightly away from 1; dividing by it gives unity gain at DC.
  const double scale = 1.0 / sum;
  for (double& v : h) v *= scale;
  return h;
}

} // namespace

const std::array<double, kQuarterBandTaps>& quarterBandPrototype() {
  static const std::array<double, kQuarterBandTaps> taps = makeQuarterBand();
  return taps;
}
