// Windows hosted views: the component's view lives in a native child window of class
// "UPlugViewWindowClass" at the view's place in its window. Keys reaching the child go to
// the framework's key handling first; the child's moves and size changes move the view;
// a press in one of its children gives the view the keyboard focus.
#include "IViewServices.h"
#include "UChildWindow.h"
#include "UPlugView.h"
#include "UWindow.h"
#include <winsock2.h>
#include <windows.h>

namespace {
// Ties a native child window to its UPlugView through the window's user data. plugViewProc passes
// messages to onChildMessage and gives those answered with -1 to DefWindowProcA. Geometry flows
// both ways: placeChild moves the window to the view, while WM_MOVE and WM_SIZE move the view to
// the window, and there a comparison drops changes the view already has. createChild makes sure
// the window class is registered, with gRegistered as the record of it.
bool gRegistered = false;

UPlugView* viewOf(HWND h) {
  return reinterpret_cast<UPlugView*>(GetWindowLongPtrA(h, GWLP_USERDATA));
}

LRESULT CALLBACK plugViewProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  UPlugView* view = viewOf(h);
  // Null while CreateWindowExA is still running and again once destroyChild has cut the link; such
  // messages get the default handling.
  if (view) {
    const intptr_t result = view->onChildMessage(h, message, wp, lp);
    if (result != -1) return result;
  }
  return DefWindowProcA(h, message, wp, lp);
}
} // namespace

bool UPlugView::registerWindowClass() {
  if (gRegistered) return true;
  WNDCLASSA c{};
  c.style = 0;
  c.lpfnWndProc = plugViewProc;
  c.hInstance = GetModuleHandleA(nullptr);
  c.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  c.lpszClassName = kWindowClass;
  // A class that already exists under this name counts as registered.
  if (!RegisterClassA(&c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  gRegistered = true;
  return true;
}

bool UPlugView::unregisterWindowClass() {
  if (!gRegistered) return true;
  UnregisterClassA(kWindowClass, GetModuleHandleA(nullptr));
  gRegistered = false;
  return true;
}

bool UPlugView::windowOnScreen() const { return true; }

void* UPlugView::createChild() {
  UWindow* window = getWindow();
  HWND parent = window ? static_cast<HWND>(window->getNativeHandle()) : nullptr;
  // Registered at start-up; a program that did not run the initializers registers here.
  if (!parent || !registerWindowClass()) return nullptr;
  UPoint offset;
  getOffsetInWindow(offset);
  HWND h = CreateWindowExA(WS_EX_LEFT, kWindowClass, kWindowTitle,
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, offset.h, offset.v, getWidth(),
                           getHeight(), parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!h) return nullptr;
  // Set only after creation, so the messages sent during it do not reach the view.
  SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  child_ = h;
  return h;
}

void UPlugView::destroyChild() {
  if (!child_) return;
  HWND h = static_cast<HWND>(child_);
  // Both links are cut before DestroyWindow, which sends messages of its own: they no longer find
  // the view, and a nested call of placeChild or destroyChild finds no child.
  child_ = nullptr;
  SetWindowLongPtrA(h, GWLP_USERDATA, 0);
  DestroyWindow(h);
}

void UPlugView::placeChild() {
  if (!child_) return;
  UPoint offset;
  getOffsetInWindow(offset);
  // With no flags and a null insert-after handle, which equals HWND_TOP, the child also goes to
  // the top of its siblings.
  SetWindowPos(static_cast<HWND>(child_), nullptr, offset.h, offset.v, getWidth(), getHeight(), 0);
}

// Returns 0 for a message dealt with and -1 for one that DefWindowProcA should still get.
intptr_t UPlugView::onChildMessage(void* window, uint32 message, uintptr_t wp, intptr_t lp) {
  HWND h = static_cast<HWND>(window);
  IViewServices& services = IViewServices::get();
  if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
      message == WM_SYSKEYUP || message == WM_CHAR) {
    // The key handler takes a whole MSG, but a window procedure gets only its parts, so it is put
    // together again; the cursor position is left at zero.
    const MSG msg{h, message, wp, lp, static_cast<DWORD>(GetMessageTime()), POINT{0, 0}};
    if (services.offerNativeKey(&msg)) return 0;
  }
  switch (message) {
    case WM_MOVE: {
      UPoint offset;
      getOffsetInWindow(offset);
      // Positions are signed: a child at x = -5 arrives as 65531 in the low word, and the cast to
      // short restores it.
      const int32 x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
      if (x != offset.h || y != offset.v) {
        URect f = getFrame();
        // The frame need not share its origin with the window, so the difference is applied, not
        // the position: offset 10 and x 25 shift the frame by 15.
        f.offset(x - offset.h, y - offset.v);
        setFrame(f, true);
      }
      return 0;
    }
    case WM_SIZE: {
      const int32 width = LOWORD(lp), height = HIWORD(lp);
      if (width != getWidth() || height != getHeight()) {
        URect f = getFrame();
        f.right = f.left + width;
        f.bottom = f.top + height;
        setFrame(f, true);
      }
      return 0;
    }
    case WM_PARENTNOTIFY: {
      // The low word names the event. Creation and destruction of children come through here as
      // well and fall to the default handling.
      const UINT event = LOWORD(wp);
      if (event == WM_LBUTTONDOWN || event == WM_RBUTTONDOWN || event == WM_MBUTTONDOWN) {
        // A capture held by a view of this same window is given up before the focus moves;
        // captures in other windows stay.
        if (UView* capture = services.getCaptureView())
          if (capture->getWindow() == getWindow()) services.releaseCaptureView();
        services.setFocusView(this);
        return 0;
      }
      break;
    }
    default: break;
  }
  return -1;
}

void UHostPlugView::placeChild(const URect& rect) {
  HWND h = child_ ? static_cast<HWND>(child_->getNativeHandle()) : nullptr;
  if (!h) return;
  // Unlike UPlugView's placement, this keeps the stacking order and does not activate the window.
  SetWindowPos(h, nullptr, rect.left, rect.top, rect.getWidth(), rect.getHeight(),
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(h, nullptr, TRUE);
}
