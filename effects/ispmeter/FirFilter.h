#pragma once

#include "AlignedFloats.h"
#include "FloatHistory.h"
#include "VectorWidth.h"

#include <atomic>
#include <cstddef>

// A single-precision FIR filter: the prototype's taps converted to float, 16-byte
// aligned and zero-padded to a multiple of 16, with an optional history of its own
// (window = tap count). The dot product runs 16 taps per step into sixteen float
// partial sums, folds them to four in float and adds those four in double; the fixed
// order keeps results identical whether or not the compiler vectorises the loop.
// Built once; processing allocates nothing. One processing thread.
class FirFilter {
public:
  FirFilter() = default;
  FirFilter(const double* prototype, size_t count, bool withHistory) {
    setTaps(prototype, count, withHistory);
  }

  // Converts and pads the taps; allocates and zeroes the history when asked for.
  void setTaps(const double* prototype, size_t count, bool withHistory);

  size_t getTapCount() const { return tapCount_; }
  size_t getPaddedCount() const { return paddedCount_; }
  const float* getTaps() const { return taps_.data(); }

  // Own history (only when built withHistory).
  inline void pushSample(double v) { history_.push(static_cast<float>(v)); }
  // pushSample of v[0..n-1] in turn (n at most 4).
  inline void pushSamples(const double* v, size_t n) {
    float f[4];
    for (size_t i = 0; i < n; ++i) f[i] = static_cast<float>(v[i]);
    history_.push(f, n);
  }
  inline double output() const { return output(history_.newest()); }
  void resetHistory(float value) { history_.reset(value); }
  const FloatHistory& getHistory() const { return history_; }

  // The filter over any window of at least paddedCount readable floats, newest first.
  inline double output(const float* window) const {
    return dot(taps_.data(), window, paddedCount_);
  }

  // sum over i < paddedCount of a[i]*b[i]; paddedCount a multiple of 16. Four
  // four-lane float accumulators (lane k of accumulator m collects taps 4m + k,
  // 4m + k + 16, ...), written so the compiler maps each to one vector register.
  // Where the build allows, the widest vector unit of the machine runs the same lanes
  // (one 16-lane or two 8-lane registers), with the same result.
  static inline double dot(const float* a, const float* b, size_t paddedCount) {
#if QXM_WIDE_KERNELS
    return wideDot.load(std::memory_order_relaxed)(a, b, paddedCount);
#else
    return portableDot(a, b, paddedCount);
#endif
  }

  // dot of three tap sets of one padded length over one window: out[k] = dot(t[k], b).
  static inline void dot3(const float* const t[3], const float* b, size_t paddedCount,
                          double out[3]) {
#if QXM_WIDE_KERNELS
    wideDot3.load(std::memory_order_relaxed)(t, b, paddedCount, out);
#else
    for (int k = 0; k < 3; ++k) out[k] = portableDot(t[k], b, paddedCount);
#endif
  }

  // Two dot products of one padded length at once: out[k] = dot(t[k], w[k]).
  static inline void dot2(const float* const t[2], const float* const w[2], size_t paddedCount,
                          double out[2]) {
#if QXM_WIDE_KERNELS
    wideDot2.load(std::memory_order_relaxed)(t, w, paddedCount, out);
#else
    for (int k = 0; k < 2; ++k) out[k] = portableDot(t[k], w[k], paddedCount);
#endif
  }

  // dot3 over two windows at once: out[3 k + j] = dot(t[3 k + j], w[k]).
  static inline void dot3x2(const float* const t[6], const float* const w[2], size_t paddedCount,
                            double out[6]) {
#if QXM_WIDE_KERNELS
    wideDot3x2.load(std::memory_order_relaxed)(t, w, paddedCount, out);
#else
    for (int k = 0; k < 6; ++k) out[k] = portableDot(t[k], w[k / 3], paddedCount);
#endif
  }

  // dot3x2 for two frames: out[6 f + 3 k + j] = dot(t[3 k + j], w[k][f]) with w[0] = wa and
  // w[1] = wb, every tap load serving both frames.
  static inline void dot3x2Twice(const float* const t[6], const float* const wa[2],
                                 const float* const wb[2], size_t paddedCount, double out[12]) {
#if QXM_WIDE_KERNELS
    wideDot3x2Twice.load(std::memory_order_relaxed)(t, wa, wb, paddedCount, out);
#else
    for (int f = 0; f < 2; ++f)
      for (int k = 0; k < 6; ++k)
        out[6 * f + k] = portableDot(t[k], k < 3 ? wa[f] : wb[f], paddedCount);
#endif
  }

