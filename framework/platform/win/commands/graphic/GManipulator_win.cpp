// Windows bodies of the manipulators' mouse capture: the view's window takes the capture
// when a gesture begins; the capture is lost when GetCapture no longer answers that window.
#include "GManipulator.h"
#include "GView.h"
#include "UWindow.h"
#include <windows.h>

GManipulator::Capture::Capture(GViewer* view) {
  UWindow* window = view ? view->getWindow() : nullptr;
  HWND hwnd = window ? static_cast<HWND>(window->getNativeHandle()) : nullptr;
  if (!hwnd) return;
  SetCapture(hwnd);
  window_ = hwnd;
  held_ = GetCapture() == hwnd;
}

GManipulator::Capture::~Capture() {
  if (held_ && GetCapture() == static_cast<HWND>(window_)) ReleaseCapture();
}

bool GManipulator::Capture::lost() const {
  return held_ && GetCapture() != static_cast<HWND>(window_);
}
