#pragma once

#include "Crosstalk.h"
#include "Dither.h"
#include "RandomEQ.h"
#include "Saturator.h"

// ambrel1's variant of the channel-strip engine: the same chain as `Ambrel` without
// output gain, with four stages that can be switched on and off (all off after
// construction): noise (a dither of 2^-21), EQ (+-0.15 dB), distortion (the square is
// added) and crosstalk. A stage that is off is skipped; with every stage off the output
// is the input.
//
// The EQ bands are drawn once, at construction: `setSampleRate` recomputes the sections
// from the same bands and `reset` only clears states. One value owned by the plug-in
// object; allocates nothing; no lock of its own.
class AmbrelSwitchable {
public:
  enum Stage { StageEQ = 0, StageNoise, StageDist, StageXTalk, kNumStages };

  static constexpr unsigned kDitherBits = 20;
  static constexpr double kGainSpanDb = 0.3;

  AmbrelSwitchable();

  void setSampleRate(double rate);
  // Clears the states of the EQ sections, the saturators' low-pass sections and the
  // crosstalk sections (not the saturators' high-pass states); keeps the bands.
  void reset();

  void setSwitch(Stage stage, bool on) { switches_[stage] = on; }
  bool getSwitch(Stage stage) const { return switches_[stage]; }

  inline void processSampleStereo(double left, double right, double* outLeft, double* outRight) {
    if (switches_[StageNoise]) {
      left += dither_.processSample();
      right += dither_.processSample();
    }
    if (switches_[StageEQ]) {
      left = eqLeft_.processSample(left);
      right = eqRight_.processSample(right);
    }
    if (switches_[StageDist]) {
      left = saturatorLeft_.processSample(left);
      right = saturatorRight_.processSample(right);
    }
    if (switches_[StageXTalk]) {
      crosstalk_.processSampleStereo(left, right, outLeft, outRight);
    } else {
      *outLeft = left;
      *outRight = right;
    }
  }

  const RandomEQ& getEQ(int channel) const { return channel == 0 ? eqLeft_ : eqRight_; }

private:
  RandomEQ eqLeft_{kGainSpanDb};
  RandomEQ eqRight_{kGainSpanDb};
  Dither dither_{kDitherBits};
  Saturator saturatorLeft_{Saturator::Curve::Add};
  Saturator saturatorRight_{Saturator::Curve::Add};
  Crosstalk crosstalk_;
  bool switches_[kNumStages] = {false, false, false, false};
};
