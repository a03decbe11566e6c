// Windows bodies of the window: a Win32 window whose user data is the framework window.
// The frame is the window rectangle; the bounds are the client area, whose origin is the
// client area's offset inside the window rectangle. UWindowProc turns the native messages
// into window and view operations; -1 leaves a message to the default procedure.
#include "FInitializer.h"
#include "FMessage.h"
#include "UControl.h"
#include "IViewServices.h"
#include "IWindowMover.h"
#include "UColorSpace.h"
#include "UCursor.h"
#include "UDesktop.h"
#include "UDropTarget.h"
#include "UMenu.h"
#include "UMenuEntryDrawing_win.h"
#include "UOffscreen.h"
#include "UPalette.h"
#include "UNativeChild_win.h"
#include "UScreen.h"
#include "UWindow.h"
#include "UIEventCollection.h"
#include "UToolTip.h"
#include "UTranslator.h"
#include "UWindowProc_win.h"
#include <cstdio>
#include <string>
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>

namespace {
HWND hwnd(void* native) { return static_cast<HWND>(native); }

// One paint at a time.
PAINTSTRUCT gPaint;

// The solid brush last answered for a control's colour; deleted when the next is made and
// when a window goes.
HBRUSH gControlBrush = nullptr;
void deleteControlBrush() {
  if (gControlBrush) DeleteObject(gControlBrush);
  gControlBrush = nullptr;
}

// The modal window in front (a modal dialog's loop), or null.
UWindow* modalDialogWindow() {
  if (UWindow* w = UDesktop::get().getFrontWindowOfPlane1()) return w;
  return IViewServices::get().getFrontModalWindow();
}

// The layered-window functions, looked up once in USER32.
using SetLayeredAttributesFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
struct LayeredFunctions {
  SetLayeredAttributesFn setAttributes = nullptr;
  bool available = false;
  LayeredFunctions() {
    HMODULE user = GetModuleHandleA("user32.dll");
    if (!user) return;
    setAttributes = reinterpret_cast<SetLayeredAttributesFn>(
        reinterpret_cast<void*>(GetProcAddress(user, "SetLayeredWindowAttributes")));
    const bool update = GetProcAddress(user, "UpdateLayeredWindow") != nullptr;
    available = setAttributes && update;
  }
};
const LayeredFunctions& layered() {
  static LayeredFunctions functions;
  return functions;
}
// The start-up hook that looks them up; a system without them leaves layered windows off.
bool lookUpLayeredFunctions() {
  layered();
  return true;
}
FInitializer gWindowInitializer(lookUpLayeredFunctions, "UWindow", nullptr);

std::wstring wide(const char* text) {
  if (!text || !*text) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], n);
  out.resize(wcslen(out.c_str()));
  return out;
}

UWindow* windowOf(HWND h) {
  return reinterpret_cast<UWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
}

int32 buttonsFromKeyState(WPARAM state) {
  int32 b = 0;
  if (state & MK_LBUTTON) b |= IViewServices::kLeftButton;
  if (state & MK_RBUTTON) b |= IViewServices::kRightButton;
  if (state & MK_MBUTTON) b |= IViewServices::kMiddleButton;
  return b;
}

UPoint clientPoint(LPARAM lp) { return UPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); }

void recordScreenPoint(HWND h, const UPoint& client) {
  POINT p{client.h, client.v};
  ClientToScreen(h, &p);
  IViewServices::get().setMousePosition(UPoint(p.x, p.y));
}
} // namespace

bool UWindow::nativeShow() {
  HWND h = hwnd(native_);
  int command = SW_SHOWNORMAL;
  if (state_ & kMaximized) command = SW_SHOWMAXIMIZED;
  if (state_ & kMinimized) command = SW_SHOWMINNOACTIVE;
  // While a layout is put back the window opens behind the active one, inactive.
  if (isArranging() && command == SW_SHOWNORMAL) command = SW_SHOWNOACTIVATE;
  if (!(state_ & (kMaximized | kMinimized)) && !isArranging()) {
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SendMessageA(h, WM_NCACTIVATE, 1, 0);
  }
  ShowWindow(h, command);
  return true;
}

