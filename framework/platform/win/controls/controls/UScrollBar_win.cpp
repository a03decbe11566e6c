// Windows bodies of the scroll bar: a native "SCROLLBAR" child of the window. The window
// hands the bar's WM_HSCROLL and WM_VSCROLL back to it (UNativeChild_win.h).
#include "UNativeChild_win.h"
#include "UScrollBar.h"
#include "UWindow.h"
#include <windows.h>

namespace {
HWND hwndOf(void* native) { return static_cast<HWND>(native); }

// The procedure the native class had before barProc replaced it. One variable serves all bars,
// because windows of one class start with the same procedure.
WNDPROC gBarProc = nullptr;

// Finds the bar through the window's user data. onDetached sets that to zero, so messages sent
// while the window is being destroyed go to the native procedure and not to the bar.
LRESULT CALLBACK barProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  auto* bar = reinterpret_cast<UScrollBar*>(GetWindowLongPtrA(h, GWLP_USERDATA));
  if (bar && (message == kReflectedHScroll || message == kReflectedVScroll)) {
    // Only the low word, the scroll code, is passed on; handleScroll asks the control itself for
    // the thumb's place.
    bar->handleScroll(LOWORD(wp));
    return 0;
  }
  return CallWindowProcA(gBarProc, h, message, wp, lp);
}
} // namespace

bool UScrollBar::onMouseDown(const UPoint&) { return true; }

bool UScrollBar::onAttached(UView* parent) {
  const bool result = UControl::onAttached(parent);
  UWindow* w = getWindow();
  if (!native_ && w && w->getNativeHandle()) {
    UPoint at;
    getOffsetInWindow(at);
    const DWORD style = WS_CHILD | WS_VISIBLE | (orientation_ == kVertical ? SBS_VERT : SBS_HORZ);
    HWND h =
        CreateWindowExA(0, "SCROLLBAR", nullptr, style, at.h, at.v, getWidth(), getHeight(),
                        hwndOf(w->getNativeHandle()), nullptr, GetModuleHandleA(nullptr), nullptr);
    if (h) {
      SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      WNDPROC old = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(barProc)));
      if (!gBarProc) gBarProc = old;
      native_ = h;
      placeNative();
    }
  }
  update(getValue(), UValue::kChanged);
  return result;
}

bool UScrollBar::onDetached(UView* parent) {
  if (!native_) return true;
  HWND h = hwndOf(native_);
  // The member and the user data are cleared before DestroyWindow, so nothing that runs during the
  // destruction reaches this bar through them.
  native_ = nullptr;
  SetWindowLongPtrA(h, GWLP_USERDATA, 0);
  DestroyWindow(h);
  return UControl::onDetached(parent);
}

void UScrollBar::syncNative() {
  if (!native_) return;
  HWND h = hwndOf(native_);
  UValue* value = getValue();
  const int32 visible = getVisibleSize();
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_DISABLENOSCROLL | SIF_POS | SIF_PAGE | SIF_RANGE;
  info.nMin = value->getMin();
  // Windows stops the thumb at nMax - nPage + 1, so the page is added to let it reach the value's
  // own maximum: for 0 to 100 with 20 visible, nMax is 119 and the last position is 119 - 20 + 1 =
  // 100.
  info.nMax = value->getMax() + visible - 1;
  info.nPage = visible > 0 ? static_cast<UINT>(visible) : 0;
  info.nPos = value->getValue();
  SetScrollInfo(h, SB_CTL, &info, FALSE);
  // Widened to 64 bits because the difference of two int32 limits can overflow 32 bits.
  if (static_cast<int64>(value->getMax()) - value->getMin() > 0) {
    EnableScrollBar(h, SB_CTL, ESB_ENABLE_BOTH);
    EnableWindow(h, TRUE);
  } else {
    EnableScrollBar(h, SB_CTL, ESB_DISABLE_BOTH);
  }
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
}

void UScrollBar::handleScroll(int32 code) {
  int32 track = getValue()->getValue();
  if ((code == kThumbPosition || code == kThumbTrack) && native_) {
    // The scroll message carries only 16 bits of position; nTrackPos has the full 32 bits during a
    // drag. If the query fails, the value's current position is used.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    if (GetScrollInfo(hwndOf(native_), SB_CTL, &info)) track = info.nTrackPos;
  }
  scrollByCode(code, track);
}

void UScrollBar::placeNative() {
  if (!native_) return;
  HWND h = hwndOf(native_);
  UPoint at;
  getOffsetInWindow(at);
  const bool visible = IsWindowVisible(h) != 0;
  MoveWindow(h, at.h, at.v, getWidth(), getHeight(), visible ? TRUE : FALSE);
  // Shown only while the whole view is visible.
  URect shown;
  const bool whole = getVisibleRect(shown) && shown == getSizeRect();
  if (whole != visible) ShowWindow(h, whole ? SW_SHOW : SW_HIDE);
}

void UScrollBar::onMoved() {
  UControl::onMoved();
  placeNative();
}

void UScrollBar::onResized(const URect& oldBounds) {
  UControl::onResized(oldBounds);
  placeNative();
}
