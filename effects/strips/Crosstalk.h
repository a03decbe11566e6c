#pragma once

#include "ButHPFilter1.h"
#include "ButLPFilter1.h"
#include "DenormOffset.h"
#include "Filter1.h"

// A slight widening of the top octave: each channel is split at 10 kHz into a low and a
// high band (complementary first-order sections, so low + high is the input); the side
// of the high bands is scaled by 1 + 10^-2.85 and the lows pass unchanged.
// Until a sample rate is set the sections carry the coefficients of a normalised corner
// of 0.1. A plain value; not thread-safe.
class Crosstalk {
public:
  static constexpr double kWidth = 1.0014125375446228; // 1 + 10^-2.85
  static constexpr double kSplitHz = 10000.0;

  Crosstalk();

  void setSampleRate(double rate);
  // Clears the four sections' states.
  void reset();

  inline void processSampleStereo(double left, double right, double* outLeft, double* outRight) {
    const double hL = highPassL_.processSample(left + g_denorm_dc_offset);
    const double hR = highPassR_.processSample(right + g_denorm_dc_offset);
    const double lL = lowPassL_.processSample(left + g_denorm_dc_offset);
    const double lR = lowPassR_.processSample(right + g_denorm_dc_offset);
    const double mid = (hL + hR) / 2.0;
    const double side = (hL - hR) / 2.0 * kWidth;
    *outLeft = mid + side + lL;
    *outRight = mid - side + lR;
  }

private:
  Filter1 lowPassL_;
  Filter1 lowPassR_;
  Filter1 highPassL_;
  Filter1 highPassR_;
};
