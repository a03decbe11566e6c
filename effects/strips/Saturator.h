#pragma once

#include "ButHPFilter1.h"
#include "ButLPFilter1.h"
#include "DenormOffset.h"
#include "Filter1.h"

// Gentle even-order saturation of the lows and mids: l = low-pass 3500 Hz (x),
// v = x -+ k * l^2 with k = 1e-4, output = high-pass 3 Hz (v), which removes the offset
// the square leaves. mbr1 subtracts the square (Curve::Subtract), ambrel1 adds it.
// Until a sample rate is set both sections carry the coefficients of a normalised
// corner of 0.1. A plain value; not thread-safe.
class Saturator {
public:
  enum class Curve { Subtract, Add };

  static constexpr double kDrive = 1e-4;
  static constexpr double kLowPassHz = 3500.0;
  static constexpr double kHighPassHz = 3.0;

  explicit Saturator(Curve curve = Curve::Subtract);

  void setSampleRate(double rate);
  // Clears the low-pass state only; the high-pass keeps its state.
  void reset() { lowPass_.reset(); }

  inline double processSample(double x) {
    const double l = lowPass_.processSample(x + g_denorm_dc_offset);
    return highPass_.processSample(x + drive_ * l * l);
  }

private:
  double drive_; // -k or +k
  Filter1 lowPass_;
  Filter1 highPass_;
};
