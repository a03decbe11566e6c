/*
 * Returns the Windows tick count, which is itself a 32-bit millisecond value.
 */
#include "TickCount.h"

#include <windows.h>

uint32_t tickCountMs() { return static_cast<uint32_t>(GetTickCount()); }