  // The most windows per channel dot2Batch takes.
  static constexpr size_t kBatch = 4;

  // dot2 for up to kBatch windows of each of two tap sets, in one pass over the taps:
  // ya[k] = dot(t[0], wa[k]) and yb[k] = dot(t[1], wb[k]) for k < count.
  static inline void dot2Batch(const float* const t[2], const float* const* wa,
                               const float* const* wb, size_t count, size_t paddedCount, double* ya,
                               double* yb) {
#if QXM_WIDE_KERNELS
    wideDot2Batch.load(std::memory_order_relaxed)(t, wa, wb, count, paddedCount, ya, yb);
#else
    for (size_t k = 0; k < count; ++k) {
      ya[k] = portableDot(t[0], wa[k], paddedCount);
      yb[k] = portableDot(t[1], wb[k], paddedCount);
    }
#endif
  }

  // The dot products of a stereo pair of filters over windows gathered frame by frame and
  // taken up to kBatch frames at a time (dot2Batch): each frame's two windows and where
  // its two results go. A window must stay as it is until the batch runs.
  struct PairBatch {
    size_t count = 0;
    const float* windows[2][kBatch] = {};
    double* outputs[2][kBatch] = {};

    // Adds a frame; true when the batch is then full.
    bool add(const float* wa, const float* wb, double* ya, double* yb) {
      windows[0][count] = wa;
      windows[1][count] = wb;
      outputs[0][count] = ya;
      outputs[1][count] = yb;
      return ++count == kBatch;
    }
    // The frames' results into their outputs (a's taps on the first windows, b's on the
    // second); empty afterwards.
    void run(const FirFilter& a, const FirFilter& b) {
      if (count == 0) return;
      const float* const taps[2] = {a.getTaps(), b.getTaps()};
      double y[2][kBatch];
      dot2Batch(taps, windows[0], windows[1], count, a.getPaddedCount(), y[0], y[1]);
      for (size_t k = 0; k < count; ++k) {
        *outputs[0][k] = y[0][k];
        *outputs[1][k] = y[1][k];
      }
      count = 0;
    }
  };
  // Whether a pair's windows may be batched: the two filters pad alike and each can take
  // `pushes` more samples without moving its window (see FloatHistory::push).
  static bool canBatch(const FirFilter& a, const FirFilter& b, size_t pushes) {
    return a.paddedCount_ == b.paddedCount_ && a.history_.getPosition() >= pushes &&
           b.history_.getPosition() >= pushes;
  }

  static inline double portableDot(const float* a, const float* b, size_t paddedCount) {
    float s0[4] = {}, s1[4] = {}, s2[4] = {}, s3[4] = {};
    for (size_t i = 0; i < paddedCount; i += 16) {
      for (size_t k = 0; k < 4; ++k) {
        s0[k] += a[i + k] * b[i + k];
        s1[k] += a[i + 4 + k] * b[i + 4 + k];
        s2[k] += a[i + 8 + k] * b[i + 8 + k];
        s3[k] += a[i + 12 + k] * b[i + 12 + k];
      }
    }
    float q[4];
    for (size_t k = 0; k < 4; ++k) q[k] = (s3[k] + s2[k]) + (s1[k] + s0[k]);
    return ((static_cast<double>(q[3]) + static_cast<double>(q[2])) + static_cast<double>(q[1])) +
           static_cast<double>(q[0]);
  }

#if QXM_WIDE_KERNELS
  using DotKernel = double (*)(const float*, const float*, size_t);
  using Dot3Kernel = void (*)(const float* const*, const float*, size_t, double*);
  using PairKernel = void (*)(const float* const*, const float* const*, size_t, double*);
  // The kernels chosen for this machine on first use.
  static std::atomic<DotKernel> wideDot;
  static std::atomic<Dot3Kernel> wideDot3;
  static std::atomic<PairKernel> wideDot2;
  static std::atomic<PairKernel> wideDot3x2;
  using BatchKernel = void (*)(const float* const*, const float* const*, const float* const*,
                               size_t, size_t, double*, double*);
  static std::atomic<BatchKernel> wideDot2Batch;
  using TwiceKernel = void (*)(const float* const*, const float* const*, const float* const*,
                               size_t, double*);
  static std::atomic<TwiceKernel> wideDot3x2Twice;
  // The name of the kernel in use ("avx512", "avx" or "sse2"), for the benchmarks.
  static const char* kernelName();
#endif

private:
  AlignedFloats taps_;
  size_t tapCount_ = 0;
  size_t paddedCount_ = 0;
  FloatHistory history_;
};
