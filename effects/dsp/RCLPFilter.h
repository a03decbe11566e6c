#pragma once

// One-pole RC low-pass: y = (tau*y + x) / (tau + 1), tau is the time constant in samples
// (tau = 0 passes the input). Plain value; processing thread only.
class RCLPFilter {
public:
  double tau = 0.0;
  double y = 0.0;

  void setTau(double newTau) { tau = newTau; }

  inline double processSample(double x) {
    y = (tau * y + x) / (tau + 1.0);
    return y;
  }

  void reset() { y = 0.0; }
};
