/*
 * Gives the atomic counter operations one rule for their answer: the value the counter held before
 * the change.
 */
#include "FAtomic.h"
#include <windows.h>

static_assert(sizeof(LONG) == sizeof(int32), "LONG is the counter's width");

static volatile LONG* asLong(volatile int32* counter) {
  return reinterpret_cast<volatile LONG*>(counter);
}

// The Interlocked calls answer the new value, except InterlockedExchange(Add).
int32 AtomicIncrement(volatile int32* counter) { return InterlockedIncrement(asLong(counter)) - 1; }
// From 5 the system call answers 4, and adding 1 gives back the old 5.
int32 AtomicDecrement(volatile int32* counter) { return InterlockedDecrement(asLong(counter)) + 1; }
int32 AtomicAdd(volatile int32* counter, int32 amount) {
  return InterlockedExchangeAdd(asLong(counter), amount);
}
int32 AtomicExchange(volatile int32* counter, int32 value) {
  return InterlockedExchange(asLong(counter), value);
}
