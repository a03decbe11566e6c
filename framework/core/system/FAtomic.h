// Atomic operations on a 32-bit counter in memory, for state that several threads change
// (reference counts, the barrier's arrival count). Each answers the counter's value before
// the change. Any thread may call them.
#pragma once
#include "CmTypes.h"

int32 AtomicIncrement(volatile int32* counter);
int32 AtomicDecrement(volatile int32* counter);
int32 AtomicAdd(volatile int32* counter, int32 amount);
// Stores value.
int32 AtomicExchange(volatile int32* counter, int32 value);
