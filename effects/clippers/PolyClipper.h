#pragma once

#include "DitherNoise.h"

#include <cmath>
#include <vector>

// Band-limited clipper: reconstructs the quartic whose averages over five unit intervals
// equal the last five gained inputs, clips it at the threshold on 129 points of the
// middle interval and returns its mean there (Boole's rule), two samples late. Samples
// that are all under (or all over) the threshold skip the polynomial. A tiny noise is
// added at the input and at the output. One processing thread.
class PolyClipper {
public:
  PolyClipper();

  double processSample(double x);

  // Clears the signal history; the over flags keep their values.
  void reset() { s0_ = s1_ = s2_ = s3_ = 0.0; }

  void setThreshold(double t) { threshold_ = t; }
  double getThreshold() const { return threshold_; }
  void setGain(double g) { gain_ = g; }

  static constexpr int kLatency = 2;
  static constexpr int kPoints = 129;

private:
  double clippedMean(double p0, double p1, double p2, double p3, double p4) const;

  double s0_ = 0.0, s1_ = 0.0, s2_ = 0.0, s3_ = 0.0;
  std::vector<double> powers_; // kPoints rows of (tau, tau^2, tau^3, tau^4)
  double threshold_ = 1.0;
  double gain_ = 1.0;
  bool over1_ = false;
  bool over2_ = false;
  DitherNoise noiseIn_;
  DitherNoise noiseOut_;
};
