// Text for the debugger (the debug output on Windows, the standard error on the Mac).
#pragma once

void CmDebugOutput(const char* text);
