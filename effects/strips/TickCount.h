#pragma once

#include <cstdint>

// The system's millisecond tick count (time since start, wrapping at 2^32 ms).
uint32_t tickCountMs();
