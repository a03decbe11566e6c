#pragma once

#include "Filter2.h"
#include "RmsLimiterChannel.h"
#include "SignalGuard.h"

// The RMS limiter engine: input gain, two channels whose gains are averaged and smoothed
// (200 Hz) into one linked gain, and the dry/wet mix (the dry part comes back at the
// input level, delayed like the wet part). Processing never allocates. Not thread-safe.
class RmsLimiterEngine {
public:
  static constexpr double kLinkCornerHz = 200.0;

  RmsLimiterEngine();

  void setGain(double g) {
    if (g != gain_)
      for (RmsLimiterChannel& c : channel) c.rescaleDelay(g / gain_);
    gain_ = g;
    inverseGain_ = 1.0 / g;
  }
  void reset();
  void settle();

  inline void processSample(double inL, double inR, double& outL, double& outR) {
    double gL = 1.0, gR = 1.0;
    const double sL = channel[0].processSample(signalguard::clean(gain_ * inL), gL);
    const double sR = channel[1].processSample(signalguard::clean(gain_ * inR), gR);
    const double linked = link.processSample((gL + gR) * 0.5);
    const double factor = dry * inverseGain_ + wet * linked;
    outL = factor * sL;
    outR = factor * sR;
  }

  RmsLimiterChannel channel[2];
  Filter2 link;
  double wet = 1.0;
  double dry = 0.0;

private:
  double gain_ = 1.0;
  double inverseGain_ = 1.0;
};
