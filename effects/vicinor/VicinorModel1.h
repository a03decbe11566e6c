#pragma once

#include "Filter1.h"

// Closeness model: the bass change of a directional microphone at distance d (metres).
// Mixes the input with its high-pass: m = 0 passes the input, m < 0 lifts the bass
// (nearer than the zero distance), 0 < m <= 1 cuts it towards the high-pass (farther).
// processAntiSample applies the inverse mix used to take a reference distance's change
// out again. refScale moves the neutral point (setRefDistance). Processing thread only.
class VicinorModel1 {
public:
  static const double corr_fix;

  VicinorModel1();

  void setDistance(double distance) {
    d = distance;
    refreshValues();
  }
  void setRefDistance(double reference);
  void setSampleRate(double rate);
  void refreshValues();

  inline double processSample(double x) {
    const double h = highPass.processSample(x);
    return m * h + (1.0 - m) * x;
  }
  inline double processAntiSample(double x) {
    const double h = highPass.processSample(x);
    return mAnti * h + (1.0 - mAnti) * x;
  }

  double getZeroDistance() const { return (F - 1.0) * a; }
  void reset() { highPass.reset(false); }

  double getMix() const { return m; }
  double getAntiMix() const { return mAnti; }
  double getStrength() const { return F; }
  double getRefScale() const { return refScale; }
  const Filter1& getHighPass() const { return highPass; }

private:
  double fs = 44100.0;
  double d = 1.0;
  double a = 0.01036;    // unit length, metres
  double hpFreq = 160.0; // Hz
  double r = 0.0;
  double m = 0.0;
  double mAnti = 0.0;
  double F = 0.0;
  double refScale = 1.0;
  Filter1 highPass;
};
