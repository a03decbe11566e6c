#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A zero-filled float array whose first element lies on a 16-byte boundary, for the
// single-precision filter kernels. Sized once (allocation happens only in `assign`),
// then read and written in place by the processing thread. Not copyable.
class AlignedFloats {
public:
  AlignedFloats() = default;
  explicit AlignedFloats(size_t count) { assign(count, 0.0f); }
  AlignedFloats(const AlignedFloats&) = delete;
  AlignedFloats& operator=(const AlignedFloats&) = delete;

  // Allocates count floats, all set to value.
  void assign(size_t count, float value) {
    storage.assign(count + kSpare, value);
    const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
    const size_t skip = ((16 - (address & 15)) & 15) / sizeof(float);
    start = storage.data() + skip;
    length = count;
  }
  void fill(float value) {
    for (size_t i = 0; i < length; ++i) start[i] = value;
  }

  float* data() { return start; }
  const float* data() const { return start; }
  size_t size() const { return length; }
  float& operator[](size_t i) { return start[i]; }
  float operator[](size_t i) const { return start[i]; }

private:
  static constexpr size_t kSpare = 16 / sizeof(float);
  std::vector<float> storage;
  float* start = nullptr;
  size_t length = 0;
};
