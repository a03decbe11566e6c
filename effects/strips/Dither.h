#pragma once

#include "Random.h"

// A very low-level noise source: amplitude 1 / 2^(bits + 1), values
// (draw - 16383) * 2 / 32767 * amplitude from a generator of its own, seeded from the
// process-wide dither counter, so every source in a process gets its own sequence that
// depends on the order of construction, not on the time.
// A plain value; not thread-safe.
class Dither {
public:
  explicit Dither(unsigned bits);

  // The next noise value.
  inline double processSample() { return (generator_.draw() - 16383) * 2.0 / 32767.0 * amplitude_; }

  double getAmplitude() const { return amplitude_; }
  int32_t getSeed() const { return seed_; }

private:
  double amplitude_;
  int32_t seed_;
  Random generator_;
};
