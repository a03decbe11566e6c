// Windows document windows: a window of class "MarnovaskDocWindowClass" with the styles
// of the window's style flags. When the controller runs a multiple-document frame (mode
// 0) it is a child of the frame's client window, otherwise an application window of its
// own. Its procedure is the shared window procedure, then the default procedure (the
// multiple-document child's one inside the client).
#include "FMessenger.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UWindowProc_win.h"
#include <string>
#include <windows.h>

namespace {
bool gRegistered = false;

bool isMDIChild(HWND h) { return (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0; }

UWindow* windowOf(HWND h) {
  return reinterpret_cast<UWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
}

// The client activates a child: the window being activated (the second parameter) does
// the work, once, while the posted messages wait.
void onMDIActivate(HWND h, WPARAM wp, LPARAM lp) {
  if (reinterpret_cast<HWND>(lp) != h) return;
  UWindow* w = windowOf(h);
  if (!w || w == IViewServices::get().getActiveWindow()) return;
  const bool blocked = gMessenger ? gMessenger->setBlocked(true) : false;
  if (UWindow* old = UDesktop::get().findWindowByHandle(reinterpret_cast<HWND>(wp)))
    if (old != w) old->onDeactivated();
  w->onActivated();
  if (gMessenger) gMessenger->setBlocked(blocked);
}

LRESULT CALLBACK UDocWindowProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  if (!isMDIChild(h)) return UDefaultWindowClassProc(h, message, wp, lp);
  switch (message) {
    case WM_MDIACTIVATE: onMDIActivate(h, wp, lp); return 0;
    case WM_GETMINMAXINFO:
      // The client's maximised size first, then the window's own limits.
      DefMDIChildProcA(h, message, wp, lp);
      UWindowProc(h, message, wp, lp);
      return 0;
    default: break;
  }
  const LRESULT result = UWindowProc(h, message, wp, lp);
  if (result != -1) return result;
  return DefMDIChildProcA(h, message, wp, lp);
}
} // namespace

bool UDocWindow::inMDIClient() {
  const IViewServices& c = IViewServices::get();
  return c.getMode() == IViewServices::kModeMDI && c.getMDIClientWindow() != nullptr;
}

bool UDocWindow::registerClass() {
  if (URegisterWindowClass(kClassName, UDocWindowProc, gRegistered)) return true;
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
  // Inside the client (the frame in the client's coordinates) when that was asked for and
  // the client exists; otherwise a window of its own.
  HWND parent = nullptr;
  if (inMDIClient()) {
    parent = static_cast<HWND>(IViewServices::get().getMDIClientWindow());
  } else if (ex & WS_EX_MDICHILD) {
    ex = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
  }
  if (!parent) ex &= ~static_cast<DWORD>(WS_EX_MDICHILD);
  RECT r{frame.left, frame.top, frame.right, frame.bottom};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  return CreateWindowExA(ex, kClassName, title, style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
}

void UDocWindow::createNativeWindow() {
  const DWORD ex = inMDIClient() ? WS_EX_MDICHILD : (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
  HWND h = static_cast<HWND>(newWin32Window(style_, frame_, titleString().text(), ex));
  if (!h) return;
  adoptWin32Window(h, true, true);
  createWin32SizeGrip();
  addOpacityMenu();
  // The title as Unicode (the class was created with the ANSI text).
  const std::string title = titleString().text();
  if (!title.empty()) setTitle(title.c_str());
}

void UDocWindow::destroyNativeWindow() {
  HWND h = static_cast<HWND>(native_);
  destroyWin32Window();
  // The window leaves the keyboard to the frame when nothing else has it.
  HWND frame = static_cast<HWND>(IViewServices::get().getFrameWindow());
  if (h && !GetFocus() && frame) SetFocus(frame);
}
