#include "UChildWindow.h"
#include "FClass.h"

CM_DEFINE_CLASS(UChildWindow, UWindow, nullptr, 0)

UChildWindow::UChildWindow(void* parent, const URect& frame, int32 style, const char* title)
    : UWindow(frame, title ? title : "", static_cast<uint32>(style)),
      childSize_(frame.getWidth(), frame.getHeight()),
      childOrigin_(frame.getTopLeft()) {
  // A hosted view may be smaller than a top-level window may be.
  sizeLimits_ = URect(1, 1, 10000, 10000);
  setFlag(kVisible, true);
  createWindow(parent);
}

UChildWindow::~UChildWindow() { destroyWindow(); }

bool UChildWindow::hide() {
  if (!embedded_) return UWindow::hide();
  if (!isVisible()) return true;
  // The host draws the view's place again; the child no longer draws or takes the mouse
  // or the keys.
  invalidate();
  releaseHostFocus();
  onDetached(nullptr);
  setFlag(kVisible, false);
  return true;
}

bool UChildWindow::moveTo(const UPoint& p) {
  if (!embedded_) return UWindow::moveTo(p);
  // The host's content origin on the screen: the frame's corner less the view's place.
  const int32 hostLeft = frame_.left - childOrigin_.h, hostTop = frame_.top - childOrigin_.v;
  if (p.h != frame_.left || p.v != frame_.top) setPosition(p.h - hostLeft, p.v - hostTop);
  return true;
}
