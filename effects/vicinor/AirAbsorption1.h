#pragma once

#include "AcousticConstants.h"
#include "RCLPFilter.h"

// Air absorption, RC variant: two cascaded one-pole low-passes whose corner falls with
// distance d (metres beyond the reference). A negative d (source nearer than the
// reference) gives the inverse, a treble lift 2x - y, unless lossOnly is set, in which case
// the input passes. Processing thread only.
class AirAbsorption1 {
public:
  AirAbsorption1() { refreshFilter(); }

  void setDistance(double newDistance) {
    d_ = newDistance;
    refreshFilter();
  }
  void setSampleRate(double rate) {
    fs_ = rate;
    refreshFilter();
  }
  void setLossOnly(bool state) { lossOnly_ = state; }
  void refreshFilter() {
    const double tau = vicinor::airTauSamples(fs_, d_);
    first_.setTau(tau);
    second_.setTau(tau);
  }

  inline double processSample(double x) {
    const double y1 = first_.processSample(x);
    const double y2 = second_.processSample(y1);
    if (d_ < 0.0) return lossOnly_ ? x : 2.0 * x - y2;
    return y2;
  }

  void reset() {
    first_.reset();
    second_.reset();
  }

  double getDistance() const { return d_; }
  double getTau() const { return first_.tau; }

private:
  double d_ = 1.0;
  double fs_ = 44100.0;
  bool lossOnly_ = false;
  RCLPFilter first_;
  RCLPFilter second_;
};
