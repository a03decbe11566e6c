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
    s1 = 0.99886 * s1 + 0.0555179 * x;
    s2 = 0.99332 * s2 + 0.0750759 * x;
    s3 = 0.969 * s3 + 0.153852 * x;
    s4 = 0.8665 * s4 + 0.3104856 * x;
    s5 = 0.55 * s5 + 0.5329522 * x;
    s6 = -0.7616 * s6 - 0.016898 * x;
    const double t = tap;
    tap = 0.115926 * x;
    const double u = (s1 + s2 + s3 + s4 + s5 + s6 + t + 0.5362 * x) * k;
    return highPass.processSample(u);
  }

  void reset();

private:
  double fs = 44100.0;
  double s1 = 0.0;
  double s2 = 0.0;
  double s3 = 0.0;
  double s4 = 0.0;
  double s5 = 0.0;
  double s6 = 0.0;
  double tap = 0.0;
  Filter1 highPass;
};
