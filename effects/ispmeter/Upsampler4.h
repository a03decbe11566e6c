#pragma once

#include "FirFilter.h"
#include "FloatHistory.h"

#include <cstddef>

// Four-times polyphase interpolator built from a linear-phase prototype of n taps:
// phase p holds the taps p, p + 4, p + 8, ... (zero-padded to the length of phase 0) and
// all four phases read one shared single-precision history of L = ceil(n/4) samples.
// One input sample gives four output samples in time order. When phase 0 has a single
// non-zero tap (a quarter-band prototype) it is computed as one multiplication.
// The caller scales the input (a gain of 4 restores the level of zero-stuffing).
// Built once; processing allocates nothing. One processing thread.
class Upsampler4 {
public:
  Upsampler4(const double* prototype, size_t count);

  // History zeroed, position back at its start.
  void reset() { history.reset(0.0f); }

  inline void process(double v, double out[4]) {
    history.push(static_cast<float>(v));
    const float* window = history.newest();
    out[0] = centreOnly ? static_cast<double>(window[length / 2]) * static_cast<double>(centreTap)
                        : phases[0].output(window);
    if (sharedLength) {
      FirFilter::dot3(odd, window, phases[1].getPaddedCount(), out + 1);
    } else {
      out[1] = phases[1].output(window);
      out[2] = phases[2].output(window);
      out[3] = phases[3].output(window);
    }
  }

  const FirFilter& phase(size_t p) const { return phases[p]; }
  // The shared history, newest sample first (L samples valid).
  const float* newest() const { return history.newest(); }
  size_t getLength() const { return length; }
  size_t getPrototypeCount() const { return prototypeCount; }
  bool isCentreOnly() const { return centreOnly; }

private:
  FirFilter phases[4];
  FloatHistory history;
  size_t length = 0;
  size_t prototypeCount = 0;
  bool centreOnly = false;
  float centreTap = 0.0f;
  // Phases 1 to 3 padded alike: one pass over the window gives all three.
  bool sharedLength = false;
  const float* odd[3] = {};
};
