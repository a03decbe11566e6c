#pragma once

#include "Filter2.h"
#include "LPBessel2.h"

// Low-frequency oscillator: sine, triangle, sawtooth or square (shape 1..4, 0 off), one
// cycle of P + 1 samples, smoothed by a second-order low-pass at ten times its speed.
// getY gives the next value in -1..1, getY1 the same mapped to 0..1 (0 when off).
// Not thread-safe; processing thread only.
class Modulator {
public:
  enum Shape { Off = 0, Sine = 1, Triangle = 2, Sawtooth = 3, Square = 4 };

  Modulator();

  // speed in cycles per sample.
  void setModulation(int newShape, double speed);
  void reset();

  inline double getY() {
    if (count_ > P_) count_ = 0;
    const double phase = P_ > 0 ? static_cast<double>(count_) / P_ : 0.0;
    const double v = rawValue(phase);
    ++count_;
    return smoother_.processSample(v);
  }

  inline double getY1() {
    if (shape_ == Off) return 0.0;
    return (getY() + 1.0) / 2.0;
  }

  int getShape() const { return shape_; }
  unsigned getCount() const { return count_; }
  unsigned getPeriod() const { return P_; }
  const Filter2& getSmoother() const { return smoother_; }

  // Unsmoothed value of the shape at the current count and the given phase.
  double rawValue(double phase) const;

private:
  int shape_ = Off;
  unsigned count_ = 0;
  unsigned P_ = 0;
  Filter2 smoother_;
};
