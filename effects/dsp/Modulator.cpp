#include "Modulator.h"

#include "MathConstants.h"

#include "RubberDelay.h"

#include <cmath>

namespace {
using mathconstants::kPi;
// Longest cycle kept, in samples; slower speeds (including 0) use it.
constexpr double kMaxPeriod = 4294967295.0;
} // namespace

Modulator::Modulator() { smoother.setCoefficients(LPBessel2(0.1)); }

void Modulator::setModulation(int newShape, double speed) {
  shape = newShape;
  const double period = std::floor(1.0 / speed + 0.5);
  P = period >= 0.0 && period < kMaxPeriod ? static_cast<unsigned>(period)
                                           : static_cast<unsigned>(kMaxPeriod);
  const Filter2 design = LPBessel2(10.0 * speed);
  if (design.b0 != smoother.b0 || design.b1 != smoother.b1 || design.b2 != smoother.b2 ||
      design.c1 != smoother.c1 || design.c2 != smoother.c2) {
    // A new speed: the smoother goes on from where its output is, at rest. The slope
    // of a fast design taken into a slow one would swing its output far outside -1..1.
    const double y = smoother.y1;
    smoother.x1 = smoother.x2 = smoother.y1 = smoother.y2 = y;
  }
  smoother.setCoefficients(design);
}

void Modulator::reset() {
  count = 0;
  smoother.reset(false);
}

double Modulator::rawValue(double phase) const {
  const unsigned half = P / 2;
  switch (shape) {
    case Sine: return RubberDelay::fast_sin(2.0 * kPi * phase);
    case Triangle: return count < half ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Sawtooth: return 2.0 * phase - 1.0;
    case Square: return count < half ? -1.0 : 1.0;
    default: return 0.0;
  }
}
