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
  // Held peak 0; the history goes on, so the next reading is of the signal as it runs.
  void clearPeak() { heldPeak_.store(0.0, std::memory_order_relaxed); }

  inline void processSample(double x) {
    double y[4];
    upsampler_.process(kInputGain * x, y);
    hold(y);
  }

  // processSample of two samples in a row of each channel (xa[0], then xa[1]), both
  // channels' interpolation in one pass over the taps; the same held peaks.
  static inline void processPairTwice(IspUpsampler& a, const double xa[2], IspUpsampler& b,
                                      const double xb[2]) {
    const double va[2] = {kInputGain * xa[0], kInputGain * xa[1]};
    const double vb[2] = {kInputGain * xb[0], kInputGain * xb[1]};
    double ya[2][4], yb[2][4];
    const float* historyA[2];
    const float* historyB[2];
    if (!Upsampler4::processPairTwice(a.upsampler_, va, b.upsampler_, vb, ya, yb, historyA,
                                      historyB)) {
      a.processSample(xa[0]);
      b.processSample(xb[0]);
      a.processSample(xa[1]);
      b.processSample(xb[1]);
      return;
    }
    for (int f = 0; f < 2; ++f) {
      a.hold(ya[f]);
      b.hold(yb[f]);
    }
  }

  // The highest inter-sample peak since the last reset (linear, 1.0 = full scale).
  double getPeak() const { return heldPeak_.load(std::memory_order_relaxed); }
  const Upsampler4& getUpsampler() const { return upsampler_; }

  static constexpr double kInputGain = 4.0;

private:
  // The cubic peak of one input period's four sub-samples into the held peak.
  inline void hold(const double y[4]) {
    const double peak = cubicPeak(y[0], y[1], y[2], y[3]);
    if (peak > heldPeak_.load(std::memory_order_relaxed))
      heldPeak_.store(peak, std::memory_order_relaxed);
  }

  Upsampler4 upsampler_;
  std::atomic<double> heldPeak_{0.0};
};
