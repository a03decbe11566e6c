/*
 * Answers Mach clock queries from POSIX clock_gettime, folding seconds and nanoseconds into one
 * 64-bit count that needs no scaling.
 */
#include "mach_time.h"

#include <time.h>

uint64_t mach_absolute_time(void) {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000000ull + static_cast<uint64_t>(t.tv_nsec);
}

int mach_timebase_info(mach_timebase_info_t info) {
  if (!info) return 4; // KERN_INVALID_ARGUMENT
  info->numer = 1;
  info->denom = 1;
  return 0;
}
