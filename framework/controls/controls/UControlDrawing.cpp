/*
 * Tests whether a view can draw at once, and forces a window paint where it cannot.
 */
#include "UControlDrawing.h"
#include "UDrawDevice.h"
#include "UView.h"
#include "UWindow.h"

namespace UControlDrawing {
bool canDrawNow(const UView* view) {
  UPoint offset;
  UDrawDevice* device = view->getDrawDevice(offset);
  if (!device) return false;
  // Only the device's existence matters here.
  device->dropReference();
  return true;
}

bool paintNow(UView* view, const URect& r) {
  view->invalidateRect(r);
  if (UWindow* window = view->getWindow()) window->paint(true);
  return true;
}
} // namespace UControlDrawing
