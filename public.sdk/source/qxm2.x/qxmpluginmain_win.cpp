// The Windows library entry: keeps the module handle on every notification.
#include "qxmpluginmain.h"

#include <windows.h>

void* hInstance = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
  hInstance = instance;
  return TRUE;
}
