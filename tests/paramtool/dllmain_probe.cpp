// A library whose initialisation leaves a mark in its process, so that tests can tell
// whether loading it ran its code.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) SetEnvironmentVariableA("QXM_DLLMAIN_PROBE", "1");
  return TRUE;
}
