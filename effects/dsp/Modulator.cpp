#include "Modulator.h"

#include "MathConstants.h"

#include "RubberDelay.h"

#include <cmath>

namespace {
using mathconstants::kPi;
// Longest cycle kept, in samples; slower speeds (including 0) use it.
constexpr double kMaxPeriod = 4294967295.0;
} // namespace

Modulator::Modulator() { smoother_.setCoefficients(LPBessel2(0.1)); }

void Modulator::setModulation(int newShape, double speed) {
  shape_ = newShape;
  const double period = std::floor(1.0 / speed + 0.5);
  P_ = period >= 0.0 && period < kMaxPeriod ? static_cast<unsigned>(period)
                                            : static_cast<unsigned>(kMaxPeriod);
  const Filter2 design = LPBessel2(10.0 * speed);
  if (design.b0 != smoother_.b0 || design.b1 != smoother_.b1 || design.b2 != smoother_.b2 ||
      design.c1 != smoother_.c1 || design.c2 != smoother_.c2) {
    // A new speed: the smoother goes on from where its output is, at rest. The slope
    // of a fast design taken into a slow one would swing its output far outside -1..1.
    const double y = smoother_.y1;
    smoother_.x1 = smoother_.x2 = smoother_.y1 = smoother_.y2 = y;
  }
  smoother_.setCoefficients(design);
}

void Modulator::reset() {
  count_ = 0;
  smoother_.reset(false);
}

double Modulator::rawValue(double phase) const {
  const unsigned half = P_ / 2;
  switch (shape_) {
    case Sine: return RubberDelay::fast_sin(2.0 * kPi * phase);
    case Triangle: return count_ < half ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Sawtooth: return 2.0 * phase - 1.0;
    case Square: return count_ < half ? -1.0 : 1.0;
    default: return 0.0;
  }
}
