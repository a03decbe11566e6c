#pragma once

#include <cstdint>

// The channel strips' random numbers: a linear congruential generator
//   state = state * 214013 + 2531011 (mod 2^32)
// whose draw is bits 16 to 30 of the new state (0 to 32767).
//
// `Random` is one such generator as a value (the dither sources use their own). The
// process-wide generator `g_rand`, from which every EQ bank draws its bands, is reached
// through the free functions below; it is seeded once when the plug-in library is loaded.
// Its draws may come from any thread: each one follows the recurrence (an atomic
// read-modify-write), in whatever interleaving the threads produce.
class Random {
public:
  // Seeded with the current time in seconds.
  Random();
  explicit Random(int32_t seed) : state_(static_cast<uint32_t>(seed)) {}

  static constexpr uint32_t nextState(uint32_t s) { return s * 214013u + 2531011u; }
  static constexpr int32_t drawOf(uint32_t s) { return static_cast<int32_t>((s >> 16) & 0x7fffu); }

  // One draw, 0 to 32767.
  inline int32_t draw() {
    state_ = nextState(state_);
    return drawOf(state_);
  }
  // One draw scaled to 0..1.
  inline double uniform() { return draw() / 32767.0; }

  int32_t getState() const { return static_cast<int32_t>(state_); }

private:
  uint32_t state_ = 0;
};

// Seeds the process-wide generator g_rand.
void seedSharedRandom(int32_t seed);
// One draw of g_rand, scaled to 0..1.
double sharedUniform();
// The next seed of the process-wide dither counter (0 for the first dither source of the
// process, then 1, 2, ...).
int32_t nextDitherSeed();
