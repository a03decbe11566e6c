/*
 * Changes shared 32-bit counters in one sequentially consistent step: incrementing a counter of 5
 * returns 5 and leaves 6.
 */
#include "DriverSynchronization.h"

extern "C" {
int32_t IncrementAtomic(volatile int32_t* address) {
  return __atomic_fetch_add(address, 1, __ATOMIC_SEQ_CST);
}
int32_t DecrementAtomic(volatile int32_t* address) {
  return __atomic_fetch_sub(address, 1, __ATOMIC_SEQ_CST);
}
int32_t AddAtomic(int32_t amount, volatile int32_t* address) {
  return __atomic_fetch_add(address, amount, __ATOMIC_SEQ_CST);
}
}
