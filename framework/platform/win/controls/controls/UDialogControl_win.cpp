// The Win32 bodies of the dialog control: the native control is a child window of the
// view's window.
#include "UControl.h"
#include "UWindow.h"
#include <windows.h>

namespace {
HWND hwnd(void* native) { return static_cast<HWND>(native); }
} // namespace

bool UDialogControl::draw(const URect&) { return true; }

bool UDialogControl::invalidateRect(const URect&) {
  if (getNativeControl()) InvalidateRect(hwnd(getNativeControl()), nullptr, TRUE);
  return true;
}

bool UDialogControl::redrawRect(const URect&) { return true; }

void UDialogControl::onFocusGained() {
  if (getNativeControl() && getValue()->isEnabled()) SetFocus(hwnd(getNativeControl()));
}

void UDialogControl::onFocusLost() {
  if (getNativeControl()) SetFocus(GetForegroundWindow());
}

void UDialogControl::setTitle(const char* title) {
  UView::setTitle(title);
  if (getNativeControl()) SetWindowTextA(hwnd(getNativeControl()), titleString().text());
}

void UDialogControl::enableNative(bool enabled) {
  EnableWindow(hwnd(getNativeControl()), enabled ? TRUE : FALSE);
}

void UDialogControl::checkNativeVisibility() {
  HWND h = hwnd(getNativeControl());
  if (!h) return;
  const bool full = isFullyVisible();
  if (full != (IsWindowVisible(h) != FALSE)) ShowWindow(h, full ? SW_SHOW : SW_HIDE);
}

void UDialogControl::onMoved() {
  HWND h = hwnd(getNativeControl());
  if (h) {
    UPoint offset;
    getOffsetInWindow(offset);
    const bool visible = IsWindowVisible(h) != FALSE;
    MoveWindow(h, offset.h, offset.v, getWidth(), getHeight(), visible ? TRUE : FALSE);
    UWindow* w = getWindow();
    // A window that has painted once shows the moved control at once (XP and later, the
    // only systems this build runs on).
    if (visible && w && (w->getStateFlags() & UWindow::kPainted)) {
      InvalidateRect(h, nullptr, TRUE);
      UpdateWindow(h);
    }
    checkNativeVisibility();
  }
  UView::onMoved();
}

void UDialogControl::onResized(const URect& oldBounds) {
  if (getNativeControl()) {
    if (oldBounds == getBounds())
      checkNativeVisibility();
    else
      UDialogControl::onMoved();
  }
  UView::onResized(oldBounds);
}
