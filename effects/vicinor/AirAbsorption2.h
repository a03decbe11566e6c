#pragma once

#include "Filter2.h"

// Air absorption, shelf variant: a high shelf at 5 kHz whose gain falls by 0.108325 dB
// per metre of distance d (metres beyond the reference) times a fixed airLossFix. When the
// shelf would lift (d < 0) and lossOnly is set, the block is bypassed with its history
// kept continuous. Processing thread only.
class AirAbsorption2 {
public:
  AirAbsorption2() { refreshFilter(); }

  void setDistance(double newDistance) {
    d = newDistance;
    refreshFilter();
  }
  void setSampleRate(double rate) {
    fs = rate;
    refreshFilter();
  }
  void setAirLossFix(double factor) {
    airLossFix = factor;
    refreshFilter();
  }
  void setLossOnly(bool state) {
    lossOnly = state;
    refreshFilter();
  }
  void refreshFilter();

  inline double processSample(double x) {
    if (bypass) {
      shelf.passSample(x);
      return x;
    }
    return shelf.processSample(x + 1e-30);
  }

  void reset() { shelf.reset(false); }

  double getShelfGain() const { return gain; }
  bool isBypassed() const { return bypass; }
  const Filter2& getShelf() const { return shelf; }

private:
  double d = 1.0;
  double fs = 44100.0;
  bool lossOnly = false;
  bool bypass = false;
  double airLossFix = 1.0;
  double gain = 1.0;
  Filter2 shelf;
};
