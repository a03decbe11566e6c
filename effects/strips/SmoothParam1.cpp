/*
 * Plans the cubic moves that applySmoothing steps through.
 */
#include "SmoothParam1.h"

#include <cmath>

void SmoothParam1::setSmoothing(double seconds) {
  smoothing_ = seconds;
  refresh();
}

void SmoothParam1::setSampleRate(double rate) {
  sampleRate_ = rate;
  refresh();
}

void SmoothParam1::refresh() {
  // One second at 44100 Hz gives 44100 steps; NaN, zero or oversized results fall back to one.
  const double n = std::ceil(smoothing_ * sampleRate_);
  // At least one step, so the increment stays finite.
  steps_ = n >= 1.0 && n < 4294967295.0 ? static_cast<uint32_t>(n) : 1u;
  increment_ = 1.0 / steps_;
}

void SmoothParam1::setNewValue(double value) {
  if (value == target_) return;
  target_ = value;
  // Derivative of the running cubic at t_, or 0 at rest.
  const double slope = active_ ? c1_ + 2.0 * c2_ * t_ + 3.0 * c3_ * t_ * t_ : 0.0;
  c0_ = current_;
  c1_ = slope;
  // Chosen so the cubic starts at current_ with this slope and reaches value at t = 1 with slope
  // 0; from rest, 0 to 1 gives 3t^2 - 2t^3.
  c2_ = -2.0 * slope - 3.0 * current_ + 3.0 * value;
  c3_ = 2.0 * current_ + slope - 2.0 * value;
  active_ = true;
  t_ = 0.0;
  count_ = 0;
}

void SmoothParam1::reset() {
  active_ = false;
  t_ = 0.0;
  count_ = 0;
  c0_ = c1_ = c2_ = c3_ = 0.0;
  current_ = target_;
}
