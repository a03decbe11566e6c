#pragma once

#include "ButterworthLP8.h"
#include "DitherNoise.h"

// Hard clipper at sixteen times the rate: zero-stuffed input through an eighth-order
// low-pass, clipped at the inner threshold, low-passed again and decimated (sub-sample 8
// of every sixteen), then clipped at the output threshold. A tiny noise is added at the
// input and at the output. One processing thread.
class OversampledClipper {
public:
  double processSample(double x);
  // Two independent clippers (mid and side) stepped together, so that their filter
  // chains overlap in the processor; each result equals its processSample.
  static void processPair(OversampledClipper& a, double xa, OversampledClipper& b, double xb,
                          double& ya, double& yb);

  // Clears every filter state.
  void reset() {
    upsampler_.reset();
    downsampler_.reset();
  }

  void setThresholds(double inner, double output) {
    innerThreshold_ = inner;
    outputThreshold_ = output;
  }
  double getInnerThreshold() const { return innerThreshold_; }
  double getOutputThreshold() const { return outputThreshold_; }
  void setGain(double g) { gain_ = g; }

  static constexpr int kFactor = 16;
  static constexpr int kLatency = 3;

private:
  static inline double clip(double v, double limit) {
    return v > limit ? limit : (v < -limit ? -limit : v);
  }

  double innerThreshold_ = 1.0;
  double outputThreshold_ = 1.0;
  double gain_ = 1.0;
  ButterworthLP8 upsampler_;
  ButterworthLP8 downsampler_;
  DitherNoise noiseIn_;
  DitherNoise noiseOut_;
};
