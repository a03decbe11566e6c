// Windows pop-up windows: a topmost tool window of class "MarnovaskPopupWindowClass" without
// owner; its procedure is the shared window procedure, the default procedure for the rest.
#include "UPopupWindow.h"
#include "UWindowProc_win.h"
#include <windows.h>

namespace {
LRESULT CALLBACK UPopupWindowProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  const LRESULT result = UWindowProc(h, message, wp, lp);
  // Any other value, 0 included, is a finished answer and goes straight back to Windows.
  if (result != -1) return result;
  return DefWindowProcA(h, message, wp, lp);
}

bool gPopupClassRegistered = false;
} // namespace

bool UPopupWindow::registerClass() {
  if (gPopupClassRegistered) return true;
  WNDCLASSA c{};
  c.lpfnWndProc = UPopupWindowProc;
  c.hInstance = GetModuleHandleA(nullptr);
  c.hIcon = LoadIconA(c.hInstance, MAKEINTRESOURCEA(1));
  c.lpszClassName = kClassName;
  // A class already registered under this name counts as success; the flag then spares later
  // windows the call.
  if (!RegisterClassA(&c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  gPopupClassRegistered = true;
  return true;
}

void UPopupWindow::createNativeWindow() {
  if (!registerClass()) return;
  DWORD style = WS_POPUP;
  if (style_ & kDialogFrame) style |= WS_DLGFRAME;
  if (style_ & (kCaptionMenu | kCaptionClip)) style |= WS_CAPTION | WS_SYSMENU;
  if (style_ & kCaption) style |= WS_CAPTION;
  if (style_ & kResizable) style |= WS_THICKFRAME;
  if (style_ & kMayMaximize) style |= WS_MAXIMIZEBOX;
  if (style_ & kMayMinimize) style |= WS_MINIMIZEBOX;
  const DWORD ex = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  RECT r{frame_.left, frame_.top, frame_.right, frame_.bottom};
  // Grows the client rectangle in frame_ to the outer window rectangle for these styles: with
  // WS_POPUP alone nothing is added, while a caption moves the top edge up.
  AdjustWindowRectEx(&r, style, FALSE, ex);
  HWND h =
      CreateWindowExA(ex, kClassName, titleString().text(), style, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!h) return;
  SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<UWindow*>(this)));
  setNativeHandle(h);
}

void UPopupWindow::destroyNativeWindow() {
  HWND h = static_cast<HWND>(getNativeHandle());
  if (!h) return;
  // The link back is cleared first because DestroyWindow sends messages before it returns, and the
  // window procedure must not find an object that may already be in its destructor.
  SetWindowLongPtrA(h, GWLP_USERDATA, 0);
  setNativeHandle(nullptr);
  DestroyWindow(h);
}
