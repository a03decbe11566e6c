// Stand-in for the Gestalt selector the framework asks: the system version ('sysv'), 0x1049
// (10.4.9) unless the environment's QXM_SHIM_SYSTEM_VERSION gives another (hexadecimal, as
// the selector answers it). Every other selector is undefined.
#pragma once
#include "MacTypes.h"
#include <cstdint>

extern "C" {
typedef int32_t SInt32;
enum { gestaltSystemVersion = 0x73797376, gestaltUndefSelectorErr = -5551 };
OSErr Gestalt(OSType selector, SInt32* response);
}
