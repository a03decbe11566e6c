#pragma once

#include "DitherNoise.h"
#include "FirFilter.h"

#include <cstddef>

// Four-times decimator: a low-pass FIR with its own history and a noise source; four
// oversampled samples in, one sample out (the filter output taken after the first of
// the four pushes). One processing thread.
class Decimator {
public:
  Decimator(const double* prototype, size_t count) : filter(prototype, count, true) {}

  inline double process(const double in[4]) {
    filter.pushSample(in[0] + noise.next());
    const double y = filter.output();
    filter.pushSample(in[1] + noise.next());
    filter.pushSample(in[2] + noise.next());
    filter.pushSample(in[3] + noise.next());
    return y;
  }

  // History set to 0.0, or to 1.0 for a gain signal; position back at its start.
  void reset(bool fillOne) { filter.resetHistory(fillOne ? 1.0f : 0.0f); }

  size_t getTapCount() const { return filter.getTapCount(); }
  static constexpr int kFactor = 4;

private:
  FirFilter filter;
  DitherNoise noise;
};
