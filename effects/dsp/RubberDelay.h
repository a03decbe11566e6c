#pragma once

#include "ButLPFilter1.h"
#include "Filter1.h"
#include "HistoryBuffer.h"

#include <cmath>

// Moving fractional delay. The length follows a target through a first-order low-pass;
// while it moves, the reader advances at a rate of (smoothed target / length) samples per
// sample (at most 8, never below a length of 0), so the pitch glides; a length settled on
// a whole number is read without interpolation. Fractional positions are read with a
// 128-tap windowed sinc. The delay seen at the output is length + 64 samples (the sinc's
// half width). Lengths are in samples. The history grows (allocates) only when a longer
// length than ever before is asked for. Not thread-safe; processing thread only.
class RubberDelay {
public:
  static constexpr int kTaps = 128;
  static constexpr int kHalfTaps = 64;
  // Room kept beyond the length: the sinc's reach plus a margin.
  static constexpr unsigned kSpare = 137;

  static const double m_delay_precision;

  RubberDelay();
  RubberDelay(const RubberDelay&) = delete;
  RubberDelay& operator=(const RubberDelay&) = delete;

  // New target length in samples; makes room for it (the window is not changed).
  void setNewLen(double newTarget);
  // Corner of the length smoother, cycles per sample; its state is kept.
  void setFilter(double f);
  // Clears the history and jumps the reader to the target.
  void reset();

  inline double processSample(double x) {
    history_.pushSample(x);
    const double s = smoother_.processSample(T_);
    double r = s > 0.0 ? s : 0.0;
    if (g_ != 0.0) r = r / g_;
    if (std::abs(g_ - T_) < m_delay_precision && g_ - std::floor(g_) < m_delay_precision)
      return history_.at(static_cast<unsigned>(std::floor(g_ + 0.5)) + kHalfTaps);
    const double l = r < 8.0 ? r : 8.0;
    double next = g_ - 1.0 + l;
    if (!(next > 0.0)) // also catches NaN
      next = 0.0;
    const double m = std::floor(next + 0.5);
    const double out = interpolateSample(static_cast<unsigned>(m) + kHalfTaps, next - m);
    g_ = next;
    history_.setSize(static_cast<unsigned>(std::ceil(next)) + kSpare);
    return out;
  }

  // Pushes x and returns the sample 64 back (the delay's fixed part only).
  inline double bypassSample(double x) {
    history_.pushSample(x);
    return history_.at(kHalfTaps);
  }

  // Windowed-sinc value between history samples: centre offset j, fraction a (|a| <= 0.5).
  double interpolateSample(unsigned j, double a) const;

  // Polynomial sine approximation.
  static double fast_sin(double x);

  double getLength() const { return g_; }
  double getTarget() const { return T_; }
  unsigned getWindow() const { return history_.size(); }
  unsigned getCapacity() const { return history_.capacity(); }

private:
  HistoryBuffer history_;
  double g_ = 0.0; // current length
  double T_ = 0.0; // target length
  Filter1 smoother_;
  alignas(16) double w_[kTaps] = {};
  alignas(16) double p_[kTaps] = {};
};
