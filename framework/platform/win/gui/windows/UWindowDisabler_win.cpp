// Windows bodies of the window disabler: the first ancestor without WS_CHILD is disabled.
#include "UWindowDisabler.h"
#include <windows.h>

void* UWindowDisabler::nativeDisable(void* handle) {
  HWND h = static_cast<HWND>(handle);
  while (h && (GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  if (!h) return nullptr;
  EnableWindow(h, FALSE);
  return h;
}

void UWindowDisabler::nativeEnable(void* handle) { EnableWindow(static_cast<HWND>(handle), TRUE); }
