// Windows steps of the probe program.
#include "PProbeHost.h"
#include "PProbeProtocol.h"
#include <windows.h>

namespace probehost {
namespace {
// Ends the process from inside the filter, so no further plug-in code runs and the exit code is
// kCrashed.
LONG WINAPI endOnFault(EXCEPTION_POINTERS*) {
  TerminateProcess(GetCurrentProcess(), probeprotocol::kCrashed);
  return EXCEPTION_EXECUTE_HANDLER;
}
} // namespace

const char* secondEntryName() { return "main"; }

void prepareProcess() {
  // No error boxes for a library that fails to load or a fault: the probe just ends.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  // The filter sees only faults that no handler took; one the plug-in catches itself does not end
  // the probe.
  SetUnhandledExceptionFilter(endOnFault);
}

char* makeGuardedBuffer() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  const SIZE_T page = info.dwPageSize;
  char* block =
      static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (!block) return nullptr;
  DWORD old = 0;
  // VirtualProtect fails without a place for the old protection, so it is passed though its value
  // is not used.
  if (!VirtualProtect(block + page, page, PAGE_NOACCESS, &old)) return nullptr;
  return block;
}

void* openLibrary(const char* path) { return reinterpret_cast<void*>(LoadLibraryA(path)); }

// GetProcAddress follows forwarded exports, so the address may lie in another module; libraryOwns
// tells.
void* findSymbol(void* libraryHandle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(libraryHandle), name));
}

void closeLibrary(void* libraryHandle) { FreeLibrary(static_cast<HMODULE>(libraryHandle)); }

// The first flag makes the second argument an address instead of a module name. The other leaves
// the module's reference count alone, so no FreeLibrary is due here. An address in no module gives
// false.
bool libraryOwns(void* libraryHandle, const void* address) {
  HMODULE owner = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(address), &owner))
    return false;
  return owner == static_cast<HMODULE>(libraryHandle);
}
} // namespace probehost
