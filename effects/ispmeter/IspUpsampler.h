#pragma once

#include "Upsampler4.h"
#include "cubicPeak.h"

#include <atomic>

// One channel of the inter-sample peak meter: the four-times quarter-band interpolator
// (input gain 4.0 against the zero-stuffing loss), the cubic peak of every input period,
// and the held peak, which only rises until `reset`.
// The processing thread calls processSample and reset; the held peak may be read from
// any thread (the editor reads it on the user-interface thread).
class IspUpsampler {
public:
  IspUpsampler();

  // Every phase and the history cleared, write position at its start, held peak 0.
  void reset();

  inline void processSample(double x) {
    double y[4];
    upsampler_.process(kInputGain * x, y);
    const double peak = cubicPeak(y[0], y[1], y[2], y[3]);
    if (peak > heldPeak_.load(std::memory_order_relaxed))
      heldPeak_.store(peak, std::memory_order_relaxed);
  }

  // The highest inter-sample peak since the last reset (linear, 1.0 = full scale).
  double getPeak() const { return heldPeak_.load(std::memory_order_relaxed); }
  const Upsampler4& getUpsampler() const { return upsampler_; }

  static constexpr double kInputGain = 4.0;

private:
  Upsampler4 upsampler_;
  std::atomic<double> heldPeak_{0.0};
};
