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
  void reset() { s0 = s1 = s2 = s3 = 0.0; }

  void setThreshold(double t) { threshold = t; }
  double getThreshold() const { return threshold; }
  void setGain(double g) { gain = g; }

  static constexpr int kLatency = 2;
  static constexpr int kPoints = 129;

private:
  double clippedMean(double p0, double p1, double p2, double p3, double p4) const;

  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  std::vector<double> powers; // kPoints rows of (tau, tau^2, tau^3, tau^4)
  double threshold = 1.0;
  double gain = 1.0;
  bool over1 = false;
  bool over2 = false;
  DitherNoise noiseIn;
  DitherNoise noiseOut;
};
