// The tests' one source of deterministic white noise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

// A linear congruential generator (state x 1664525 + 1013904223, mod 2^32) whose top 24
// bits give values spread evenly over -1..1 (exactly representable, so scaling by powers
// of two stays exact).
struct Noise {
  explicit Noise(uint32_t seed = 12345u) : state(seed) {}
  double next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
  }
  uint32_t state;
};

// Planar channels of noise in -amplitude..amplitude, drawn from one generator channel
// after channel.
inline std::vector<std::vector<double>> noise(size_t channels, size_t frames, double amplitude,
                                              uint32_t seed = 12345u) {
  std::vector<std::vector<double>> s(channels, std::vector<double>(frames));
  Noise generator(seed);
  for (auto& channel : s)
    for (double& v : channel) v = amplitude * generator.next();
  return s;
}

} // namespace testsupport
