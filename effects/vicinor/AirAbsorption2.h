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
    d_ = newDistance;
    refreshFilter();
  }
  void setSampleRate(double rate) {
    fs_ = rate;
    refreshFilter();
  }
  void setAirLossFix(double factor) {
    airLossFix_ = factor;
    refreshFilter();
  }
  void setLossOnly(bool state) {
    lossOnly_ = state;
    refreshFilter();
  }
  void refreshFilter();

  inline double processSample(double x) {
    if (bypass_) {
      shelf_.passSample(x);
      return x;
    }
    return shelf_.processSample(x + 1e-30);
  }

  void reset() { shelf_.reset(false); }

  double getShelfGain() const { return gain_; }
  bool isBypassed() const { return bypass_; }
  const Filter2& getShelf() const { return shelf_; }

private:
  double d_ = 1.0;
  double fs_ = 44100.0;
  bool lossOnly_ = false;
  bool bypass_ = false;
  double airLossFix_ = 1.0;
  double gain_ = 1.0;
  Filter2 shelf_;
};
