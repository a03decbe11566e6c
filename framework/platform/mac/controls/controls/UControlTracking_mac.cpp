/*
 * Polls the mouse instead of waiting for events, moves the pointer and sleeps; positions are
 * global, counted from the main display's top left corner.
 */
#include "HIToolbox/HIToolbox.h"
#include "UControlTracking.h"
#include "IViewServices.h"
#include <ctime>

namespace UControlTracking::platform {
bool readMouse(UPoint& position, int32& buttons) {
  Point p;
  GetGlobalMouse(&p);
  position = UPoint(p.h, p.v);
  const UInt32 state = GetCurrentButtonState();
  buttons = 0;
  if (state & 0x1) buttons |= IViewServices::kLeftButton;
  if (state & 0x2) buttons |= IViewServices::kRightButton;
  if (state & 0x4) buttons |= IViewServices::kMiddleButton;
  return true;
}

bool warpMouse(const UPoint& p) {
  const CGPoint point = {static_cast<CGFloat>(p.h), static_cast<CGFloat>(p.v)};
  return CGDisplayMoveCursorToPoint(CGMainDisplayID(), point) == kCGErrorSuccess;
}

void sleep(uint32 ms) {
  // Split because the nanoseconds must stay below one second: 1500 ms gives 1 s and 500000000 ns.
  timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}
} // namespace UControlTracking::platform
