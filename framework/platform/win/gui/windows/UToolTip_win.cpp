// Windows bodies of the window's tooltip control: tools of the control over the views'
// visible rectangles, the scheme's tip colours, and the window's mouse messages relayed.
#include "UScheme.h"
#include "UView.h"
#include "UWindow.h"
#include <windows.h>
#include <commctrl.h>

namespace {
HWND control(void* handle) { return static_cast<HWND>(handle); }

TOOLINFOA toolFor(HWND window, UView* view) {
  TOOLINFOA info{};
  // The size every version of the control takes.
  info.cbSize = TTTOOLINFOA_V2_SIZE;
  info.hwnd = window;
  info.uId = reinterpret_cast<UINT_PTR>(view);
  info.hinst = GetModuleHandleA(nullptr);
  return info;
}
} // namespace

bool UWindow::addToolTipTool(UView* view, const char* text) {
  if (!view || !toolTip_ || !native_ || view->getWindow() != this) return false;
  URect r;
  view->getVisibleRect(r);
  view->localToWindow(r);
  TOOLINFOA info = toolFor(static_cast<HWND>(native_), view);
  info.uFlags = 0;
  info.rect = RECT{r.left, r.top, r.right, r.bottom};
  info.lpszText = const_cast<char*>(text ? text : "");
  SendMessageA(control(toolTip_), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  const UScheme* scheme = UScheme::getCurrent();
  SendMessageA(control(toolTip_), TTM_SETTIPBKCOLOR, scheme->getColor(32).getColorRef(), 0);
  SendMessageA(control(toolTip_), TTM_SETTIPTEXTCOLOR, scheme->getColor(33).getColorRef(), 0);
  return true;
}

bool UWindow::removeToolTipTool(UView* view) {
  if (!view || !toolTip_ || !native_) return false;
  TOOLINFOA info = toolFor(static_cast<HWND>(native_), view);
  SendMessageA(control(toolTip_), TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  return true;
}

void UWindow::activateToolTips(bool on) {
  if (toolTip_) SendMessageA(control(toolTip_), TTM_ACTIVATE, on ? TRUE : FALSE, 0);
}

void UWindow::relayToolTipEvent(const void* message) {
  if (!toolTip_) return;
  MSG msg{};
  if (message) {
    msg = *static_cast<const MSG*>(message);
  } else {
    // The last mouse message, as the message queue left it.
    msg.hwnd = static_cast<HWND>(native_);
    msg.message = WM_MOUSEMOVE;
    const DWORD pos = GetMessagePos();
    POINT p{static_cast<SHORT>(LOWORD(pos)), static_cast<SHORT>(HIWORD(pos))};
    msg.pt = p;
    ScreenToClient(msg.hwnd, &p);
    msg.lParam = MAKELPARAM(p.x, p.y);
    msg.time = static_cast<DWORD>(GetMessageTime());
  }
  SendMessageA(control(toolTip_), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}
