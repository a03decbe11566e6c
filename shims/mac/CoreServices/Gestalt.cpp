/*
 * Answers the system version from a default or an environment override, which counts only when it
 * is wholly hexadecimal and from 1 to 0xFFFF.
 */
#include "CoreServices/Gestalt.h"
#include <cstdlib>

OSErr Gestalt(OSType selector, SInt32* response) {
  if (!response) return paramErr;
  if (selector != gestaltSystemVersion) return gestaltUndefSelectorErr;
  SInt32 version = 0x1049;
  if (const char* text = std::getenv("QXM_SHIM_SYSTEM_VERSION")) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 16);
    if (end != text && *end == 0 && value > 0 && value <= 0xFFFF)
      version = static_cast<SInt32>(value);
  }
  *response = version;
  return noErr;
}
