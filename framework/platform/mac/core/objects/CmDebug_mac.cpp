/*
 * Sends debug text to standard error; a null pointer is ignored.
 */
#include "CmDebug.h"
#include <cstdio>

void CmDebugOutput(const char* text) {
  if (text) std::fputs(text, stderr);
}
