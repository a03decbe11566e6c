/*
 * Computes the coefficients of a second-order high-pass and the quality that moves its cascaded
 * cutoff while the design frequency stays fixed.
 */
#include "HPFilter2.h"

#include <cmath>

HPFilter2::HPFilter2(double x, double q) {
  const double w = 6.283185307179586 * x;
  const double cw = std::cos(w);
  const double alpha = std::sin(w) / (2.0 * q);
  const double n = 1.0 + alpha;
  b0 = (1.0 + cw) / 2.0 / n;
  b2 = b0;
  // Equals -2 b0, so the three b terms sum to 0 and a constant input dies out.
  b1 = -(1.0 + cw) / n;
  a0 = 1.0;
  c1 = 2.0 * cw / n;
  c2 = -(1.0 - alpha) / n;
}

double HPFilter2::cascadeQuality(double fcHz) {
  const double f2 = fcHz * fcHz;
  double radicand =
      1.873733445464774e19 * f2 * f2 + 1.1178007134673595e23 * f2 - 6.905339660024878e25;
  // Below about 23.76 Hz the radicand turns negative; hold the quality there instead.
  if (!(radicand > 1e20)) radicand = 1e20;
  // For 100 Hz the radicand is about 2.92e27 and the quality about 0.44.
  return fcHz / std::sqrt(radicand) * 236410735106.01834;
}
