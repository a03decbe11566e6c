#pragma once

#include "Filter1.h"

// Fixed diffusion filter: six one-pole sections in parallel with a one-sample tap and a
// direct path, scaled by k, then a 6 Hz high-pass. Only the high-pass follows the sample
// rate. Processing thread only.
class IdealDiffusionFilter {
public:
  static const double k;

  IdealDiffusionFilter() { setSampleRate(44100.0); }

  void setSampleRate(double fs);

  inline double processSample(double x) {
    s1_ = 0.99886 * s1_ + 0.0555179 * x;
    s2_ = 0.99332 * s2_ + 0.0750759 * x;
    s3_ = 0.969 * s3_ + 0.153852 * x;
    s4_ = 0.8665 * s4_ + 0.3104856 * x;
    s5_ = 0.55 * s5_ + 0.5329522 * x;
    s6_ = -0.7616 * s6_ - 0.016898 * x;
    const double t = tap_;
    tap_ = 0.115926 * x;
    const double u = (s1_ + s2_ + s3_ + s4_ + s5_ + s6_ + t + 0.5362 * x) * k;
    return highPass_.processSample(u);
  }

  void reset();

private:
  double fs_ = 44100.0;
  double s1_ = 0.0;
  double s2_ = 0.0;
  double s3_ = 0.0;
  double s4_ = 0.0;
  double s5_ = 0.0;
  double s6_ = 0.0;
  double tap_ = 0.0;
  Filter1 highPass_;
};
