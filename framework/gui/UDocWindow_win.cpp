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

void* UDocWindow::newWin32Window(uint32 styleFlags, const URect& frame, const char* title,
                                 uint32 documentEx) {
  if (!registerClass()) return nullptr;
  DWORD style = 0, ex = 0;
  if (styleFlags & kToolWindow) {
    style = WS_POPUP;
    ex = WS_EX_TOOLWINDOW;
    if (styleFlags & kCaptionMenu) {
      style |= WS_SYSMENU;
      ex = WS_EX_APPWINDOW;
    }
  } else {
    style = WS_CLIPCHILDREN;
    if (styleFlags & (kCaptionMenu | kCaptionClip)) style |= WS_CAPTION | WS_SYSMENU;
    if (styleFlags & kCaption) style |= WS_CAPTION;
    if (styleFlags & kResizable) style |= WS_THICKFRAME;
    ex = documentEx;
  }
  if (styleFlags & kMayMaximize) style |= WS_MAXIMIZEBOX;
  if (styleFlags & kMayMinimize) style |= WS_MINIMIZEBOX;
  // The frame is the client area the window is asked for; the native rectangle grows by
  // the borders of the style.
  RECT r{frame.left, frame.top, frame.right, frame.bottom};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  return CreateWindowExA(ex, kClassName, title, style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

void UDocWindow::createNativeWindow() {
  HWND h = static_cast<HWND>(
      newWin32Window(style_, frame_, titleString().text(), WS_EX_APPWINDOW | WS_EX_WINDOWEDGE));
  if (!h) return;
  adoptWin32Window(h, true, true);
  // The title as Unicode (the class was created with the ANSI text).
  const std::string title = titleString().text();
  if (!title.empty()) setTitle(title.c_str());
}

void UDocWindow::destroyNativeWindow() { destroyWin32Window(); }
