// Windows document windows: an application window of class "MarnovaskDocWindowClass"
// with the styles of the window's style flags; its procedure is the shared window
// procedure, the default procedure for what that leaves.
#include "UDocWindow.h"
#include "UWindowProc_win.h"
#include <string>
#include <windows.h>

namespace {
bool gRegistered = false;
} // namespace

bool UDocWindow::registerClass() {
  if (URegisterWindowClass(kClassName, UDefaultWindowClassProc, gRegistered)) return true;
  // Said aloud rather than ending silently: no window could ever open.
  MessageBoxA(nullptr, "The window class could not be registered.", kClassName,
              MB_OK | MB_ICONERROR);
  return false;
}

void UDocWindow::createNativeWindow() {
  if (!registerClass()) return;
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
    if (style_ & (kCaptionMenu | kCaptionClip)) style |= WS_CAPTION | WS_SYSMENU;
    if (style_ & kCaption) style |= WS_CAPTION;
    if (style_ & kResizable) style |= WS_THICKFRAME;
    ex = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
  }
  if (style_ & kMayMaximize) style |= WS_MAXIMIZEBOX;
  if (style_ & kMayMinimize) style |= WS_MINIMIZEBOX;
  // The frame is the client area the window is asked for; the native rectangle grows by
  // the borders of the style.
  RECT r{frame_.left, frame_.top, frame_.right, frame_.bottom};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  HWND h =
      CreateWindowExA(ex, kClassName, titleString().text(), style, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!h) return;
  adoptWin32Window(h, true, true);
  // The title as Unicode (the class was created with the ANSI text).
  const std::string title = titleString().text();
  if (!title.empty()) setTitle(title.c_str());
}

void UDocWindow::destroyNativeWindow() { destroyWin32Window(); }
