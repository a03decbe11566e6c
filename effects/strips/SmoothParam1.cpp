#include "SmoothParam1.h"

#include <cmath>

void SmoothParam1::setSmoothing(double seconds) {
  smoothing = seconds;
  refresh();
}

void SmoothParam1::setSampleRate(double rate) {
  sampleRate = rate;
  refresh();
}

void SmoothParam1::refresh() {
  const double n = std::ceil(smoothing * sampleRate);
  // At least one step, so the increment stays finite.
  steps = n >= 1.0 && n < 4294967295.0 ? static_cast<uint32_t>(n) : 1u;
  increment = 1.0 / steps;
}

void SmoothParam1::setNewValue(double value) {
  if (value == target) return;
  target = value;
  const double slope = active ? c1 + 2.0 * c2 * t + 3.0 * c3 * t * t : 0.0;
  c0 = current;
  c1 = slope;
  c2 = -2.0 * slope - 3.0 * current + 3.0 * value;
  c3 = 2.0 * current + slope - 2.0 * value;
  active = true;
  t = 0.0;
  count = 0;
}

void SmoothParam1::reset() {
  active = false;
  t = 0.0;
  count = 0;
  c0 = c1 = c2 = c3 = 0.0;
  current = target;
}
