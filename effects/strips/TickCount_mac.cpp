/*
 * Reads the monotonic clock, which wall-clock changes do not set back, and computes in 64 bits
 * before truncating.
 */
#include "TickCount.h"

#include <time.h>

uint32_t tickCountMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                               static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}
