#pragma once

#include "AlignedFloats.h"

#include <cstring>

// The newest L samples of a signal in single precision, in a mirrored array of U + L + 20
// floats, U being L rounded up to a multiple of 16: the window always lies contiguously
// from `position` on, newest first, so a filter reads it without modulo indexing. Every U
// pushes the lowest L floats are copied up by U, a whole number of 64-byte lines (a copy
// between differently aligned addresses runs several times slower on some processors).
// The 20 spare floats let kernels read a window padded to a multiple of 16 without a
// bounds test (the padding taps are zero).
class FloatHistory {
public:
  FloatHistory() = default;
  explicit FloatHistory(size_t windowLength) { setLength(windowLength); }

  // Allocates the array for a window of L samples, zeroed; position U.
  void setLength(size_t windowLength) {
    length_ = windowLength;
    upper_ = (length_ + 15) / 16 * 16;
    slots_.assign(upper_ + length_ + kSpare, 0.0f);
    position_ = upper_;
  }
  // Every slot set to value; position U.
  void reset(float value = 0.0f) {
    slots_.fill(value);
    position_ = upper_;
  }

  inline void push(float v) {
    if (position_ == 0) {
      std::memcpy(slots_.data() + upper_, slots_.data(), length_ * sizeof(float));
      position_ = upper_;
    }
    --position_;
    slots_[position_] = v;
  }

  // n pushes of v[0..n-1] (n at most L), with one room check.
  inline void push(const float* v, size_t n) {
    if (position_ < n) {
      for (size_t i = 0; i < n; ++i) push(v[i]);
      return;
    }
    for (size_t i = 0; i < n; ++i) slots_[position_ - 1 - i] = v[i];
    position_ -= n;
  }

  // The window, newest sample first.
  const float* newest() const { return slots_.data() + position_; }
  const float* data() const { return slots_.data(); }
  size_t getPosition() const { return position_; }
  size_t getLength() const { return length_; }
  size_t getSlotCount() const { return slots_.size(); }

  static constexpr size_t kSpare = 20;

private:
  AlignedFloats slots_;
  size_t length_ = 0;
  size_t upper_ = 0;
  size_t position_ = 0;
};
