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
    length = windowLength;
    slots.assign(2 * length + kSpare, 0.0f);
    position = length;
  }
  // Every slot set to value; position L.
  void reset(float value = 0.0f) {
    slots.fill(value);
    position = length;
  }

  inline void push(float v) {
    if (position == 0) {
      std::memcpy(slots.data() + length, slots.data(), length * sizeof(float));
      position = length;
    }
    --position;
    slots[position] = v;
  }

  // The window, newest sample first.
  const float* newest() const { return slots.data() + position; }
  const float* data() const { return slots.data(); }
  size_t getPosition() const { return position; }
  size_t getLength() const { return length; }
  size_t getSlotCount() const { return slots.size(); }

  static constexpr size_t kSpare = 20;

private:
  AlignedFloats slots;
  size_t length = 0;
  size_t position = 0;
};
