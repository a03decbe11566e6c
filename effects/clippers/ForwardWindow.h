#pragma once

#include <cstddef>
#include <vector>

// The last N values of a sequence in a forward mirrored array of 2N doubles: writes
// advance, and when they reach the end the upper half is copied down, so the window
// [oldest, oldest + N) is always contiguous (oldest value first). Sized at construction.
class ForwardWindow {
public:
  ForwardWindow(size_t windowLength, double fillValue)
      : length_(windowLength), slots_(2 * windowLength, fillValue) {
    write_ = length_;
  }

  void fill(double value) {
    for (double& s : slots_) s = value;
    write_ = length_;
  }
  inline void push(double v) {
    if (write_ == 2 * length_) {
      for (size_t i = 0; i < length_; ++i) slots_[i] = slots_[length_ + i];
      write_ = length_;
    }
    slots_[write_++] = v;
  }
  // Each value of the window becomes the smaller of it and the same-aged value of other
  // (same length).
  void lowerTo(const ForwardWindow& other) {
    double* mine = oldest();
    const double* theirs = other.oldest();
    for (size_t i = 0; i < length_; ++i)
      if (theirs[i] < mine[i]) mine[i] = theirs[i];
  }
  inline double* oldest() { return slots_.data() + (write_ - length_); }
  inline const double* oldest() const { return slots_.data() + (write_ - length_); }
  size_t getLength() const { return length_; }

private:
  size_t length_;
  std::vector<double> slots_;
  size_t write_ = 0;
};
