#pragma once

#include "DitherNoise.h"
#include "FirFilter.h"

#include <cstddef>

// Four-times decimator: a low-pass FIR with its own history and a noise source; four
// oversampled samples in, one sample out (the filter output taken after the first of
// the four pushes). One processing thread.
class Decimator {
public:
  Decimator(const double* prototype, size_t count) : filter_(prototype, count, true) {}

  inline double process(const double in[4]) {
    filter_.pushSample(in[0] + noise_.next());
    const double y = filter_.output();
    filter_.pushSample(in[1] + noise_.next());
    filter_.pushSample(in[2] + noise_.next());
    filter_.pushSample(in[3] + noise_.next());
    return y;
  }

  // History set to 0.0, or to 1.0 for a gain signal; position back at its start.
  void reset(bool fillOne) { filter_.resetHistory(fillOne ? 1.0f : 0.0f); }

  size_t getTapCount() const { return filter_.getTapCount(); }
  static constexpr int kFactor = 4;

private:
  FirFilter filter_;
  DitherNoise noise_;
};
