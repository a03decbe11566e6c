#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A zero-filled float array whose first element starts a 64-byte cache line, for the
// single-precision filter kernels (a tap set read in whole lines never splits a load).
// Sized once (allocation happens only in `assign`), then read and written in place by
// the processing thread. Not copyable.
class AlignedFloats {
public:
  AlignedFloats() = default;
  explicit AlignedFloats(size_t count) { assign(count, 0.0f); }
  AlignedFloats(const AlignedFloats&) = delete;
  AlignedFloats& operator=(const AlignedFloats&) = delete;

  // Allocates count floats, all set to value.
  void assign(size_t count, float value) {
    storage_.assign(count + kSpare, value);
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
    const size_t skip =
        ((kAlignment - (address & (kAlignment - 1))) & (kAlignment - 1)) / sizeof(float);
    start_ = storage_.data() + skip;
    length_ = count;
  }
  void fill(float value) {
    for (size_t i = 0; i < length_; ++i) start_[i] = value;
  }

  float* data() { return start_; }
  const float* data() const { return start_; }
  size_t size() const { return length_; }
  float& operator[](size_t i) { return start_[i]; }
  float operator[](size_t i) const { return start_[i]; }

private:
  static constexpr size_t kAlignment = 64;
  static constexpr size_t kSpare = kAlignment / sizeof(float);
  std::vector<float> storage_;
  float* start_ = nullptr;
  size_t length_ = 0;
};
