// The added window's native child window inside the file dialog's template: class
// "AddedWindow" (registered when the window is made, unregistered when it goes), the
// button face as background, the framework's window procedure.
#include "UAddedWindow.h"
#include "UWindowProc_win.h"
#include <windows.h>

namespace {
UWindow* windowOf(HWND h) {
  return reinterpret_cast<UWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
}

LRESULT CALLBACK addedWindowProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_MOUSEACTIVATE) return DefWindowProcA(h, message, wp, lp);
  if (message == WM_NCDESTROY) {
    // The dialog destroys its children with it: the framework window lets go first.
    if (auto* w = static_cast<UAddedWindow*>(CmObjectCast("UAddedWindow", windowOf(h))))
      w->forgetNative();
    return DefWindowProcA(h, message, wp, lp);
  }
  const LRESULT result = UWindowProc(h, message, wp, lp);
  if (result != -1) return result;
  return DefWindowProcA(h, message, wp, lp);
}

bool registerClass() {
  WNDCLASSA c{};
  c.lpfnWndProc = addedWindowProc;
  c.hInstance = GetModuleHandleA(nullptr);
  c.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  c.lpszClassName = UAddedWindow::kNativeClassName;
  return RegisterClassA(&c) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void unregisterClass() {
  UnregisterClassA(UAddedWindow::kNativeClassName, GetModuleHandleA(nullptr));
}
} // namespace

bool UAddedWindow::createNative(void* hookDialog, int32 width) {
  HWND parent = static_cast<HWND>(hookDialog);
  if (native_ || !parent || !IsWindow(parent) || !registerClass()) return false;
  const int32 height = view_ ? view_->getFrame().getHeight() : 0;
  HWND h = CreateWindowExA(0, kNativeClassName, kNativeWindowName, WS_CHILD | WS_VISIBLE, 0, 0,
                           width, height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!h) {
    unregisterClass();
    return false;
  }
  adoptWin32Window(h, false, false);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  setBackgroundBrush(UBrush(UColor(
      static_cast<int32>((GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face)))));
  return true;
}

void UAddedWindow::attachNative(void*) {}

// The panel is drawn by its window's own paint here.
bool UAddedWindow::drawArea(const URect&) { return false; }

void UAddedWindow::forgetNative() {
  if (!native_) return;
  SetWindowLongPtrA(static_cast<HWND>(native_), GWLP_USERDATA, 0);
  setNativeHandle(nullptr);
  setFlag(kVisible, false);
}

void UAddedWindow::destroyNative() {
  // The class goes once no window of it is left.
  if (native_) destroyWin32Window();
  unregisterClass();
}
