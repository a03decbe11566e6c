// Mac bodies of the manipulators' mouse capture: the mouse belongs to the front window that
// took the press; the capture is lost when another window of its kind comes in front of it
// while the gesture runs (the overlays and tags laid over it are of other kinds).
#include "GManipulator.h"
#include "GView.h"
#include "HIToolbox/HIToolbox.h"
#include "UWindow.h"

GManipulator::Capture::Capture(GViewer* view) {
  UWindow* window = view ? view->getWindow() : nullptr;
  WindowRef ref = window ? static_cast<WindowRef>(window->getNativeHandle()) : nullptr;
  if (!ref) return;
  window_ = ref;
  held_ = GetFrontWindowOfClass(GetWindowClassOf(ref), true) == ref;
}

GManipulator::Capture::~Capture() = default;

bool GManipulator::Capture::lost() const {
  if (!held_) return false;
  WindowRef ref = static_cast<WindowRef>(window_);
  return GetFrontWindowOfClass(GetWindowClassOf(ref), true) != ref;
}
