#include "UControlTracking.h"
#include "UController.h"
#include <windows.h>

namespace UControlTracking::platform {
bool readMouse(UPoint& position, int32& buttons) {
  POINT p;
  if (!GetCursorPos(&p)) return false;
  position = UPoint(p.x, p.y);
  buttons = 0;
  // The asynchronous state: the buttons as they are now, not as the queue left them.
  const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  if (GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) & 0x8000)
    buttons |= UController::kLeftButton;
  if (GetAsyncKeyState(swapped ? VK_LBUTTON : VK_RBUTTON) & 0x8000)
    buttons |= UController::kRightButton;
  if (GetAsyncKeyState(VK_MBUTTON) & 0x8000) buttons |= UController::kMiddleButton;
  return true;
}

void sleep(uint32 ms) { Sleep(ms); }
} // namespace UControlTracking::platform
