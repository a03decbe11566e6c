#pragma once

#include "Filter2.h"

// Second-order high-pass design of the RMS limiter's side chain, at the normalised
// frequency x with quality q: w = 2 pi x, alpha = sin w / (2q), unity gain at Nyquist.
// Construct it and copy it into a running Filter2 with Filter2::setCoefficients.
class HPFilter2 : public Filter2 {
public:
  HPFilter2(double x, double q);

  // The quality that puts the -3 dB point of two cascaded stages at 35.15 Hz design
  // frequency onto fc Hz (valid for fc from about 24 Hz up; used for 40 to 260 Hz).
  static double cascadeQuality(double fcHz);

  static constexpr double kDesignHz = 35.15;
};
