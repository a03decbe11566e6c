#pragma once

#include "DitherNoise.h"
#include "FirFilter.h"

#include <cstddef>

// The gain-window clipper's decimating low-pass: a single-precision FIR with its own
// history; the owner pushes the four gained sub-samples of one period, reads the output
// after the first push and adds the noise at the output. One processing thread.
class Decimator4 {
public:
  Decimator4(const double* prototype, size_t count) : filter_(prototype, count, true) {}

  inline void push(double v) { filter_.pushSample(v); }
  // push of v[0..n-1] in turn (n at most 4).
  inline void push(const double* v, size_t n) { filter_.pushSamples(v, n); }
  inline double output() const { return filter_.output(); }
  inline double noiseSample() { return noise_.next(); }
  void reset() { filter_.resetHistory(0.0f); }
  size_t getTapCount() const { return filter_.getTapCount(); }
  // The filter, for kernels that run two decimators at once.
  const FirFilter& fir() const { return filter_; }

private:
  FirFilter filter_;
  DitherNoise noise_;
};
