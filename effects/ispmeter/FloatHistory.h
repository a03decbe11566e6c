#pragma once

#include "AlignedFloats.h"

#include <cstring>

// The newest L samples of a signal in single precision, in a double-length mirrored
// array of 2*L + 20 floats: the window always lies contiguously from `position` on,
// newest first, so a filter reads it without modulo indexing. Every L pushes the lower
// half is copied up once. The 20 spare floats let kernels read a window padded to a
// multiple of 16 without a bounds test (the padding taps are zero).
class FloatHistory {
public:
  FloatHistory() = default;
  explicit FloatHistory(size_t windowLength) { setLength(windowLength); }

  // Allocates the array for a window of L samples, zeroed; position L.
  void setLength(size_t windowLength) {
    length_ = windowLength;
    slots_.assign(2 * length_ + kSpare, 0.0f);
    position_ = length_;
  }
  // Every slot set to value; position L.
  void reset(float value = 0.0f) {
    slots_.fill(value);
    position_ = length_;
  }

  inline void push(float v) {
    if (position_ == 0) {
      std::memcpy(slots_.data() + length_, slots_.data(), length_ * sizeof(float));
      position_ = length_;
    }
    --position_;
    slots_[position_] = v;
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
  size_t position_ = 0;
};
