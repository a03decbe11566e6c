#include "UControlTracking.h"
#include "UController.h"

namespace UControlTracking {
namespace platform {
bool readMouse(UPoint& position, int32& buttons);
void sleep(uint32 ms);
bool warpMouse(const UPoint& screenPoint);
} // namespace platform

namespace {
void refresh() {
  UPoint p;
  int32 buttons = 0;
  UController& c = UController::get();
  if (!platform::readMouse(p, buttons)) return;
  c.setMousePosition(p);
  c.setMouseButtons(buttons);
}
} // namespace

bool step() {
  UController& c = UController::get();
  c.yield();
  refresh();
  return c.getMouseButtons() != 0;
}

UPoint mousePosition() {
  refresh();
  UPoint p;
  UController::get().getMousePosition(p);
  return p;
}

int32 mouseButtons() {
  refresh();
  return UController::get().getMouseButtons();
}

void moveMouse(const UPoint& screenPoint) {
  if (platform::warpMouse(screenPoint)) UController::get().setMousePosition(screenPoint);
}

void sleep(uint32 ms) { platform::sleep(ms); }
} // namespace UControlTracking
