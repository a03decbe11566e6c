// Windows modal dialogs: a pop-up window of class "MarnovaskModalWindowClass" owned by the
// application's frame window, with the dialog frame and the caption of the style flags, a
// drop target and a tooltip control of its own. Its procedure wants every key.
#include "IViewServices.h"
#include "UDesktop.h"
#include "UDropTarget.h"
#include "UModalDialog.h"
#include "UWindowProc_win.h"
#include <windows.h>

namespace {
LRESULT CALLBACK UModalDialogProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_DESTROY: udrop::revokeWindow(h); return 0;
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Embedded, the host's loop delivers the keys: the dialog translates its own.
      if (IViewServices::get().getMode() == IViewServices::kModeEmbedded) {
        const MSG msg{h, message, wp, lp, 0, POINT{0, 0}};
        int32 key = 0;
        if (IViewServices::translateEmbeddedKey(&msg, key))
          return IViewServices::get().dispatchKeyDown(key, UDesktop::get().findWindowByHandle(h))
                     ? 1
                     : 0;
      }
      break;
    default: break;
  }
  const LRESULT result = UWindowProc(h, message, wp, lp);
  if (result != -1) return result;
  return DefWindowProcA(h, message, wp, lp);
}

bool gModalDialogRegistered = false;
} // namespace

bool UModalDialog::registerClass() {
  if (gModalDialogRegistered) return true;
  WNDCLASSA c{};
  c.lpfnWndProc = UModalDialogProc;
  c.hInstance = GetModuleHandleA(nullptr);
  c.hIcon = LoadIconA(c.hInstance, MAKEINTRESOURCEA(1));
  c.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  c.lpszClassName = kClassName;
  if (!RegisterClassA(&c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  gModalDialogRegistered = true;
  return true;
}

void UModalDialog::createNativeWindow() {
  if (!registerClass()) return;
  DWORD style = (style_ & kNoFrame) ? WS_POPUP : (WS_POPUP | WS_DLGFRAME);
  if (style_ & (kCaptionMenu | kCaptionClip)) style |= WS_CAPTION | WS_SYSMENU;
  if (style_ & kCaption) style |= WS_CAPTION;
  if (style_ & kResizable) style |= WS_THICKFRAME;
  if (style_ & kMayMaximize) style |= WS_MAXIMIZEBOX;
  if (style_ & kMayMinimize) style |= WS_MINIMIZEBOX;
  RECT r{frame_.left, frame_.top, frame_.right, frame_.bottom};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  // Owned by the frame's client window (so by the frame); the frame when there is none.
  HWND owner = static_cast<HWND>(IViewServices::get().getMDIClientWindow());
  if (!owner) owner = static_cast<HWND>(IViewServices::get().getFrameWindow());
  HWND h =
      CreateWindowExA(0, kClassName, titleString().text(), style, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!h) return;
  adoptWin32Window(h, true, true);
}

void UModalDialog::destroyNativeWindow() {
  destroyWin32Window();
  HWND frame = static_cast<HWND>(IViewServices::get().getFrameWindow());
  if (!GetFocus() && frame) SetFocus(frame);
}
