// Windows non-modal dialogs: a window of class "MarnovaskDocWindowClass" with the styles of
// the dialog's style flags, a drop target and a tooltip control of its own, brought to the
// top and drawn active when made. Its procedure is the document windows' one.
#include "UController.h"
#include "UDialog.h"
#include "UDocWindow.h"
#include <windows.h>

void UDialog::createNativeWindow() {
  if (!UDocWindow::registerClass()) return;
  DWORD style = 0, ex = 0;
  if (style_ & kToolWindow) {
    style = WS_POPUP;
    ex = WS_EX_TOOLWINDOW;
    if (style_ & kCaptionMenu) {
      style |= WS_SYSMENU;
      ex = WS_EX_APPWINDOW;
    }
  } else {
    style = WS_CLIPCHILDREN;
    if (style_ & kCaptionMenu) style |= WS_CAPTION | WS_SYSMENU;
    if (style_ & kCaption) style |= WS_CAPTION;
    if (style_ & kResizable) style |= WS_THICKFRAME;
    if (style_ & kCaptionClip) style |= WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
    // The controller runs no multiple-document frame: the dialog is a window of its own.
    ex = WS_EX_APPWINDOW | WS_EX_OVERLAPPEDWINDOW;
  }
  if (style_ & kMayMaximize) style |= WS_MAXIMIZEBOX;
  if (style_ & kMayMinimize) style |= WS_MINIMIZEBOX;
  RECT r{frame_.left, frame_.top, frame_.right, frame_.bottom};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  HWND h = CreateWindowExA(ex, UDocWindow::kClassName, titleString().text(), style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  if (!h) return;
  adoptWin32Window(h, true, true);
  BringWindowToTop(h);
  SendMessageA(h, WM_NCACTIVATE, TRUE, 0);
}

void UDialog::destroyNativeWindow() {
  destroyWin32Window();
  HWND frame = static_cast<HWND>(UController::get().getFrameWindow());
  if (!GetFocus() && frame) SetFocus(frame);
}
