// Windows child windows: a native child of class "MarnovaskChildWindowClass" inside the
// host's window, with a drop target and a topmost tooltip control; the class is
// registered at start-up and unregistered at exit.
#include "FInitializer.h"
#include "FTerminator.h"
#include "UChildWindow.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UDropTarget.h"
#include "UWindowProc_win.h"
#include <cstring>
#include <windows.h>

namespace {
UWindow* childWindowOf(HWND h) {
  return reinterpret_cast<UWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
}

// Handles the messages that differ for a child window and leaves the rest to UWindowProc, where a
// result of -1 means not handled and leads to the system default.
LRESULT CALLBACK UChildWindowProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_MOUSEACTIVATE:
      if (UWindow* w = childWindowOf(h)) {
        // Pumping messages can run code that lets go of the window, so a reference is held until
        // onActivated has returned.
        w->addReference();
        UDesktop::get().bringToFront(w);
        IViewServices::get().pumpMessages();
        w->onActivated();
        w->dropReference();
      }
      return DefWindowProcA(h, message, wp, lp);
    // Asks for all keys, so that a host with dialog navigation does not keep Tab, Enter or the
    // arrows for itself.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    // The drop target is revoked while the handle is still valid, and the message goes no further.
    case WM_DESTROY: udrop::revokeWindow(h); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Embedded, the host's loop delivers the keys: the window translates its own.
      if (IViewServices::get().getMode() == IViewServices::kModeEmbedded)
        if (UWindow* w = childWindowOf(h)) {
          const MSG msg{h, message, wp, lp, 0, POINT{0, 0}};
          int32 key = 0;
          // The key is consumed only if it translates and the window takes it; otherwise it goes
          // on to the common handling below.
          if (IViewServices::translateEmbeddedKey(&msg, key) && w->onKeyDown(key)) return 0;
        }
      break;
    default: break;
  }
  const LRESULT result = UWindowProc(h, message, wp, lp);
  if (result != -1) return result;
  return DefWindowProcA(h, message, wp, lp);
}

bool gChildWindowRegistered = false;

