// Windows panels: a tool window of class "MarnovaskPanelWindowClass" owned by the
// application's frame window, with a tooltip control of its own. Its frame always looks
// active, and it cannot be maximised. With the side-bar look the panel has no caption and
// draws its own bars left and right of the client area.
#include "IViewServices.h"
#include "UDesktop.h"
#include "UPanel.h"
#include "UScheme.h"
#include "UWindowProc_win.h"
#include <windows.h>

namespace {
UPanel* panelOf(HWND h) {
  auto* w = reinterpret_cast<UWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
  return w ? static_cast<UPanel*>(CmObjectCast("UPanel", w)) : nullptr;
}

bool hasSideBar(const UPanel* panel) {
  return panel && (panel->getStyleFlags() & UPanel::kSideBar) != 0;
}

// The client area loses a side bar on the left and on the right.
LRESULT sideBarClientArea(const UPanel* panel, LPARAM lp) {
  RECT* r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0];
  const int bar = panel->getSideBorderWidth();
  const int frame = GetSystemMetrics(SM_CXFRAME), border = GetSystemMetrics(SM_CXBORDER);
  r->left += bar;
  r->right -= bar;
  r->top += frame - 2 * border;
  r->bottom += 2 * border - frame;
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
  return 0;
}

// The two bars in the colour of the scheme's brush 38, inside a raised edge around the
// whole window.
LRESULT paintSideBars(HWND h, const UPanel* panel) {
  RECT w;
  GetWindowRect(h, &w);
  OffsetRect(&w, -w.left, -w.top);
  HDC dc = GetWindowDC(h);
  if (!dc) return 0;
  const int bar = panel->getSideBorderWidth();
  HBRUSH brush = CreateSolidBrush(panel->getScheme()->getBrush(38).getColor().getColorRef());
  const RECT left{0, 0, bar, w.bottom}, right{w.right - bar, 0, w.right, w.bottom};
  FillRect(dc, &left, brush);
  FillRect(dc, &right, brush);
  DeleteObject(brush);
  DrawEdge(dc, &w, EDGE_RAISED, BF_RECT);
  ReleaseDC(h, dc);
  return 0;
}

LRESULT CALLBACK UPanelProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_NCCALCSIZE: {
      UPanel* panel = panelOf(h);
      if (wp && hasSideBar(panel)) return sideBarClientArea(panel, lp);
      break;
    }
    case WM_NCPAINT: {
      UPanel* panel = panelOf(h);
      if (hasSideBar(panel)) return paintSideBars(h, panel);
      break;
    }
    case WM_NCACTIVATE:
      if (wp) {
        UPanel* panel = panelOf(h);
        UDesktop& desktop = UDesktop::get();
        if (panel && desktop.containsWindow(panel) && desktop.getFrontWindowOfPlane2() != panel)
          desktop.bringToFront(panel);
      }
      // Panels keep their active frame.
      return DefWindowProcA(h, message, 1, lp);
    case WM_SYSCOMMAND:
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
  // The side-bar look has no caption of the system's.
  if (style_ & kSideBar) style &= ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU);
  const DWORD ex = WS_EX_TOOLWINDOW;
  RECT r{frame_.left, frame_.top, frame_.right, frame_.bottom};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  HWND owner = static_cast<HWND>(IViewServices::get().getFrameWindow());
  HWND h =
      CreateWindowExA(ex, kClassName, titleString().text(), style, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!h) return;
  adoptWin32Window(h, true, true);
  // Panel frames are given relative to the client area of the multiple-document client.
  if (HWND client = static_cast<HWND>(IViewServices::get().getMDIClientWindow())) {
    POINT origin{0, 0};
    ClientToScreen(client, &origin);
    SetWindowPos(h, nullptr, r.left + origin.x, r.top + origin.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The first size calculation came before the window knew its panel.
  if (style_ & kSideBar)
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void UPanel::destroyNativeWindow() {
  destroyWin32Window();
  // The keyboard focus goes to the frame window when no window holds it.
  HWND frame = static_cast<HWND>(IViewServices::get().getFrameWindow());
  if (!GetFocus() && frame) SetFocus(frame);
}

int32 UPanel::getSideBorderWidth() const {
  if (!(style_ & kSideBar)) return UWindow::getSideBorderWidth();
  return GetSystemMetrics(SM_CYCAPTION) / 2 + GetSystemMetrics(SM_CYFRAME) +
         GetSystemMetrics(SM_CYBORDER);
}
