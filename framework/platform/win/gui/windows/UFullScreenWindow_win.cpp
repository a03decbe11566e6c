// Windows full-screen windows: a WS_POPUP window of class "MarnovaskFullScreenWindowClass" at
// (0, 0) the size of the screen, without owner. It may hide the mouse pointer, cannot grow
// past the screen, and realises the colour space's palette when it gets the focus or another
// window changed the palette.
#include "UFullScreenWindow.h"
#include "UWindowProc_win.h"
#include <windows.h>

namespace {
UFullScreenWindow* fullScreenOf(HWND h) {
  auto* w = reinterpret_cast<UWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
  return w ? static_cast<UFullScreenWindow*>(CmObjectCast("UFullScreenWindow", w)) : nullptr;
}

// Selects and realises the colour space's palette; a change of entries repaints the window.
LRESULT realisePalette(HWND h) {
  HPALETTE palette = UColorSpacePalette();
  if (!palette) return 0;
  HDC dc = GetDC(h);
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  const UINT changed = RealizePalette(dc);
  if (changed) InvalidateRect(h, nullptr, TRUE);
  SelectPalette(dc, old, FALSE);
  RealizePalette(dc);
  ReleaseDC(h, dc);
  return changed ? TRUE : FALSE;
}

LRESULT CALLBACK UFullScreenProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_SETCURSOR: {
      UFullScreenWindow* w = fullScreenOf(h);
      if (w && (w->getStyleFlags() & UFullScreenWindow::kHidePointer)) {
        SetCursor(nullptr);
        return 1;
      }
      break;
    }
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      const POINT screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      info->ptMaxSize = screen;
      info->ptMaxTrackSize = screen;
      info->ptMaxPosition = POINT{0, 0};
      return 0;
    }
    case WM_QUERYNEWPALETTE: return realisePalette(h);
    case WM_PALETTECHANGED:
      if (reinterpret_cast<HWND>(wp) != h) realisePalette(h);
      return 0;
    default: break;
  }
  return UDefaultWindowClassProc(h, message, wp, lp);
}

bool gFullScreenClassRegistered = false;
} // namespace

bool UFullScreenWindow::registerClass() {
  return URegisterWindowClass(kClassName, UFullScreenProc, gFullScreenClassRegistered);
}

void UFullScreenWindow::createNativeWindow() {
  if (!registerClass()) return;
  HWND h = CreateWindowExA(0, kClassName, titleString().text(), WS_POPUP, 0, 0,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!h) return;
  adoptWin32Window(h, true, false);
  SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageA(h, WM_NCACTIVATE, 1, 0);
}

void UFullScreenWindow::destroyNativeWindow() { destroyWin32Window(); }
