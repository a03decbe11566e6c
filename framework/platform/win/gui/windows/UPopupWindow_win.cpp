// Windows pop-up windows: a topmost tool window of class "MarnovaskPopupWindowClass" without
// owner; its procedure is the shared window procedure, the default procedure for the rest.
#include "UPopupWindow.h"
#include "UWindowProc_win.h"
#include <windows.h>

namespace {
bool gPopupClassRegistered = false;
} // namespace

bool UPopupWindow::registerClass() {
  return URegisterWindowClass(kClassName, UDefaultWindowClassProc, gPopupClassRegistered);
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
  AdjustWindowRectEx(&r, style, FALSE, ex);
  HWND h =
      CreateWindowExA(ex, kClassName, titleString().text(), style, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!h) return;
  adoptWin32Window(h, false, false);
}

void UPopupWindow::destroyNativeWindow() { destroyWin32Window(); }
