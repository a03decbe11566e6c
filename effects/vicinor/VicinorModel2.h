#pragma once

#include "VicinorModel1.h"

// Paired closeness model: stage A at the reference distance takes its bass change out
// (anti mix), stage B at the current distance puts its own in.
class VicinorModel2 {
public:
  void setDistance(double distance, double reference) {
    A.setDistance(reference);
    B.setDistance(distance);
  }
  void setSampleRate(double fs) {
    A.setSampleRate(fs);
    B.setSampleRate(fs);
  }
  inline double processSample(double x) { return B.processSample(A.processAntiSample(x)); }
  void reset() {
    A.reset();
    B.reset();
  }

  VicinorModel1 A;
  VicinorModel1 B;
};
