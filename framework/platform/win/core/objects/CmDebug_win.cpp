/*
 * Passes text to the system's debugger output; null is ignored.
 */
#include "CmDebug.h"
#include <windows.h>

void CmDebugOutput(const char* text) {
  if (text) OutputDebugStringA(text);
}
