#pragma once

#include <memory>

// Sample history in a mirrored layout: the newest sample is at(0), the oldest kept at(N-1),
// and every window of N samples is contiguous in memory (entries are copied to the upper
// half each time the write index wraps). Owns its heap array, which only grows: capacity
// is always at least twice the window. Not thread-safe; processing thread only.
class HistoryBuffer {
public:
  HistoryBuffer() = default;
  HistoryBuffer(const HistoryBuffer&) = delete;
  HistoryBuffer& operator=(const HistoryBuffer&) = delete;

  // Ensures room for a window of n samples (growth only; new entries are zero).
  void setMaxSize(unsigned n);
  // Ensures room for n samples and makes n the window length.
  void setSize(unsigned n);
  // Restarts the window and zeroes the whole array.
  void reset();

  inline void pushSample(double x) {
    if (i_ == 0) mirror();
    --i_;
    array_[i_] = x;
  }

  // Sample k of the history, k = 0 the newest; valid for k < size().
  inline double at(unsigned k) const { return array_[i_ + k]; }
  // Contiguous view of the window (newest first).
  inline const double* window() const { return array_.get() + i_; }

  unsigned size() const { return N_; }
  unsigned capacity() const { return cap_; }

private:
  void mirror();
  void grow(unsigned newCap);

  std::unique_ptr<double[]> array_;
  unsigned N_ = 0;
  unsigned cap_ = 0;
  unsigned i_ = 0;
};
