/*
 * Hands out seeds 0, 1, 2 and so on atomically, so concurrent constructors get different ones.
 */
#include "DitherNoise.h"

#include <atomic>

int32_t DitherNoise::takeSeed() {
  static std::atomic<int32_t> created{0};
  return created.fetch_add(1);
}
