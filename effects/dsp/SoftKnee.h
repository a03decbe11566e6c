#pragma once

#include "DoublePair.h"

#include <cmath>

// Bends levels above a threshold smoothly onto a ceiling. Below start = ratio x ceiling a
// value passes unchanged; above end = (2 - ratio) x ceiling it is the ceiling; between
// them the polynomial D x P(D), D = (|x| - start) / width with width = (1 - ratio) x
// ceiling, rises with slope 1 from the start and meets the ceiling with slope 0 at the
// end (it overshoots the ceiling by at most 0.488 % of the width on the way).
// A plain value; all derived values follow every setCeiling and setRatio.
class SoftKnee {
public:
  void setCeiling(double newCeiling) {
    ceiling_ = newCeiling;
    update();
  }

  void setRatio(double newRatio) {
    ratio_ = newRatio;
    update();
  }

  // The shaped value of x (odd: negative values mirror positive ones).
  inline double shape(double x) const {
    const double a = std::abs(x);
    if (start_ > a) return x;
    if (a > end_) return x > 0 ? ceiling_ : -ceiling_;
    if (!(width_ > 0)) // ratio 1: a hard corner at the ceiling
      return x;
    const double q = x > 0 ? start_ : -start_;
    const double d = (x - q) / width_;
    return q + width_ * d * polynomial(d);
  }

  // The gain that takes the level L to its shaped value; 1 at and below the start.
  inline double gain(double level) const {
    const double a = std::abs(level);
    if (start_ > a || level == 0) return 1.0;
    if (a > end_) return ceiling_ / a;
    if (!(width_ > 0)) return 1.0;
    const double q = level > 0 ? start_ : -start_;
    const double d = (level - q) / width_;
    return (q + width_ * d * polynomial(d)) / level;
  }

  // gain() of two knees at once (a in lane 0, b in lane 1), with gain()'s results.
  static inline doublepair::Pair gainPair(const SoftKnee& a, const SoftKnee& b,
                                          doublepair::Pair level) {
    using namespace doublepair;
    const Pair zero = both(0.0), one = both(1.0);
    const Pair start = make(a.start_, b.start_), end = make(a.end_, b.end_);
    const Pair width = make(a.width_, b.width_), ceiling = make(a.ceiling_, b.ceiling_);
    const Pair magnitude = doublepair::magnitude(level);
    if (bothGreaterOrZero(start, magnitude, level)) return one; // both below the knee
    const Pair q = selectGreater(level, zero, start, negate(start));
    const Pair d = (level - q) / width;
    const Pair d2 = d * d;
    const Pair d4 = d2 * d2;
    const Pair p = one + d4 * (both(-0.173828125) +
                               d2 * (both(0.07080078125) +
                                     d2 * (both(-0.0115966796875) + d2 * both(0.000701904296875))));
    Pair g = (q + width * d * p) / level;
    g = selectGreater(width, zero, g, one);
    if (anyGreater(magnitude, end)) g = selectGreater(magnitude, end, ceiling / magnitude, g);
    g = selectGreater(start, magnitude, one, g);
    return selectEqual(level, zero, one, g);
  }

  // P(D) = 1 - 89/512 D^4 + 145/2048 D^6 - 95/8192 D^8 + 23/32768 D^10.
  static inline double polynomial(double d) {
    const double d2 = d * d;
    const double d4 = d2 * d2;
    return 1.0 + d4 * (-0.173828125 +
                       d2 * (0.07080078125 + d2 * (-0.0115966796875 + d2 * 0.000701904296875)));
  }

  double getCeiling() const { return ceiling_; }
  double getRatio() const { return ratio_; }
  double getStart() const { return start_; }
  double getEnd() const { return end_; }
  double getWidth() const { return width_; }

private:
  void update() {
    start_ = ratio_ * ceiling_;
    end_ = (2.0 - ratio_) * ceiling_;
    width_ = (end_ - start_) * 0.5;
  }

  double ceiling_ = 1.0;
  double ratio_ = 0.5;
  double start_ = 0.5;
  double end_ = 1.5;
  double width_ = 0.5;
};
