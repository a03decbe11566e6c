// The probe's Windows steps: LoadLibraryA and GetProcAddress; a crash ends the program with
// the crash code, without the system's error box or a debugger.
#include "QxmModuleProbe.h"
#include <windows.h>

namespace {
LONG WINAPI endOnCrash(EXCEPTION_POINTERS*) {
  TerminateProcess(GetCurrentProcess(), moduleprobe::kCrashed);
  return EXCEPTION_EXECUTE_HANDLER;
}
} // namespace

namespace moduleprobe {
void guardCrashes() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(endOnCrash);
}

void* open(const char* nativePath) { return LoadLibraryA(nativePath); }

bool enter(void*) { return true; }

void* symbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void exitNow(int code) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  ExitProcess(static_cast<UINT>(code));
}
} // namespace moduleprobe
