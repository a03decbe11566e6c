/*
 * Feeds control tracking loops with the system's current mouse state, storing each reading in the
 * view services so that other code sees the same position and buttons.
 */
#include "UControlTracking.h"
#include "IViewServices.h"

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
  IViewServices& c = IViewServices::get();
  // A failed read leaves the last stored position and buttons in force.
  if (!platform::readMouse(p, buttons)) return;
  c.setMousePosition(p);
  c.setMouseButtons(buttons);
}
} // namespace

bool step() {
  IViewServices& c = IViewServices::get();
  // Yielding first means the buttons are read after pending work has run.
  c.yield();
  refresh();
  return c.getMouseButtons() != 0;
}

bool escapePressed() { return IViewServices::get().isEscapeKeyDown(); }

UPoint mousePosition() {
  refresh();
  UPoint p;
  IViewServices::get().getMousePosition(p);
  return p;
}

int32 mouseButtons() {
  refresh();
  return IViewServices::get().getMouseButtons();
}

void moveMouse(const UPoint& screenPoint) {
  if (platform::warpMouse(screenPoint)) IViewServices::get().setMousePosition(screenPoint);
}

void sleep(uint32 ms) { platform::sleep(ms); }
} // namespace UControlTracking
