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
