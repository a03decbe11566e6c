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

  // process of two decimators at once (a stereo pair), with process's results: both
  // filters' dot products run together.
  static inline void processPair(Decimator& a, Decimator& b, const double inA[4],
                                 const double inB[4], double& yA, double& yB) {
    a.filter_.pushSample(inA[0] + a.noise_.next());
    b.filter_.pushSample(inB[0] + b.noise_.next());
    if (a.filter_.getPaddedCount() == b.filter_.getPaddedCount()) {
      const float* const taps[2] = {a.filter_.getTaps(), b.filter_.getTaps()};
      const float* const windows[2] = {a.filter_.getHistory().newest(),
                                       b.filter_.getHistory().newest()};
      double out[2];
      FirFilter::dot2(taps, windows, a.filter_.getPaddedCount(), out);
      yA = out[0];
      yB = out[1];
    } else {
      yA = a.filter_.output();
      yB = b.filter_.output();
    }
    for (int i = 1; i < 4; ++i) {
      a.filter_.pushSample(inA[i] + a.noise_.next());
      b.filter_.pushSample(inB[i] + b.noise_.next());
    }
  }

  // processPair whose outputs *yA and *yB are written when the batch runs (see
  // FirFilter::PairBatch; the caller runs it with runBatch before reading them), with
  // process's results. False, nothing pushed, when the pair cannot be batched now: the
  // caller then runs the batch and uses processPair.
  [[nodiscard]] static inline bool processPairHeld(Decimator& a, Decimator& b, const double inA[4],
                                                   const double inB[4], double* yA, double* yB,
                                                   FirFilter::PairBatch& batch) {
    if (!FirFilter::canBatch(a.filter_, b.filter_, 4)) return false;
    a.filter_.pushSample(inA[0] + a.noise_.next());
    b.filter_.pushSample(inB[0] + b.noise_.next());
    const bool full =
        batch.add(a.filter_.getHistory().newest(), b.filter_.getHistory().newest(), yA, yB);
    for (int i = 1; i < 4; ++i) {
      a.filter_.pushSample(inA[i] + a.noise_.next());
      b.filter_.pushSample(inB[i] + b.noise_.next());
    }
    if (full) runBatch(a, b, batch);
    return true;
  }
  static void runBatch(const Decimator& a, const Decimator& b, FirFilter::PairBatch& batch) {
    batch.run(a.filter_, b.filter_);
  }

  // History set to 0.0, or to 1.0 for a gain signal; position back at its start.
  void reset(bool fillOne) { filter_.resetHistory(fillOne ? 1.0f : 0.0f); }

  size_t getTapCount() const { return filter_.getTapCount(); }
  static constexpr int kFactor = 4;

private:
  FirFilter filter_;
  DitherNoise noise_;
};
