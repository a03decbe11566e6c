/*
 * Makes the native window over the desktop rectangle, then syncs the object's frame and bounds
 * from it; destruction detaches a still visible window before the native one goes.
 */
#include "UFullScreenWindow.h"
#include "FClass.h"
#include "UDesktop.h"
#include <new>

namespace {
CmObject* newFullScreenWindow() { return new (std::nothrow) UFullScreenWindow; }

URect desktopRect() {
  URect desk;
  UDesktop::getDesktopRect(desk);
  return desk;
}
} // namespace

CM_DEFINE_CLASS(UFullScreenWindow, UWindow, newFullScreenWindow, 0)

UFullScreenWindow::UFullScreenWindow() = default;

UFullScreenWindow::UFullScreenWindow(uint32 style) : UWindow(desktopRect(), "FullScreen", 0) {
  // The base receives style 0, and the masked value is stored before createNativeWindow runs:
  // 0x50001 becomes 0x1.
  style_ = style & 0xFFFF;
  createNativeWindow();
  syncFrameFromNative();
  fitBoundsToFrame();
}

UFullScreenWindow::~UFullScreenWindow() {
  if (isVisible()) onDetached(nullptr);
  destroyNativeWindow();
}

CmObject* UFullScreenWindow::clone() const { return nullptr; }
