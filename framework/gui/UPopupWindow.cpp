/*
 * Builds a native pop-up that can close itself, either after a delay or when it loses activation.
 * setAutoClose records a start time and turns on idle calls, and onIdle compares the clock with
 * it. onClickAt turns a click outside the window into a deactivation, which closes the pop-up when
 * kCloseOnDeactivate is set.
 */
#include "UPopupWindow.h"
#include "FClass.h"
#include "UDesktop.h"
#include "UScheme.h"
#include <chrono>

namespace {
CmObject* newPopupWindow() { return new UPopupWindow; }

int64 nowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
} // namespace

CM_DEFINE_CLASS(UPopupWindow, UWindow, newPopupWindow, 0)

UPopupWindow::UPopupWindow() = default;

UPopupWindow::UPopupWindow(const URect& frame, uint32 style, const char* title)
    : UWindow(frame.getWidth() > 0 && frame.getHeight() > 0 ? frame : URect(50, 50, 100, 100),
              title, style) {
  createNativeWindow();
  // Above the other windows (a topmost tool window; a group above the floating windows).
  setState(kTopmost, true);
  syncFrameFromNative();
  fitBoundsToFrame();
  setBackgroundBrush(getScheme()->getBrush(19));
}

UPopupWindow::~UPopupWindow() {
  if (isVisible()) onDetached(nullptr);
  setIdleEnabled(false);
  destroyNativeWindow();
}

CmObject* UPopupWindow::clone() const { return nullptr; }

bool UPopupWindow::onIdle() {
  if ((state_ & kAutoCloseArmed) && nowMilliseconds() - autoCloseStart_ >= autoCloseDelay_) {
    // Disarmed before close(), which may destroy this object. With a delay of 3000 started at
    // 10000, the first idle call at 13000 or later gets here.
    setAutoClose(0);
    close();
    return true;
  }
  return false;
}

bool UPopupWindow::onDeactivated() {
  if (state_ & kCloseOnDeactivate) {
    // Closing may destroy this object: nothing of it is touched afterwards.
    close();
    return true;
  }
  return UWindow::onDeactivated();
}

void UPopupWindow::setAutoClose(int32 milliseconds) {
  if (milliseconds <= 0) {
    setState(kAutoCloseArmed, false);
    setIdleEnabled(false);
    return;
  }
  setIdleEnabled(true);
  setState(kAutoCloseArmed, true);
  autoCloseDelay_ = milliseconds;
  autoCloseStart_ = nowMilliseconds();
}

bool UPopupWindow::onClickAt(const UPoint& screenPoint) {
  if (UDesktop::get().findWindowAt(screenPoint) == this) return false;
  // The click is answered with true even when the pop-up stays open.
  onDeactivated();
  return true;
}
