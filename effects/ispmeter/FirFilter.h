#pragma once

#include "AlignedFloats.h"
#include "FloatHistory.h"

#include <atomic>
#include <cstddef>

// The run-time choice of vector width: x86-64 builds for the Mac form only (the Windows
// builds keep one kernel: their 16-byte stack alignment does not hold wider registers).
#if defined(__x86_64__) && !defined(_WIN32)
#define QXM_FIR_WIDE 1
#else
#define QXM_FIR_WIDE 0
#endif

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
#if QXM_FIR_WIDE
    return wideDot.load(std::memory_order_relaxed)(a, b, paddedCount);
#else
    return portableDot(a, b, paddedCount);
#endif
  }

  // dot of three tap sets of one padded length over one window: out[k] = dot(t[k], b).
  static inline void dot3(const float* const t[3], const float* b, size_t paddedCount,
                          double out[3]) {
#if QXM_FIR_WIDE
    wideDot3.load(std::memory_order_relaxed)(t, b, paddedCount, out);
#else
    for (int k = 0; k < 3; ++k) out[k] = portableDot(t[k], b, paddedCount);
#endif
  }

  // Two dot products of one padded length at once: out[k] = dot(t[k], w[k]).
  static inline void dot2(const float* const t[2], const float* const w[2], size_t paddedCount,
                          double out[2]) {
#if QXM_FIR_WIDE
    wideDot2.load(std::memory_order_relaxed)(t, w, paddedCount, out);
#else
    for (int k = 0; k < 2; ++k) out[k] = portableDot(t[k], w[k], paddedCount);
#endif
  }

  // dot3 over two windows at once: out[3 k + j] = dot(t[3 k + j], w[k]).
  static inline void dot3x2(const float* const t[6], const float* const w[2], size_t paddedCount,
                            double out[6]) {
#if QXM_FIR_WIDE
    wideDot3x2.load(std::memory_order_relaxed)(t, w, paddedCount, out);
#else
    for (int k = 0; k < 6; ++k) out[k] = portableDot(t[k], w[k / 3], paddedCount);
#endif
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

#if QXM_FIR_WIDE
  using DotKernel = double (*)(const float*, const float*, size_t);
  using Dot3Kernel = void (*)(const float* const*, const float*, size_t, double*);
  using PairKernel = void (*)(const float* const*, const float* const*, size_t, double*);
  // The kernels chosen for this machine on first use.
  static std::atomic<DotKernel> wideDot;
  static std::atomic<Dot3Kernel> wideDot3;
  static std::atomic<PairKernel> wideDot2;
  static std::atomic<PairKernel> wideDot3x2;
  // The name of the kernel in use ("avx512", "avx" or "sse2"), for the benchmarks.
  static const char* kernelName();
#endif

private:
  AlignedFloats taps_;
  size_t tapCount_ = 0;
  size_t paddedCount_ = 0;
  FloatHistory history_;
};
