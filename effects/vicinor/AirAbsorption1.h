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
    d = newDistance;
    refreshFilter();
  }
  void setSampleRate(double rate) {
    fs = rate;
    refreshFilter();
  }
  void setLossOnly(bool state) { lossOnly = state; }
  void refreshFilter() {
    const double tau = vicinor::airTauSamples(fs, d);
    first.setTau(tau);
    second.setTau(tau);
  }

  inline double processSample(double x) {
    const double y1 = first.processSample(x);
    const double y2 = second.processSample(y1);
    if (d < 0.0) return lossOnly ? x : 2.0 * x - y2;
    return y2;
  }

  void reset() {
    first.reset();
    second.reset();
  }

  double getDistance() const { return d; }
  double getTau() const { return first.tau; }

private:
  double d = 1.0;
  double fs = 44100.0;
  bool lossOnly = false;
  RCLPFilter first;
  RCLPFilter second;
};
