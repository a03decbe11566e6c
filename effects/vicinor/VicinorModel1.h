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
    d_ = distance;
    refreshValues();
  }
  void setRefDistance(double reference);
  void setSampleRate(double rate);
  void refreshValues();

  inline double processSample(double x) {
    const double h = highPass_.processSample(x);
    return m_ * h + (1.0 - m_) * x;
  }
  inline double processAntiSample(double x) {
    const double h = highPass_.processSample(x);
    return mAnti_ * h + (1.0 - mAnti_) * x;
  }

  double getZeroDistance() const { return (F_ - 1.0) * a_; }
  void reset() { highPass_.reset(false); }

  double getMix() const { return m_; }
  double getAntiMix() const { return mAnti_; }
  double getStrength() const { return F_; }
  double getRefScale() const { return refScale_; }
  const Filter1& getHighPass() const { return highPass_; }

private:
  double fs_ = 44100.0;
  double d_ = 1.0;
  double a_ = 0.01036;    // unit length, metres
  double hpFreq_ = 160.0; // Hz
  double r_ = 0.0;
  double m_ = 0.0;
  double mAnti_ = 0.0;
  double F_ = 0.0;
  double refScale_ = 1.0;
  Filter1 highPass_;
};
