#pragma once

#include <cstdint>

// A tiny noise source (about -150 dBFS) added at filter inputs so that recursive and
// long filters never sink into denormal numbers. Linear congruential generator
// seed * 214013 + 2531011 (32-bit wrap-around), 15 bits taken from bit 16, centred and
// scaled to at most `amplitude`. Each source takes its seed from a process-wide count
// of created sources that starts at 0. One processing thread per source.
class DitherNoise {
public:
  static constexpr double kDefaultAmplitude = 2.9802322387695312e-08; // 2^-25

  DitherNoise() : seed_(takeSeed()) {}
  explicit DitherNoise(double amplitudeValue) : amplitude_(amplitudeValue), seed_(takeSeed()) {}

  inline double next() {
    const uint32_t state = static_cast<uint32_t>(seed_) * 214013u + 2531011u;
    seed_ = static_cast<int32_t>(state);
    const int32_t r = static_cast<int32_t>((state >> 16) & 0x7fffu) - 16383;
    return r * amplitude_ * 6.103888176768602e-05;
  }

  int32_t getSeed() const { return seed_; }
  double getAmplitude() const { return amplitude_; }

private:
  static int32_t takeSeed();

  double amplitude_ = kDefaultAmplitude;
  int32_t seed_ = 0;
};
