#pragma once

#include <cmath>

// The largest absolute value over t in [0, 1] of the cubic P(t) = f t^3 + h t^2 + g t + d
// through four equally spaced sub-samples at t = 0, 1/4, 1/2 and 3/4: the candidates are
// both ends and the roots of P' strictly inside the period (the vertex when P is a
// parabola).
inline double cubicPeak(double y0, double y1, double y2, double y3) {
  const double d = y0;
  const double g = -(22.0 / 3.0) * y0 + 12.0 * y1 - 6.0 * y2 + (4.0 / 3.0) * y3;
  const double h = 16.0 * y0 - 40.0 * y1 + 32.0 * y2 - 8.0 * y3;
  const double f = -(32.0 / 3.0) * y0 + 32.0 * y1 - 32.0 * y2 + (32.0 / 3.0) * y3;

  double best = std::abs(y0);
  const double end = std::abs(f + h + g + d);
  if (end > best) best = end;

  auto consider = [&](double t) {
    if (t > 0.0 && t < 1.0) {
      const double v = std::abs(((f * t + h) * t + g) * t + d);
      if (v > best) best = v;
    }
  };
  if (f != 0.0) {
    const double disc = h * h - 3.0 * f * g;
    if (disc > 0.0) {
      const double root = std::sqrt(disc);
      consider((-2.0 * h + 2.0 * root) / (6.0 * f));
      consider((-2.0 * h - 2.0 * root) / (6.0 * f));
    } else if (disc == 0.0) {
      consider(-h / (3.0 * f));
    }
  } else if (h != 0.0) {
    consider(-g / (2.0 * h)); // a parabola: its vertex, which the cubic's root formula cannot give
  }
  return best;
}
