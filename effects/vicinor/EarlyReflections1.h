/*
 * Sums several delayed copies of the input and smears the sum through a diffusion filter and a
 * high-pass. The setters pass distance, models and rate on to the paths, and the sample methods
 * then run on what was prepared.
 */
#pragma once

#include "ERDelayLine.h"
#include "Filter1.h"
#include "IdealDiffusionFilter.h"

// Five reflection paths (extra lengths 1.7, 3.4, 6.8, 8.5 and 11.9 m; all inverted except
// the 6.8 m one) summed, diffused and high-passed at 22 Hz. Processing thread only.
class EarlyReflections1 {
public:
  static constexpr int kPaths = 5;
  static const double kExtraLengths[kPaths];

  EarlyReflections1();

  void setDistance(double x, double reference);
  void setModel(int air, int width, int closeness);
  void setSampleRate(double fs);

  inline void processSampleStereo(double xL, double xR, double& outL, double& outR) {
    // The tiny offset keeps the sum off zero during silence, so that the recursive diffusion
    // sections do not decay into slow denormal numbers.
    double sumL = 1e-30;
    double sumR = 1e-30;
    for (ERDelayLine& path : paths_) {
      double pL = 0.0;
      double pR = 0.0;
      path.processSampleStereo(xL, xR, pL, pR);
      sumL += pL;
      sumR += pR;
    }
    outL = highL_.processSample(diffusionL_.processSample(sumL));
    outR = highR_.processSample(diffusionR_.processSample(sumR));
  }

  // Uses the left-hand filters and the paths' mono branch, so the right-hand histories stand still
  // meanwhile.
  inline double processSampleMono(double x) {
    double sum = 1e-30;
    for (ERDelayLine& path : paths_) sum += path.processSampleMono(x);
    return highL_.processSample(diffusionL_.processSample(sum));
  }

  void reset();

  const ERDelayLine& getPath(int index) const { return paths_[index]; }

private:
  ERDelayLine paths_[kPaths];
  IdealDiffusionFilter diffusionL_;
  IdealDiffusionFilter diffusionR_;
  double highPassHz_ = 22.0;
  Filter1 highL_;
  Filter1 highR_;
};
