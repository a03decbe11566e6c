#pragma once

#include "DelayRing.h"

#include <memory>

// The maximum or the minimum of the last N pushed values. A maximum window starts with
// zeros (extreme 0.0), a minimum window with ones (extreme 1.0). The extreme is kept
// incrementally; the slots are scanned again only when the extreme itself leaves the
// window and the new value does not replace it (a constant signal never rescans). A
// window with no slots reports the newest value. Pushing and reading never
// allocate; resizing does. Not thread-safe: the owner serialises.
class ExtremeWindow {
public:
  enum Kind { Maximum, Minimum };

  explicit ExtremeWindow(Kind kind)
      : ring_(kind == Minimum), current_(kind == Minimum ? 1.0 : 0.0) {}

  // pushMax and pushMin answer the value that left the window.

  // Resize the ring (see DelayRing); the extreme is found again on the next read.
  [[nodiscard]] bool resizeKeeping(unsigned n);
  [[nodiscard]] bool resizeClearing(unsigned n);
  // No slots any more: the window reports the newest value. Never fails.
  void release();

  inline double pushMax(double v) {
    const double old = ring_.push(v);
    if (v > current_) {
      current_ = v;
      valid_ = true;
    } else if (old == current_ && v != current_) {
      current_ = 0.0;
      valid_ = false;
    }
    if (ring_.size() == 0) {
      current_ = v;
      valid_ = true;
    }
    return old;
  }

  inline double pushMin(double v) {
    const double old = ring_.push(v);
    if (current_ > v) {
      current_ = v;
      valid_ = true;
    } else if (old == current_ && v != current_) {
      current_ = 0.0;
      valid_ = false;
    }
    if (ring_.size() == 0) {
      current_ = v;
      valid_ = true;
    }
    return old;
  }

  inline double maximum() {
    if (!valid_) {
      current_ = scanMax();
      valid_ = true;
    }
    return current_;
  }

  inline double minimum() {
    if (!valid_) {
      current_ = scanMin();
      valid_ = true;
    }
    return current_;
  }

  // pushMax followed by maximum() for each of n values (none NaN), the maxima into
  // maxima[0..n-1] and, when asked for, the values that left into leaving[0..n-1]; the
  // window holds what those calls leave in it. About three comparisons per value
  // whatever the window size (a van Herk / Gil-Werman pass over the slots and the new
  // values), with no branches that depend on the signal. pushMinBlock likewise.
  void pushMaxBlock(const double* values, double* maxima, unsigned n, double* leaving = nullptr);
  void pushMinBlock(const double* values, double* minima, unsigned n, double* leaving = nullptr);
  // pushMaxBlock of two maximum windows of one size (a stereo pair), both in one pass.
  // The extremes may not overlap the values.
  static void pushMaxBlockPair(ExtremeWindow& a, ExtremeWindow& b, const double* va,
                               const double* vb, double* ma, double* mb, unsigned n);
  // pushMinBlock of two minimum windows of one size, both in one pass; the values that
  // left into la and lb when both are given.
  static void pushMinBlockPair(ExtremeWindow& a, ExtremeWindow& b, const double* va,
                               const double* vb, double* ma, double* mb, unsigned n,
                               double* la = nullptr, double* lb = nullptr);
  // pushMaxBlockPair on pairs: values[2i] for a and values[2i + 1] for b, their maxima
  // likewise (not overlapping the values).
  static void pushMaxPairs(ExtremeWindow& a, ExtremeWindow& b, const double* values, double* maxima,
                           unsigned n);

  // True when every slot holds exactly v (the same bits), so that pushes of v change
  // nothing but the position.
  bool holdsOnly(double v) const { return ring_.holdsOnly(v); }
  // n pushes of v, each followed by a read of the extreme, when holdsOnly(v): the
  // position moves on and the extreme is v.
  void pushSteady(double v, unsigned n) {
    ring_.pushSteady(n);
    if (n > 0) {
      current_ = v;
      valid_ = true;
    }
  }

  // Slots filled (1.0 for a minimum window, else 0.0), position 0, extreme reset.
  void reset();
  // Two maximum windows of one size and position over magnitudes u and v take the
  // bounds p u + q v and r u + s v (p, q, r, s >= 0); false (unchanged) otherwise.
  [[nodiscard]] static bool mix(ExtremeWindow& a, ExtremeWindow& b, double p, double q, double r,
                                double s);

  unsigned size() const { return ring_.size(); }
  const DelayRing& slots() const { return ring_; }

private:
  double scanMax() const;
  double scanMin() const;

  bool sizeScratch();
  template <bool Max>
  void pushBlock(const double* values, double* extremes, double* leaving, unsigned n);
  template <bool Max>
  static void pushBlockPair(ExtremeWindow& a, ExtremeWindow& b, const double* va, const double* vb,
                            double* ea, double* eb, double* la, double* lb, unsigned n);
  // The pair pushes' work, compiled once for each vector width the machine may run.
  template <bool Max, typename Pairs>
  static void pushPairs(ExtremeWindow& a, ExtremeWindow& b, Pairs io, unsigned n);
  template <bool Max, typename Pairs>
  static inline void pushPairsBody(ExtremeWindow& a, ExtremeWindow& b, Pairs io, unsigned n);
  template <bool Max, typename Pairs>
  static void pushPairsPortable(ExtremeWindow& a, ExtremeWindow& b, Pairs io, unsigned n);
  template <bool Max, typename Pairs>
  static void pushPairsAvx(ExtremeWindow& a, ExtremeWindow& b, Pairs io, unsigned n);
  template <bool Max, typename Pairs>
  static void pushPairsAvx512(ExtremeWindow& a, ExtremeWindow& b, Pairs io, unsigned n);
  static bool pairable(const ExtremeWindow& a, const ExtremeWindow& b);

  static constexpr unsigned kChunk = 512;

  DelayRing ring_;
  double current_ = 0.0;
  bool valid_ = true;
  // The block pushes' work space (null when it could not be had; the block then runs value
  // by value).
  std::unique_ptr<double[]> scratch_;
  unsigned scratchFor_ = 0;
};
