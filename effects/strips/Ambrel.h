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
  void setGain(double gain) { gainSmoother.setNewValue(gain); }
  // New EQ bands, cleared states (not the saturators' high-pass states), gain at target.
  void reset();

  inline void processSampleStereo(double left, double right, double* outLeft, double* outRight) {
    left += dither.processSample();
    right += dither.processSample();
    left = eqLeft.processSample(left);
    right = eqRight.processSample(right);
    left = saturatorLeft.processSample(left);
    right = saturatorRight.processSample(right);
    double l = 0.0;
    double r = 0.0;
    crosstalk.processSampleStereo(left, right, &l, &r);
    const double gain = gainSmoother.getCurrent();
    *outLeft = l * gain;
    *outRight = r * gain;
    gainSmoother.applySmoothing();
  }

  const RandomEQ& getEQ(int channel) const { return channel == 0 ? eqLeft : eqRight; }
  const SmoothParam1& getGainSmoother() const { return gainSmoother; }

private:
  RandomEQ eqLeft;
  RandomEQ eqRight;
  Dither dither{kDitherBits};
  Saturator saturatorLeft{Saturator::Curve::Subtract};
  Saturator saturatorRight{Saturator::Curve::Subtract};
  Crosstalk crosstalk;
  SmoothParam1 gainSmoother;
};
