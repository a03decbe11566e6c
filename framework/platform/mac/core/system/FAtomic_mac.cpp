/*
 * Thin forwards to atomic operations on 32-bit counters; AtomicAdd swaps its arguments for the
 * system call, and AtomicExchange returns the value it replaced.
 */
#include "FAtomic.h"
#include <CoreServices/DriverSynchronization.h>

int32 AtomicIncrement(volatile int32* counter) { return IncrementAtomic(counter); }
int32 AtomicDecrement(volatile int32* counter) { return DecrementAtomic(counter); }
int32 AtomicAdd(volatile int32* counter, int32 amount) { return AddAtomic(amount, counter); }
int32 AtomicExchange(volatile int32* counter, int32 value) {
  return __atomic_exchange_n(counter, value, __ATOMIC_SEQ_CST);
}
