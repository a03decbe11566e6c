#pragma once

#include "Crosstalk.h"
#include "Dither.h"
#include "RandomEQ.h"
#include "Saturator.h"
#include "SmoothParam1.h"

// The channel-strip engine of mbr1: per stereo sample pair, in double precision,
// a dither of 2^-21, a random equalisation per channel (+-0.12 dB), an even-order
// saturation per channel, a widening of the band above 10 kHz and a smoothed output
// gain (a 1-second cubic move).
//
// Every `reset` draws new EQ bands, so every resume gives a new random equalisation, and
// jumps the gain to its target. After construction the gain is 0 (silence until a gain
// is set). One value owned by the plug-in object; allocates nothing; no lock of its own:
// the owner serialises every call.
class Ambrel {
public:
  static constexpr unsigned kDitherBits = 20; // amplitude 2^-21
  static constexpr double kGainSmoothingSeconds = 1.0;

  Ambrel();

  void setSampleRate(double rate);
  // Starts a smoothed move of the output gain (linear factor) to gain.
  void setGain(double gain) { gainSmoother_.setNewValue(gain); }
  // New EQ bands, cleared states (not the saturators' high-pass states), gain at target.
  void reset();

  inline void processSampleStereo(double left, double right, double* outLeft, double* outRight) {
    left += dither_.processSample();
    right += dither_.processSample();
    left = eqLeft_.processSample(left);
    right = eqRight_.processSample(right);
    left = saturatorLeft_.processSample(left);
    right = saturatorRight_.processSample(right);
    double l = 0.0;
    double r = 0.0;
    crosstalk_.processSampleStereo(left, right, &l, &r);
    const double gain = gainSmoother_.getCurrent();
    *outLeft = l * gain;
    *outRight = r * gain;
    gainSmoother_.applySmoothing();
  }

  const RandomEQ& getEQ(int channel) const { return channel == 0 ? eqLeft_ : eqRight_; }
  const SmoothParam1& getGainSmoother() const { return gainSmoother_; }

private:
  RandomEQ eqLeft_;
  RandomEQ eqRight_;
  Dither dither_{kDitherBits};
  Saturator saturatorLeft_{Saturator::Curve::Subtract};
  Saturator saturatorRight_{Saturator::Curve::Subtract};
  Crosstalk crosstalk_;
  SmoothParam1 gainSmoother_;
};
