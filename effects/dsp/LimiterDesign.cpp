/*
 * Turns corner frequencies into coefficients for a second-order smoother and first-order low- and
 * high-pass sections. The functions that return a filter limit their input and do the arithmetic;
 * the design and redesign functions copy that result into an existing filter. Of these,
 * designSmoother alone also clears the filter's state.
 */
#include "LimiterDesign.h"

#include <cmath>

namespace limiterdesign {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kMaxNormalised = 0.45;
// Below this the direct-form section cannot hold its DC gain in double precision.
constexpr double kMinNormalised = 4e-8;
constexpr double kMaxT = 3.141592653589793 * kMaxNormalised;

double limitNormalised(double x) {
  // The negated comparison also sends NaN to the minimum.
  if (!(x >= kMinNormalised)) return kMinNormalised;
  return x > kMaxNormalised ? kMaxNormalised : x;
}
} // namespace

double firstOrderT(double cornerHz, double sampleRate) {
  return (1.0 / sampleRate) * cornerHz * kTwoPi * 0.5;
}

Filter2 smoother(double x) {
  const double w = kTwoPi * limitNormalised(x);
  const double cs = std::cos(w);
  const double sn = std::sin(w);
  // At x = 4e-8, 1 - cos w is about 3e-14, so subtracting directly would leave two or three
  // digits.
  const double half = std::sin(0.5 * w);
  const double oneMinusCos = 2.0 * half * half; // 1 - cos w without cancellation
  const double d = 4.0 - 2.0 * cs + 3.0 * sn;
  Filter2 f;
  f.b0 = 3.0 * oneMinusCos / d;
  f.b2 = f.b0;
  f.b1 = 2.0 * f.b0;
  f.a0 = 1.0;
  f.c1 = -(4.0 - 8.0 * cs) / d;
  f.c2 = -(4.0 - 2.0 * cs - 3.0 * sn) / d;
  return f;
}

void designSmoother(Filter2& f, double x) {
  f.setCoefficients(smoother(x));
  f.reset(false);
}

void redesignSmoother(Filter2& f, double x) { f.setCoefficients(smoother(x)); }

Filter1 lowPass1(double t) {
  if (t > kMaxT) t = kMaxT;
  const double w = 2.0 * std::tan(0.5);
  // Moves a prototype with its corner at t = 0.5 to t; at t = 0.5, a is 0 and the prototype is
  // unchanged.
  const double a = std::sin(0.5 - t) / std::sin(0.5 + t);
  const double den = (a - 1.0) * w - 2.0 - 2.0 * a;
  Filter1 f;
  f.a0 = (a - 1.0) * w / den;
  f.a1 = f.a0;
  f.b1 = (w - a * w - 2.0 - 2.0 * a) / den;
  return f;
}

Filter1 highPass1(double t) {
  const Filter1 low = lowPass1(t);
  Filter1 f;
  // This is 1 minus the low-pass over the same denominator, so the pole b1 is shared.
  f.a0 = 1.0 - low.a0;
  f.a1 = -low.a0 - low.b1;
  f.b1 = low.b1;
  return f;
}

void designLowPass1(Filter1& f, double t) { f.setCoefficients(lowPass1(t)); }

void designHighPass1(Filter1& f, double t) { f.setCoefficients(highPass1(t)); }

} // namespace limiterdesign
