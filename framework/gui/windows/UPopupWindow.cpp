/*
 * Builds transient windows and decides when they go away. The framed constructor makes the native
 * window at once and then takes frame and bounds from it. Two state flags end the window's life:
 * onDeactivated closes it under kCloseOnDeactivate, and onIdle closes it once the delay started by
 * setAutoClose has run out. showText joins both around a label from the installed maker.
 */
#include "UPopupWindow.h"
#include "FClass.h"
#include "UDesktop.h"
#include "UScheme.h"
#include <chrono>
#include <new>

namespace {
CmObject* newPopupWindow() { return new (std::nothrow) UPopupWindow; }

UPopupWindow::TextViewMaker gTextViewMaker = nullptr;
constexpr int32 kTextSideMargin = 5;
constexpr int32 kTextBackBrush = 12;

// The steady clock does not follow changes of the system time, so a running delay is not stretched
// or cut.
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
  // Needs the native window made above; the bounds are then derived from the frame read here.
  syncFrameFromNative();
  fitBoundsToFrame();
  setBackgroundBrush(getScheme()->getBrush(19));
}

UPopupWindow::~UPopupWindow() {
  if (isVisible()) onDetached(nullptr);
  setIdleEnabled(false);
  destroyNativeWindow();
}

CmObject* UPopupWindow::clone() const {
  auto* copy = new (std::nothrow) UPopupWindow;
  if (!copy) return nullptr;
  // The armed flag is not copied, so the copy does not time out until setAutoClose is called on
  // it.
  copy->autoCloseDelay_ = autoCloseDelay_;
  copy->autoCloseStart_ = autoCloseStart_;
  return copy;
}

bool UPopupWindow::maySendEvents() const { return true; }

bool UPopupWindow::onIdle() {
  // Started at 1000 with a delay of 500, a pass at 1499 does nothing and one at 1500 closes.
  // Disarming comes first because close may destroy the object.
  if ((state_ & kAutoCloseArmed) && nowMilliseconds() - autoCloseStart_ >= autoCloseDelay_) {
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

void UPopupWindow::setTextViewMaker(TextViewMaker maker) { gTextViewMaker = maker; }
UPopupWindow::TextViewMaker UPopupWindow::getTextViewMaker() { return gTextViewMaker; }

UPopupWindow* UPopupWindow::showText(const char* text, int32 milliseconds) {
  if (!text || !gTextViewMaker) return nullptr;
  UDesktop::get().closeWindowsOfClass("UPopupWindow");
  UView* label = gTextViewMaker(text);
  if (!label) return nullptr;
  // The label's frame with 5 pixels on either side, at the origin; the window's frame that
  // one centred in the main screen's usable area.
  URect frame = label->getFrame();
  // A label at (10, 20, 110, 40) widens to (5, 20, 115, 40) and moves to (0, 0, 110, 20).
  frame.left -= kTextSideMargin;
  frame.right += kTextSideMargin;
  frame.offset(-frame.left, -frame.top);
  label->setFrame(frame, false);
  URect area;
  UDesktop::getMainScreenRect(area);
  frame.center(area);
  auto* window = new (std::nothrow) UPopupWindow(frame, kDialogFrame, "");
  if (!window) {
    // No window took the label over, so its reference is given up here.
    label->dropReference();
    return nullptr;
  }
  window->setBackgroundBrush(UScheme::getDefault()->getBrush(kTextBackBrush));
  window->setCloseOnDeactivate(true);
  if (milliseconds > 0) window->setAutoClose(milliseconds);
  window->addView(label);
  window->show();
  return window;
}

bool UPopupWindow::onClickAt(const UPoint& screenPoint) {
  if (UDesktop::get().findWindowAt(screenPoint) == this) return false;
  // This object may be gone after the call, so the answer reads no member.
  onDeactivated();
  return true;
}
