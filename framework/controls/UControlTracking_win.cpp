// Mouse tracking on Windows: the loop's yield passes only paint and timer messages on,
// so the button state and the position are asked of the system.
#include "UControl.h"
#include <windows.h>

bool UControl::mouseStillDown() {
  return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (GetAsyncKeyState(VK_MBUTTON) & 0x8000) ||
         (GetAsyncKeyState(VK_RBUTTON) & 0x8000);
}

UPoint UControl::trackedMouseLocation() const {
  POINT p{0, 0};
  GetCursorPos(&p);
  UPoint q(p.x, p.y);
  return screenToView(q);
}