// The frame is drawn active or inactive.
void UWindow::nativeSetActiveState(bool active) {
  PostMessageA(hwnd(native_), WM_NCACTIVATE, active ? TRUE : FALSE, 0);
}

void UWindow::nativeHide() { ShowWindow(hwnd(native_), SW_HIDE); }

void UWindow::nativeMove(const UPoint& p) {
  HWND h = hwnd(native_);
  POINT q{p.h, p.v};
  // The frame is in screen coordinates; a child of the multiple-document client is placed
  // in the client's.
  if (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_MDICHILD) ScreenToClient(GetParent(h), &q);
  SetWindowPos(h, nullptr, q.x, q.y, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_DEFERERASE);
}

void UWindow::nativeResize(const UPoint& size) {
  RECT w, c;
  GetWindowRect(hwnd(native_), &w);
  GetClientRect(hwnd(native_), &c);
  const int dx = (w.right - w.left) - (c.right - c.left);
  const int dy = (w.bottom - w.top) - (c.bottom - c.top);
  SetWindowPos(hwnd(native_), nullptr, 0, 0, size.h + dx, size.v + dy,
               SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void UWindow::nativeInvalidate(const URect& r) {
  RECT rc{r.left, r.top, r.right, r.bottom};
  InvalidateRect(hwnd(native_), &rc, TRUE);
}

void UWindow::nativeValidate(const URect& r) {
  RECT rc{r.left, r.top, r.right, r.bottom};
  ValidateRect(hwnd(native_), &rc);
}

void UWindow::nativeSetTitle(const char* title) {
  SetWindowTextW(hwnd(native_), wide(title).c_str());
}

void UWindow::nativeSetOpacity(float opacity) {
  if (!layered().available) return;
  HWND h = hwnd(native_);
  const LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
  if (opacity >= 1.0f) {
    SetWindowLongPtrA(h, GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    return;
  }
  SetWindowLongPtrA(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  layered().setAttributes(h, 0, static_cast<BYTE>(static_cast<int>(opacity * 255) & 255),
                          LWA_ALPHA);
}

void UWindow::nativeBringToFront() {
  HWND h = hwnd(native_);
  // A child of the multiple-document client is activated by the client.
  if (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_MDICHILD) {
    SendMessageA(GetParent(h), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(h), 0);
    HWND focus = GetFocus();
    if (!focus || (focus != h && !IsChild(h, focus))) SetFocus(h);
    return;
  }
  SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(h);
  SetActiveWindow(h);
  // A native child that has the keyboard (an open edit field) keeps it.
  HWND focus = GetFocus();
  if (!focus || (focus != h && !IsChild(h, focus))) SetFocus(h);
}

bool UWindow::nativeBeginPaint(URect& r) {
  HDC dc = BeginPaint(hwnd(native_), &gPaint);
  r = URect(gPaint.rcPaint.left, gPaint.rcPaint.top, gPaint.rcPaint.right, gPaint.rcPaint.bottom);
  // Without memory for the device nothing is painted (the paint checks for one).
  if (dc) paintDevice_ = new (std::nothrow) UScreen(native_, dc);
  return true;
}

void UWindow::nativeEndPaint() {
  if (paintDevice_) {
    paintDevice_->dropReference();
    paintDevice_ = nullptr;
  }
  EndPaint(hwnd(native_), &gPaint);
}

void UWindow::nativeSyncFrame() {
  HWND h = hwnd(native_);
  if (IsIconic(h)) {
    WINDOWPLACEMENT placement;
    placement.length = sizeof placement;
    GetWindowPlacement(h, &placement);
    const RECT& n = placement.rcNormalPosition;
    frame_ = URect(n.left, n.top, n.right, n.bottom);
    return;
  }
  RECT w;
  GetWindowRect(h, &w);
  frame_ = URect(w.left, w.top, w.right, w.bottom);
}

void UWindow::nativeFitBounds() {
  HWND h = hwnd(native_);
  bounds_ = URect(frame_.getWidth(), frame_.getHeight());
  if (IsIconic(h)) return;
  RECT w, c;
  GetWindowRect(h, &w);
  GetClientRect(h, &c);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  const int32 left = origin.x - w.left, top = origin.y - w.top;
  bounds_ = URect(left, top, left + c.right, top + c.bottom);
}

// The maximised size comes from the window area when the system asks for it.
void UWindow::nativeSetWindowArea(const URect&) {}

bool UWindow::nativeIsMinimized() const { return IsIconic(hwnd(native_)) != 0; }

bool UWindow::nativeNormalPlacement(UPoint& position, UPoint& clientSize) const {
  HWND h = hwnd(native_);
  if (!IsIconic(h) && !IsZoomed(h)) return false;
  WINDOWPLACEMENT placement;
  placement.length = sizeof placement;
  if (!GetWindowPlacement(h, &placement)) return false;
  const RECT& n = placement.rcNormalPosition;
  // The frame's thickness: a 100 x 100 client area grown by the window's styles.
  RECT probe{0, 0, 100, 100};
  AdjustWindowRectEx(&probe, static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE)),
                     menuBar_ != nullptr, static_cast<DWORD>(GetWindowLongPtrA(h, GWL_EXSTYLE)));
  position = UPoint(n.left, n.top);
  clientSize = UPoint((n.right - n.left) - (probe.right - probe.left - 100),
                      (n.bottom - n.top) - (probe.bottom - probe.top - 100));
  return true;
}

void UWindow::nativeSetMinimized(bool minimized) {
  if (minimized && isMaximized()) ShowWindow(hwnd(native_), SW_RESTORE);
  ShowWindow(hwnd(native_), minimized ? SW_SHOWMINIMIZED : SW_RESTORE);
}

void UWindow::nativeSetMaximized(bool maximized) {
  ShowWindow(hwnd(native_), maximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
}

// The tracking limits of WM_GETMINMAXINFO keep a fixed-size window at its size.
void UWindow::nativeSetResizable(bool) {}

// Windows has no document-modified mark, and resizes as its own settings say.
void UWindow::nativeSetModified(bool) {}
void UWindow::nativeSetLiveResize(bool) {}

void UWindow::nativeSetTopmost(bool topmost) {
  SetWindowPos(hwnd(native_), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void UWindow::nativeSetMaximizable(bool maximizable) {
  LONG_PTR style = GetWindowLongPtrA(hwnd(native_), GWL_STYLE);
  style = maximizable ? (style | WS_MAXIMIZEBOX) : (style & ~static_cast<LONG_PTR>(WS_MAXIMIZEBOX));
  SetWindowLongPtrA(hwnd(native_), GWL_STYLE, style);
  SetWindowPos(hwnd(native_), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Windows erases every window with its own background, and has no proxy icon.
bool UWindow::nativeEraseThemeBackground(UDrawPort&, const URect&) { return false; }
bool UWindow::setProxyPath(FNPath*) { return false; }

bool UWindow::nativeShowActivates() const { return true; }

bool UWindow::nativeSizeGripFill(int32& systemWidth, UColor& fill) const {
  systemWidth = GetSystemMetrics(SM_CXHSCROLL);
  fill.setColorRef(GetSysColor(COLOR_BTNFACE));
  return true;
}

void UWindow::nativeDetach() {
  SetWindowLongPtrA(hwnd(native_), GWLP_USERDATA, 0);
  ShowWindow(hwnd(native_), SW_HIDE);
}

void UDesktop::getDesktopRect(URect& out) {
  const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (w > 0 && h > 0) {
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    out = URect(x, y, x + w, y + h);
    return;
  }
  // One monitor without the multi-monitor metrics.
  out = URect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

void UDesktop::getMainScreenRect(URect& out) {
  RECT work;
  if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
    out = URect(work.left, work.top, work.right, work.bottom);
  else
    getDesktopRect(out);
}

// The shared window procedure -----------------------------------------------------------

namespace {
LRESULT sizeChanged(UWindow* w, HWND h, WPARAM kind, LPARAM lp) {
  if (kind == SIZE_MINIMIZED) {
    if (!(w->getStyleFlags() & UWindow::kMayMinimize)) {
      ShowWindow(h, SW_RESTORE);
      return 0;
    }
    if (!(w->getStateFlags() & UWindow::kMinimized)) w->onMinimizedChanged(true);
    return -1;
  }
  if (kind == SIZE_RESTORED) {
    // A hidden window placed before it opens keeps the minimised state it is to open in.
    if ((w->getStateFlags() & UWindow::kMinimized) && IsWindowVisible(h))
      w->onMinimizedChanged(false);
    if (w->isMaximized()) w->onMaximizedChanged(false);
  } else if (kind == SIZE_MAXIMIZED) {
    if (!(w->getStyleFlags() & UWindow::kMayMaximize)) {
      ShowWindow(h, SW_RESTORE);
      return 0;
    }
    if (!w->isMaximized()) w->onMaximizedChanged(true);
  }
  const int32 width = LOWORD(lp), height = HIWORD(lp);
  if (width != w->getWidth() || height != w->getHeight()) {
    const URect old = w->getBounds();
    w->syncFrameFromNative();
    w->fitBoundsToFrame();
    w->onResized(old);
  }
  w->placeWin32SizeGrip();
  return -1;
}

// The owned windows follow a minimise made with Shift held, on every way out.
LRESULT onSize(UWindow* w, HWND h, WPARAM kind, LPARAM lp) {
  const bool shift = (IViewServices::get().getModifierFlags() & IViewServices::kShift) != 0;
  const bool previous = UWindow::setFollowMinimize(false);
  UWindow::setFollowMinimize(previous || shift);
  const LRESULT result = sizeChanged(w, h, kind, lp);
  UWindow::setFollowMinimize(previous);
  return result;
}

LRESULT onMinMax(UWindow* w, HWND h, MINMAXINFO* info) {
  const bool mdi = (IViewServices::get().getMode() == IViewServices::kModeMDI);
  const bool tool = (w->getStyleFlags() & UWindow::kToolWindow) != 0;
  RECT work{};
  const bool haveWork = SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) != 0;
  if (IsIconic(h)) {
    if (!mdi && tool && haveWork) {
      info->ptMaxSize.x = work.right;
      info->ptMaxSize.y = work.bottom;
    }
    return -1;
  }
  RECT wr, cr;
  GetWindowRect(h, &wr);
  GetClientRect(h, &cr);
  const int dx = (wr.right - wr.left) - cr.right, dy = (wr.bottom - wr.top) - cr.bottom;
  const URect& area = w->getWindowArea();
  if (!area.isEmpty()) {
    info->ptMaxSize.x = area.getWidth() + dx;
    info->ptMaxSize.y = area.getHeight() + dy;
  } else if (mdi) {
    // The client area of the multiple-document frame, the border and caption outside it.
    if (HWND client = static_cast<HWND>(IViewServices::get().getMDIClientWindow())) {
      RECT c;
      GetClientRect(client, &c);
      info->ptMaxSize.x = c.right + dx;
      info->ptMaxSize.y = c.bottom + dy;
    }
  } else if (tool && haveWork) {
    info->ptMaxSize.x = work.right;
    info->ptMaxSize.y = work.bottom;
  }
  // A maximised child of the frame hides its border and caption.
  if (mdi) {
    info->ptMaxPosition.x = -(dx / 2);
    info->ptMaxPosition.y = dx / 2 - dy;
  }
  URect limits;
  w->getSizeLimits(limits);
  if (limits.right > 0) {
    URect desk;
    UDesktop::getDesktopRect(desk);
    if (limits.right > 2 * desk.getWidth()) limits.right = desk.getWidth();
    if (limits.bottom > 2 * desk.getHeight()) limits.bottom = desk.getHeight();
    info->ptMinTrackSize.x = limits.left + dx;
    info->ptMinTrackSize.y = limits.top + dy;
    info->ptMaxTrackSize.x = limits.right + dx;
    info->ptMaxTrackSize.y = limits.bottom + dy;
  }
  return 0;
}

bool windowsKeyHeld() {
  return (GetKeyState(VK_APPS) & 0x8000) || (GetKeyState(VK_LWIN) & 0x8000) ||
         (GetKeyState(VK_RWIN) & 0x8000);
}
} // namespace

// The window's tooltip control sees the mouse messages of the window.
static void relayMouse(UWindow* w, HWND h, UINT message, WPARAM wp, LPARAM lp) {
  if (!w->getToolTipHandle()) return;
  MSG msg{};
  msg.hwnd = h;
  msg.message = message;
  msg.wParam = wp;
  msg.lParam = lp;
  msg.time = static_cast<DWORD>(GetMessageTime());
  const DWORD pos = GetMessagePos();
  msg.pt = POINT{static_cast<SHORT>(LOWORD(pos)), static_cast<SHORT>(HIWORD(pos))};
  w->relayToolTipEvent(&msg);
}

LRESULT CALLBACK UDefaultWindowClassProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  return URunGuardedProc([&] {
    const LRESULT result = UWindowProc(h, message, wp, lp);
    if (result != -1) return result;
    return DefWindowProcA(h, message, wp, lp);
  });
}

void UWindow::adoptWin32Window(void* window, bool dropTarget, bool toolTip) {
  HWND h = static_cast<HWND>(window);
  SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  setNativeHandle(h);
  if (dropTarget) udrop::registerWindow(this, h);
  if (!toolTip) return;
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // Owned by the window, so it goes with it.
  toolTip_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, h, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
}

void UWindow::createWin32SizeGrip() {
  HWND h = static_cast<HWND>(native_);
  if (!h || sizeGrip_ || (style_ & (kResizable | kSizeGrip)) != (kResizable | kSizeGrip)) return;
  RECT client;
  GetClientRect(h, &client);
  const int s = GetSystemMetrics(SM_CXHSCROLL);
  // A child of the window, so it goes with it.
  sizeGrip_ = CreateWindowExA(
      0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP | SBS_SIZEBOX, client.right - s,
      client.bottom - s, s, s, h, nullptr, GetModuleHandleA(nullptr), nullptr);
}

void UWindow::addOpacityMenu() {
  HWND h = static_cast<HWND>(native_);
  if (!h || !(style_ & kOpacityMenu)) return;
  HMENU system = GetSystemMenu(h, FALSE);
  if (!system) return;
  HMENU opacity = CreatePopupMenu();
  if (!opacity) return;
  // Items 100 .. 109: 100 % down to 10 %.
  for (int i = 0; i < 10; ++i) {
    char text[20];
    std::snprintf(text, sizeof text, "%d %%", 100 - i * 10);
    AppendMenuA(opacity, MF_STRING, static_cast<UINT_PTR>(100 + i), text);
  }
  const char* title = UTranslator::global().translate("Opacity");
  AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(system, MF_POPUP, reinterpret_cast<UINT_PTR>(opacity),
              wide(title && *title ? title : "Opacity").c_str());
}

void UWindow::placeWin32SizeGrip() {
  HWND grip = static_cast<HWND>(sizeGrip_);
  HWND h = static_cast<HWND>(native_);
  if (!grip || !h) return;
  if (isMaximized()) {
    ShowWindow(grip, SW_HIDE);
    return;
  }
  if (!IsWindowVisible(grip)) ShowWindow(grip, SW_SHOWNA);
  RECT client;
  GetClientRect(h, &client);
  const int s = GetSystemMetrics(SM_CXHSCROLL);
  SetWindowPos(grip, nullptr, client.right - s, client.bottom - s, s, s,
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(grip, nullptr, TRUE);
}

void UWindow::destroyWin32Window() {
  HWND h = static_cast<HWND>(native_);
  if (!h) return;
  // Revoking a window that has no drop target does nothing.
  udrop::revokeWindow(h);
  SetWindowLongPtrA(h, GWLP_USERDATA, 0);
  setNativeHandle(nullptr);
  toolTip_ = nullptr;
  sizeGrip_ = nullptr;
  // The multiple-document client keeps a list of its children: it destroys them itself.
  if (GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_MDICHILD)
    SendMessageA(GetParent(h), WM_MDIDESTROY, reinterpret_cast<WPARAM>(h), 0);
  else
    DestroyWindow(h);
}

bool URegisterWindowClass(const char* className, WNDPROC procedure, bool& registered,
                          UINT classStyle) {
  if (registered) return true;
  WNDCLASSA c{};
  c.style = classStyle;
  c.lpfnWndProc = procedure;
  c.hInstance = GetModuleHandleA(nullptr);
  c.hIcon = LoadIconA(c.hInstance, MAKEINTRESOURCEA(1));
  c.lpszClassName = className;
  if (!RegisterClassA(&c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  registered = true;
  return true;
}

bool IViewServices::translateAppCommand(int32 command, int32 keyState, int32& key) {
  // The application commands and their key codes: Play, Stop, Prev, Next, VolUp, VolDown.
  static const struct {
    int32 command, code;
  } kCommands[] = {{APPCOMMAND_MEDIA_PLAY_PAUSE, 59},    {APPCOMMAND_MEDIA_STOP, 60},
                   {APPCOMMAND_MEDIA_PREVIOUSTRACK, 61}, {APPCOMMAND_MEDIA_NEXTTRACK, 62},
                   {APPCOMMAND_VOLUME_UP, 63},           {APPCOMMAND_VOLUME_DOWN, 64}};
  key = 0;
  for (const auto& c : kCommands)
    if (c.command == command) key = c.code << 8;
  if (!key) return false;
  int32 modifiers = 0;
  if (keyState & MK_CONTROL) modifiers |= kCtrl;
  if (keyState & MK_SHIFT) modifiers |= kShift;
  key |= modifiers << 16;
  return true;
}

HPALETTE UColorSpacePalette() {
  UColorSpace* space = UColorSpace::get();
  UPalette* entries = space ? space->getPalette() : nullptr;
  return entries ? static_cast<HPALETTE>(entries->getHandle()) : nullptr;
}

namespace {
// The colour space's palette, on displays that have one, becomes the window's foreground
// palette: 1 when it was realised, 0 without a palette.
LRESULT realiseForegroundPalette(HWND h) {
  HPALETTE palette = UColorSpacePalette();
  if (!palette) return 0;
  HDC dc = GetDC(h);
  if (!dc) return 0;
  SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  ReleaseDC(h, dc);
  return 1;
}
} // namespace

LRESULT UWindowProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  UWindow* w = windowOf(h);
  IViewServices& c = IViewServices::get();
  switch (message) {
    case WM_DESTROY:
      deleteControlBrush();
      udrop::revokeWindow(h);
      return 0;
    case WM_SETCURSOR:
      // A top-level window has nobody to ask: over its client area the controller's
      // cursor shows (a child's default handling asks the frame).
      if (w && LOWORD(lp) == HTCLIENT && !(GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD)) {
        c.restoreCursor();
        return 1;
      }
      if (w && LOWORD(lp) == static_cast<WORD>(HTNOWHERE)) {
        // The side borders of panels with borders of their own report no hit: the arrow
        // shows there, and a press there is the window's.
        if (w->getStyleFlags() & (UWindow::kToolActions | UWindow::kCustomSideBorders)) {
          if (HIWORD(lp) == WM_MOUSEMOVE) {
            c.setCursor(UCursor::getStandard(5), w);
          } else if (HIWORD(lp) == WM_LBUTTONDOWN) {
            c.setLastMouseButtons(IViewServices::kLeftButton);
            c.notePress(static_cast<uint32>(GetMessageTime()), reinterpret_cast<uintptr_t>(h),
                        MK_LBUTTON);
            UPoint at;
            c.getMousePosition(at);
            w->screenToView(at);
            w->onMouseDown(at);
          }
        }
        return 1;
      }
      return -1;
    case WM_MOVE:
      if (w) {
        w->syncFrameFromNative();
        w->onMoved();
      }
      return -1;
    case WM_SIZE: return w ? onSize(w, h, wp, lp) : -1;
    case WM_ACTIVATE:
      if (!w) return 0;
      if (LOWORD(wp) == WA_INACTIVE) {
        w->onDeactivated();
        return 0;
      }
      if (LOWORD(wp) == WA_CLICKACTIVE) {
        w->onActivate(true);
        return -1;
      }
      if (!w->isTypeOf("UPopupWindow") && !(c.getMode() == IViewServices::kModeMDI))
        if (UWindow* modal = modalDialogWindow(); modal && modal != w) {
          // Behind a modal window: the document windows are drawn inactive and the modal
          // window is activated instead.
          for (UWindow* d : UDesktop::get().getPlane4()->getWindows())
            if (HWND native = static_cast<HWND>(d->getNativeHandle()))
              PostMessageA(native, WM_NCACTIVATE, FALSE, 0);
          if (HWND native = static_cast<HWND>(modal->getNativeHandle())) SetActiveWindow(native);
          return 0;
        }
      w->onActivated();
      return 0;
    case WM_MOUSEACTIVATE: {
      UWindow* modal = modalDialogWindow();
      if (!modal || w == modal || (w && w == c.getModalWindow()) ||
          (w && w == UDesktop::get().getPlane0()->getFrontWindow()))
        return -1;
      // A click beside the modal window is eaten; an inactive program's frame comes first.
      if (!(c.getMode() == IViewServices::kModeMDI) && !c.isAppActive())
        if (HWND frame = static_cast<HWND>(c.getFrameWindow())) SetActiveWindow(frame);
      return MA_NOACTIVATEANDEAT;
    }
    case WM_PAINT:
      if (w && GetUpdateRect(h, nullptr, FALSE)) {
        w->setDrawingSuspended(false);
        if (w->paint(false)) return 0;
      }
      // Nothing drawn: the update region is taken all the same.
      {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
      }
      return 0;
    case WM_CLOSE:
      if (w) w->requestClose();
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_DISPLAYCHANGE: UOffscreen::recreateSharedBuffer(); return -1;
    case WM_GETMINMAXINFO: return w ? onMinMax(w, h, reinterpret_cast<MINMAXINFO*>(lp)) : -1;
    case WM_SYSCOMMAND:
      if (w && wp >= 100 && wp <= 109) {
        w->setOpacity(static_cast<float>((110 - static_cast<int>(wp)) * 10) / 100.0f);
        return 0;
      }
      // The controller may take maximising and minimising over.
      if (w && w->getController() && (wp == SC_MAXIMIZE || wp == SC_MINIMIZE)) {
        FMessage command(wp == SC_MAXIMIZE ? "MaximizeWindow" : "MinimizeWindow");
        if (w->notifyController(command) == 1) return 0;
      }
      return -1;
    case WM_ENTERSIZEMOVE:
      if (w) w->sendControllerMessage3();
      return -1;
    case WM_EXITSIZEMOVE:
      if (w) w->sendControllerMessage4();
      return -1;
    case WM_MOUSEMOVE:
      if (w) {
        const UPoint p = clientPoint(lp);
        recordScreenPoint(h, p);
        if (UView* capture = c.getCaptureView()) {
          UPoint q = p;
          capture->windowToLocal(q);
          capture->onMouseMove(q);
        } else if (c.isMouseTrackingSuspended()) {
          // A pop-up follows the mouse itself while the tracking is off.
          w->onMouseMove(p);
        } else {
          // The mouse-over tracking; the window's own move handling (skin events among
          // it) runs only while that tracking is off, so the skin events hear it here.
          if (UIEventCollection::anyHandlers()) UIEventCollection::get().mouseMoved(w, p);
          c.trackMouseOver(w, p);
          UToolTipCollection::get().track(w, p);
        }
        // A window that drags to move follows the mouse while the mover holds the capture
        // (the mouse-over tracking above does not reach the window's own move handling).
        if (GetCapture() == h && (w->getStyleFlags() & UWindow::kToolActions))
          if (IWindowMover* mover = IWindowMover::get()) {
            if (wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))
              mover->trackMove(w);
            else
              mover->endMove(w);
          }
        relayMouse(w, h, message, wp, lp);
      }
      return -1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (!w || windowsKeyHeld()) return -1;
      {
        const UPoint p = clientPoint(lp);
        c.setLastMouseButtons(buttonsFromKeyState(wp));
        c.setMouseButtons(buttonsFromKeyState(wp));
        recordScreenPoint(h, p);
        relayMouse(w, h, message, wp, lp);
        w->onMouseDown(p);
      }
      return -1;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (!w) return -1;
      // A release beside a running modal dialog is not the window's.
      if (UWindow* modal = modalDialogWindow(); modal && modal != w && !c.getModalWindow())
        return -1;
      {
        const UPoint p = clientPoint(lp);
        c.setLastMouseButtons(message == WM_LBUTTONUP   ? IViewServices::kLeftButton
                              : message == WM_RBUTTONUP ? IViewServices::kRightButton
                                                        : IViewServices::kMiddleButton);
        c.setMouseButtons(buttonsFromKeyState(wp));
        recordScreenPoint(h, p);
        relayMouse(w, h, message, wp, lp);
        w->onMouseUp(p);
      }
      return -1;
    case WM_MOUSEWHEEL: return w && DispatchMouseWheel(h, wp, lp) ? 0 : -1;
    case WM_QUERYNEWPALETTE: return realiseForegroundPalette(h);
    case WM_APPCOMMAND: {
      // A media key goes the way of a key press; the others are the system's.
      int32 key = 0;
      if (!IViewServices::translateAppCommand(GET_APPCOMMAND_LPARAM(lp), GET_KEYSTATE_LPARAM(lp),
                                              key))
        return -1;
      return c.dispatchKeyDown(key, w) ? 1 : -1;
    }
    case WM_COMMAND:
      // A click on a framework control's native button: the control takes the focus when
      // it can, then the click.
      if (w && lp != 0 && HIWORD(wp) == BN_CLICKED)
        if (UDialogControl* control = UDialogControl::fromNative(reinterpret_cast<void*>(lp))) {
          if (control->isFocusable()) c.setFocusView(control);
          control->onMouseDown(UPoint(0, 0));
          return 0;
        }
      // A menu command (no control): the window is activated and its bar executes it.
      if (w && lp == 0 && HIWORD(wp) == 0 && w->getMenuBar()) {
        w->onActivated();
        w->getMenuBar()->executeById(LOWORD(wp), 0);
        return 0;
      }
      return -1;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // A native child control's notification goes back to that control.
      if (lp) return SendMessageA(reinterpret_cast<HWND>(lp), kReflectBase + message, wp, lp);
      return -1;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      // A framework control: its window's background.
      if (lp)
        if (UDialogControl* control = UDialogControl::fromNative(reinterpret_cast<void*>(lp)))
          if (UWindow* owner = control->getWindow()) {
            const COLORREF colour = owner->getBackgroundBrush().getColor().getColorRef();
            SetBkColor(reinterpret_cast<HDC>(wp), colour);
            deleteControlBrush();
            gControlBrush = CreateSolidBrush(colour);
            return reinterpret_cast<LRESULT>(gControlBrush);
          }
      return -1;
    case WM_CTLCOLOREDIT:
      if (lp) {
        const LRESULT brush =
            SendMessageA(reinterpret_cast<HWND>(lp), kReflectBase + message, wp, lp);
        if (brush) return brush;
      }
      return -1;
    // The owner-drawn entries of the window's own menu bar.
    case WM_MEASUREITEM:
      return qxmapp::measureMenuEntry(h, reinterpret_cast<MEASUREITEMSTRUCT*>(lp)) ? TRUE : -1;
    case WM_DRAWITEM:
      return qxmapp::drawMenuEntry(h, reinterpret_cast<DRAWITEMSTRUCT*>(lp)) ? TRUE : -1;
    case WM_MENUSELECT:
      if (w && w->getMenuBar() && lp)
        w->getMenuBar()->updateForNativeMenu(reinterpret_cast<void*>(lp),
                                             GetSubMenu(reinterpret_cast<HMENU>(lp), LOWORD(wp)));
      return -1;
    default: return -1;
  }
}

bool DispatchMouseWheel(HWND, WPARAM wp, LPARAM lp) {
  FMessage wheel("Wheel");
  wheel.setInt("Distance", static_cast<int16>(HIWORD(wp)) / 120);
  IViewServices& c = IViewServices::get();
  if (UView* capture = c.getCaptureView())
    if (capture->handleMessage(wheel) != 0) return true;
  const UPoint screen(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
  // While a pop-up selector or a file dialog's added window is open, it alone scrolls.
  UWindow* w = UWindow::getWheelWindow();
  if (!w) w = UDesktop::get().findWindowAt(screen);
  if (!w) return false;
  UPoint local = screen;
  const UPoint origin = w->getClientOrigin();
  local.h -= origin.h;
  local.v -= origin.v;
  for (UView* v = w->findViewAt(local, true); v; v = v->getParent())
    if (v->handleMessage(wheel) != 0) return true;
  return false;
}