bool registerChildClass() {
  if (gChildWindowRegistered) return true;
  WNDCLASSA c{};
  c.lpfnWndProc = UChildWindowProc;
  c.hInstance = GetModuleHandleA(nullptr);
  c.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  c.lpszClassName = UChildWindow::kClassName;
  // A class that exists already counts as success, so the flag is set and later calls return at
  // once.
  if (!RegisterClassA(&c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  gChildWindowRegistered = true;
  return true;
}

bool unregisterChildClass() {
  // With nothing registered there is nothing to undo, and that also counts as success.
  if (!gChildWindowRegistered) return true;
  UnregisterClassA(UChildWindow::kClassName, GetModuleHandleA(nullptr));
  gChildWindowRegistered = false;
  return true;
}

FInitializer gChildWindowInitializer(registerChildClass, "UChildWindow", nullptr);
FTerminator gChildWindowTerminator(unregisterChildClass, "UChildWindow");

void resize(HWND h, int32 width, int32 height) {
  SetWindowPos(h, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool isMdiClient(HWND h) {
  char name[32] = {0};
  // A longer class name is cut to fit the buffer and then cannot equal the short name compared
  // here.
  GetClassNameA(h, name, sizeof name);
  return std::strcmp(name, "MDIClient") == 0;
}
} // namespace

void UChildWindow::createWindow(void* parent) {
  HWND host = static_cast<HWND>(parent);
  // Registered at start-up; a program that did not run the initializers registers here.
  if (!host || !IsWindow(host) || !registerChildClass()) return;
  HWND h = CreateWindowExA(0, kClassName, titleString().text(), WS_CHILD | WS_VISIBLE, frame_.left,
                           frame_.top, frame_.getWidth(), frame_.getHeight(), host, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  if (!h) return;
  adoptWin32Window(h, true, true);
  if (toolTip_)
    SetWindowPos(static_cast<HWND>(toolTip_), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const LONG_PTR style = GetWindowLongPtrA(host, GWL_STYLE);
  // The host must leave out its children when it paints, or it would draw over this window.
  if (!(style & WS_CLIPCHILDREN)) SetWindowLongPtrA(host, GWL_STYLE, style | WS_CLIPCHILDREN);
  // The order matters: the frame is read back from the native window first, then the bounds are
  // fitted to that frame.
  syncFrameFromNative();
  fitBoundsToFrame();
  UDesktop::get().addWindow(this);
}

void UChildWindow::destroyWindow() {
  // The view is detached while its native window still exists; the desktop then drops the window,
  // and the native window is destroyed last.
  if (isVisible()) onDetached(nullptr);
  UDesktop::get().removeWindow(this);
  destroyWin32Window();
}

bool UChildWindow::show() { return UWindow::show(); }
bool UChildWindow::close() { return UWindow::close(); }

void* UChildWindow::getParentWindow() const {
  return native_ ? GetParent(static_cast<HWND>(native_)) : nullptr;
}

// Sizes the native child and then a dialog frame around it, climbing through the parents. Example
// with a dialog frame of 3: a 380 x 280 child in a 386 x 300 parent is set to 400 x 300. The
// extras are 6 and 20, and 6 equals twice the frame, so the parent becomes 406 x 320 and the walk
// ends. This holds while kMaxExtra is at least 20.
bool UChildWindow::setBounds(int32 width, int32 height) {
  if (width == childSize_.h && height == childSize_.v) return true;
  // The view's frame only: the native windows are sized below, measured before.
  const URect f = getFrame();
  UView::setFrame(URect(f.left, f.top, f.left + width, f.top + height), true);
  // Before the native window exists there is only the size to remember.
  if (!native_) {
    childSize_ = UPoint(width, height);
    return true;
  }
  const int32 dialogFrame = 2 * GetSystemMetrics(SM_CYDLGFRAME);
  int32 extraWidth = 0, extraHeight = 0;
  HWND w = static_cast<HWND>(native_);
  for (;;) {
    HWND p = GetParent(w);
    // At the top of the chain, or just below an MDI client, the current window is the last one
    // sized; the MDI client keeps its size.
    if (!p || isMdiClient(p)) {
      resize(w, width + extraWidth, height + extraHeight);
      childSize_ = UPoint(width, height);
      break;
    }
    RECT wr, pr;
    // Both windows are measured before the resize, because the extras are the difference between
    // their old sizes.
    GetWindowRect(w, &wr);
    GetWindowRect(p, &pr);
    resize(w, width + extraWidth, height + extraHeight);
    extraWidth = (pr.right - pr.left) - (wr.right - wr.left);
    extraHeight = (pr.bottom - pr.top) - (wr.bottom - wr.top);
    // A parent much larger than the child is not a frame around it: it keeps its size.
    if (extraWidth > kMaxExtra || extraHeight > kMaxExtra) break;
    if (extraWidth < 0) extraWidth = 0;
    if (extraHeight < 0) extraHeight = 0;
    // An extra width of exactly two dialog frames marks the parent as the dialog around the child,
    // so it is sized too and the walk stops.
    if (extraWidth == dialogFrame) {
      resize(p, width + extraWidth, height + extraHeight);
      childSize_ = UPoint(width, height);
      break;
    }
    w = p;
  }
  // The frame and bounds follow what the native window became.
  syncFrameFromNative();
  fitBoundsToFrame();
  return true;
}

// The place inside the parent's client area.
void UChildWindow::setPosition(int32 x, int32 y) {
  // The place is kept even without a native window; with one, the frame is read back after the
  // move.
  childOrigin_ = UPoint(x, y);
  if (!native_) return;
  SetWindowPos(static_cast<HWND>(native_), nullptr, x, y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  syncFrameFromNative();
}

void UChildWindow::onViewMoved(int32 x, int32 y) { setPosition(x, y); }

// The Mac's drawing and mouse calls are the window's own here.
void UChildWindow::setSize(int32 width, int32 height) { setBounds(width, height); }
bool UChildWindow::invalidateRect(const URect& r) { return UWindow::invalidateRect(r); }
bool UChildWindow::validateRect(const URect& r) { return UWindow::validateRect(r); }
bool UChildWindow::isFrontWindow() const {
  // GetForegroundWindow answers a top-level window, so the child counts as front when its root
  // ancestor is the foreground window.
  return native_ && GetForegroundWindow() == GetAncestor(static_cast<HWND>(native_), GA_ROOT);
}
void UChildWindow::setTitle(const char* title) { UWindow::setTitle(title); }
bool UChildWindow::hasHostFocus() const { return false; }
void UChildWindow::releaseHostFocus() {}
bool UChildWindow::onMouseDown(const UPoint& p) { return UWindow::onMouseDown(p); }
bool UChildWindow::onMouseUp(const UPoint& p) { return UWindow::onMouseUp(p); }
bool UChildWindow::onMouseMove(const UPoint& p) { return UWindow::onMouseMove(p); }
UPoint UChildWindow::toChild(const UPoint& p) const { return p; }
void UChildWindow::screenToWindow(UPoint& p) const {
  POINT q{p.h, p.v};
  // Without a native window the point comes back unchanged.
  if (native_) ScreenToClient(static_cast<HWND>(native_), &q);
  p = UPoint(q.x, q.y);
}
