#include "UControlTracking.h"
#include "IViewServices.h"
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
    buttons |= IViewServices::kLeftButton;
  if (GetAsyncKeyState(swapped ? VK_LBUTTON : VK_RBUTTON) & 0x8000)
    buttons |= IViewServices::kRightButton;
  if (GetAsyncKeyState(VK_MBUTTON) & 0x8000) buttons |= IViewServices::kMiddleButton;
  // A release already waiting in the queue ends the press, even where the asynchronous
  // state follows the queue late (Wine).
  MSG msg;
  if (PeekMessageA(&msg, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE | PM_NOYIELD))
    buttons &= ~IViewServices::kLeftButton;
  if (PeekMessageA(&msg, nullptr, WM_RBUTTONUP, WM_RBUTTONUP, PM_NOREMOVE | PM_NOYIELD))
    buttons &= ~IViewServices::kRightButton;
  if (PeekMessageA(&msg, nullptr, WM_MBUTTONUP, WM_MBUTTONUP, PM_NOREMOVE | PM_NOYIELD))
    buttons &= ~IViewServices::kMiddleButton;
  return true;
}

bool warpMouse(const UPoint& p) { return SetCursorPos(p.h, p.v) != 0; }

void sleep(uint32 ms) { Sleep(ms); }
} // namespace UControlTracking::platform
