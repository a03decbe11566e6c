// Stand-in for the atomic counter calls of the Mac's core services: each answers the value
// the counter had before the change. Bodies use the compiler's atomic operations.
#pragma once
#include <cstdint>

extern "C" {
int32_t IncrementAtomic(volatile int32_t* address);
int32_t DecrementAtomic(volatile int32_t* address);
int32_t AddAtomic(int32_t amount, volatile int32_t* address);
}
