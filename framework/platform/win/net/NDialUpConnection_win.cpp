/*
 * Dials and hangs up through two WinINet functions that are looked up at run time, on the first
 * call of either method. Both methods share the cached pointers and report success when their
 * function could not be found. The release function frees the library and clears the whole cache,
 * so a later call would load it afresh.
 */
#include "NDialUpConnection.h"
#include "FTerminator.h"
// WinSock's header comes before the system's, in whatever batch this file is compiled.
#include <winsock2.h>
#include <windows.h>

namespace {
using AutodialFunction = BOOL(WINAPI*)(DWORD, HWND);
using HangupFunction = BOOL(WINAPI*)(DWORD);

HMODULE gLibrary = nullptr;
AutodialFunction gAutodial = nullptr;
HangupFunction gHangup = nullptr;
bool gLoaded = false;

void load() {
  if (gLoaded) return;
  // Set before the attempt, so a failed load is not retried on every call.
  gLoaded = true;
  gLibrary = LoadLibraryA("WININET.DLL");
  if (!gLibrary) return;
  gAutodial = reinterpret_cast<AutodialFunction>(
      reinterpret_cast<void*>(GetProcAddress(gLibrary, "InternetAutodial")));
  gHangup = reinterpret_cast<HangupFunction>(
      reinterpret_cast<void*>(GetProcAddress(gLibrary, "InternetAutodialHangup")));
}

bool releaseLibrary() {
  if (gLibrary) FreeLibrary(gLibrary);
  gLibrary = nullptr;
  gAutodial = nullptr;
  gHangup = nullptr;
  gLoaded = false;
  return true;
}
FTerminator gDialUpTerminator(releaseLibrary, "NDialUpConnection");
} // namespace

bool NDialUpConnection::dial(void* frameWindow) {
  load();
  if (!gAutodial) return true;
  constexpr DWORD kForceOnline = 1;
  return gAutodial(kForceOnline, static_cast<HWND>(frameWindow)) != FALSE;
}

bool NDialUpConnection::hangUp() {
  load();
  if (!gHangup) return true;
  return gHangup(0) != FALSE;
}
