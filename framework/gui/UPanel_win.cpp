// Windows panels: a tool window of class "MarnovaskPanelWindowClass" owned by the
// application's frame window, with a tooltip control of its own. Its frame always looks
// active, and it cannot be maximised.
#include "UController.h"
#include "UDesktop.h"
#include "UPanel.h"
#include "UWindowProc_win.h"
#include <windows.h>
#include <commctrl.h>

namespace {
// The user data is zero until createNativeWindow stores the pointer and again once
// destroyNativeWindow has cleared it, so messages sent during creation or destruction get null
// here.
UPanel* panelOf(HWND h) {
  auto* w = reinterpret_cast<UWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
  return w ? static_cast<UPanel*>(CmObjectCast("UPanel", w)) : nullptr;
}

LRESULT CALLBACK UPanelProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_NCACTIVATE:
      if (wp) {
        UPanel* panel = panelOf(h);
        UDesktop& desktop = UDesktop::get();
        // Reorders only when the desktop knows the panel and it is not already in front, so
        // repeated activation does no work.
        if (panel && desktop.containsWindow(panel) && desktop.getFrontWindowOfPlane2() != panel)
          desktop.bringToFront(panel);
      }
      // Panels keep their active frame.
      return DefWindowProcA(h, message, 1, lp);
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off: 0xF032 from
      // a double click on the caption still matches SC_MAXIMIZE (0xF030) and does not reach the
      // default procedure.
      if ((wp & 0xFFF0) == SC_MAXIMIZE) return -1;
      break;
    default: break;
  }
  return UDefaultWindowClassProc(h, message, wp, lp);
}

bool gPanelClassRegistered = false;
} // namespace

bool UPanel::registerClass() {
  return URegisterWindowClass(kClassName, UPanelProc, gPanelClassRegistered);
}

void UPanel::createNativeWindow() {
  if (!registerClass()) return;
  DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_BORDER;
  if (style_ & (kCaptionMenu | kCaptionClip)) style |= WS_CAPTION | WS_SYSMENU;
  if (style_ & kCaption) style |= WS_CAPTION;
  if (style_ & kResizable) style |= WS_THICKFRAME;
  if (style_ & kMayMaximize) style |= WS_MAXIMIZEBOX;
  if (style_ & kMayMinimize) style |= WS_MINIMIZEBOX;
  if (style_ & kToolWindow) style &= ~static_cast<DWORD>(WS_BORDER);
  const DWORD ex = WS_EX_TOOLWINDOW;
  RECT r{frame_.left, frame_.top, frame_.right, frame_.bottom};
  // frame_ describes the client area; this grows it by borders and caption, so the inside of the
  // finished window has the size of frame_.
  AdjustWindowRectEx(&r, style, FALSE, ex);
  HWND owner = static_cast<HWND>(UController::get().getFrameWindow());
  HWND h =
      CreateWindowExA(ex, kClassName, titleString().text(), style, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!h) return;
  // Stored as a UWindow pointer because panelOf reads it back as one.
  SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<UWindow*>(this)));
  setNativeHandle(h);
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  toolTip_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, h, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
}

void UPanel::destroyNativeWindow() {
  HWND h = static_cast<HWND>(getNativeHandle());
  if (!h) return;
  // Cleared before DestroyWindow, whose messages arrive before it returns and must no longer find
  // this object. The tooltip is owned by the window and is destroyed with it, so its handle is
  // only forgotten.
  SetWindowLongPtrA(h, GWLP_USERDATA, 0);
  setNativeHandle(nullptr);
  toolTip_ = nullptr;
  DestroyWindow(h);
  // The keyboard focus goes to the frame window when no window holds it.
  HWND frame = static_cast<HWND>(UController::get().getFrameWindow());
  if (!GetFocus() && frame) SetFocus(frame);
}
