// Stand-in for the Mach absolute clock: nanoseconds of the monotonic clock, with a time
// base of 1/1.
#pragma once
#include <cstdint>

struct mach_timebase_info_data_t {
  uint32_t numer;
  uint32_t denom;
};
typedef mach_timebase_info_data_t* mach_timebase_info_t;

uint64_t mach_absolute_time(void);
int mach_timebase_info(mach_timebase_info_t info);
