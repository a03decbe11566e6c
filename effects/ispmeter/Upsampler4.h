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
  void reset() { history_.reset(0.0f); }

  inline void process(double v, double out[4]) {
    history_.push(static_cast<float>(v));
    const float* window = history_.newest();
    out[0] = centreOutput(window);
    if (sharedLength_) {
      FirFilter::dot3(odd_, window, phases_[1].getPaddedCount(), out + 1);
    } else {
      out[1] = phases_[1].output(window);
      out[2] = phases_[2].output(window);
      out[3] = phases_[3].output(window);
    }
  }

  // process of two interpolators at once (their odd phases in one pass), same results.
  static inline void processPair(Upsampler4& a, double va, Upsampler4& b, double vb, double outA[4],
                                 double outB[4]) {
    if (!a.sharedLength_ || !b.sharedLength_ ||
        a.phases_[1].getPaddedCount() != b.phases_[1].getPaddedCount()) {
      a.process(va, outA);
      b.process(vb, outB);
      return;
    }
    a.history_.push(static_cast<float>(va));
    b.history_.push(static_cast<float>(vb));
    const float* const windows[2] = {a.history_.newest(), b.history_.newest()};
    outA[0] = a.centreOutput(windows[0]);
    outB[0] = b.centreOutput(windows[1]);
    const float* const taps[6] = {a.odd_[0], a.odd_[1], a.odd_[2], b.odd_[0], b.odd_[1], b.odd_[2]};
    double odd[6];
    FirFilter::dot3x2(taps, windows, a.phases_[1].getPaddedCount(), odd);
    for (int k = 0; k < 3; ++k) {
      outA[k + 1] = odd[k];
      outB[k + 1] = odd[k + 3];
    }
  }

  // processPair for two inputs in a row of each interpolator (va[0] then va[1]), the odd
  // phases of both in one pass; each input's history window (as newest() gives it right
  // after that input) into historyA[f] and historyB[f]. False, nothing done, where
  // processPair would run the two apart or a history would move its window in between.
  [[nodiscard]] static inline bool processPairTwice(Upsampler4& a, const double va[2],
                                                    Upsampler4& b, const double vb[2],
                                                    double outA[2][4], double outB[2][4],
                                                    const float* historyA[2],
                                                    const float* historyB[2]) {
    const size_t padded = a.phases_[1].getPaddedCount();
    if (!a.sharedLength_ || !b.sharedLength_ || padded != b.phases_[1].getPaddedCount() ||
        a.history_.getPosition() < 2 || b.history_.getPosition() < 2)
      return false;
    for (int f = 0; f < 2; ++f) {
      a.history_.push(static_cast<float>(va[f]));
      b.history_.push(static_cast<float>(vb[f]));
      historyA[f] = a.history_.newest();
      historyB[f] = b.history_.newest();
      outA[f][0] = a.centreOutput(historyA[f]);
      outB[f][0] = b.centreOutput(historyB[f]);
    }
    const float* const taps[6] = {a.odd_[0], a.odd_[1], a.odd_[2], b.odd_[0], b.odd_[1], b.odd_[2]};
    double odd[12];
    FirFilter::dot3x2Twice(taps, historyA, historyB, padded, odd);
    for (int f = 0; f < 2; ++f)
      for (int k = 0; k < 3; ++k) {
        outA[f][k + 1] = odd[6 * f + k];
        outB[f][k + 1] = odd[6 * f + k + 3];
      }
    return true;
  }

  const FirFilter& phase(size_t p) const { return phases_[p]; }
  // The shared history, newest sample first (L samples valid).
  const float* newest() const { return history_.newest(); }
  size_t getLength() const { return length_; }
  size_t getPrototypeCount() const { return prototypeCount_; }
  bool isCentreOnly() const { return centreOnly_; }

private:
  inline double centreOutput(const float* window) const {
    return centreOnly_ ? static_cast<double>(window[length_ / 2]) * static_cast<double>(centreTap_)
                       : phases_[0].output(window);
  }

  FirFilter phases_[4];
  FloatHistory history_;
  size_t length_ = 0;
  size_t prototypeCount_ = 0;
  bool centreOnly_ = false;
  float centreTap_ = 0.0f;
  // Phases 1 to 3 padded alike: one pass over the window gives all three.
  bool sharedLength_ = false;
  const float* odd_[3] = {};
};
