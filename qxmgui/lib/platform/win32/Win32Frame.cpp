/*
 * Runs one child window inside the host's window and turns its messages into calls of the frame
 * callback. The window's user data holds the frame pointer: windowProc reads it, keeps the frame
 * alive with an extra reference, and lets handle decide whether the default procedure still has to
 * run. Painting happens in paint alone, directly or through a back buffer on systems older than
 * version 6. Frames share a window class, OLE and GDI+, which the first frame sets up and the last
 * one tears down. The host may destroy the window before the frame goes, so window_ can turn null
 * during the frame's life.
 */
#include "Win32Frame.h"

#include "../../CBitmap.h"
#include "GdiplusBitmap.h"
#include "GdiplusDrawContext.h"
#include "Win32DragDrop.h"
#include "Win32Support.h"
#include "Win32TextEdit.h"

#include "qxmeffectx.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cmath>
#include <cstdio>

namespace qxmgui {

namespace {

int32_t gFrameCount = 0;
wchar_t gClassName[64];
bool gSwapped = false;
HCURSOR gDefaultCursor = nullptr;
bool gDefaultCursorKept = false;

// Only the first frame does the work; later ones just raise the count. OLE must be initialized
// before a frame can register its drop target, and GDI+ must run before the first drawing context
// is made.
void registerClass(WNDPROC procedure) {
  if (gFrameCount++ != 0) return;
  OleInitialize(nullptr);
  // The module's address in the name keeps the classes of two modules in one process apart, each
  // with its own window procedure.
  swprintf(gClassName, 64, L"QXMGUI%p", static_cast<void*>(getModuleInstance()));
  WNDCLASSW wc;
  ZeroMemory(&wc, sizeof(wc));
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = procedure;
  wc.hInstance = getModuleInstance();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = gClassName;
  RegisterClassW(&wc);
  gSwapped = GetSystemMetrics(SM_SWAPBUTTON) > 0;
  gdiplusAddReference();
}

// Undoes registerClass when the last frame goes. The windows must be destroyed by then, since a
// class with a living window cannot be unregistered.
void unregisterClass() {
  if (--gFrameCount != 0) return;
  gdiplusReleaseReference();
  UnregisterClassW(gClassName, getModuleInstance());
  OleUninitialize();
}

// Climbs from the parent past child windows to the first window without WS_CHILD, whose extended
// style gives the answer. A null parent or a failed query counts as not layered.
bool isInLayeredWindow(HWND parent) {
  HWND w = parent;
  while (w) {
    WINDOWINFO info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    if (!GetWindowInfo(w, &info)) return false;
    if (!(info.dwStyle & WS_CHILD)) return (info.dwExStyle & WS_EX_LAYERED) != 0;
    w = GetParent(w);
  }
  return false;
}

CButtonState buttonsOfMessage(WPARAM keys) {
  int32_t b = 0;
  if (keys & MK_LBUTTON) b |= kLButton;
  if (keys & MK_RBUTTON) b |= kRButton;
  if (keys & MK_MBUTTON) b |= kMButton;
  if (keys & MK_XBUTTON1) b |= kButton4;
  if (keys & MK_XBUTTON2) b |= kButton5;
  if (keys & MK_CONTROL) b |= kControl;
  if (keys & MK_SHIFT) b |= kShift;
  // The message's key flags have no bit for Alt, so its state is asked for separately.
  if (GetKeyState(VK_MENU) < 0) b |= kAlt;
  return CButtonState(b);
}

// The coordinates are signed: while the mouse is captured, a point 5 pixels left of the window
// must come out as -5, not 65531.
CPoint positionOf(LPARAM lParam) {
  return CPoint(static_cast<double>(GET_X_LPARAM(lParam)),
                static_cast<double>(GET_Y_LPARAM(lParam)));
}

} // namespace

int32_t Win32Frame::getFrameCount() { return gFrameCount; }

// Registers the class first, because both the back buffer and the window depend on it. From system
// version 6 on, WS_EX_COMPOSITED lets the system do the double buffering; before that the frame
// keeps a back buffer of its own size.
Win32Frame::Win32Frame(IPlatformFrameCallback* cb, const CRect& size, HWND parent)
    : callback_(cb), parentWindow_(parent) {
  registerClass(&Win32Frame::windowProc);
  layered_ = isInLayeredWindow(parentWindow_);
  DWORD exStyle = layered_ ? WS_EX_TRANSPARENT : 0;
  if (getSystemMajorVersion() >= 6)
    exStyle |= WS_EX_COMPOSITED;
  else
    backBuffer_ =
        static_cast<GdiplusDrawContext*>(createOffscreenContext(size.getWidth(), size.getHeight()));
  window_ = CreateWindowExW(exStyle, gClassName, L"Window",
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                            static_cast<int>(size.getWidth()), static_cast<int>(size.getHeight()),
                            parentWindow_, nullptr, getModuleInstance(), nullptr);
  if (window_) {
    // Messages sent while the window was being created found no frame here and went to the default
    // procedure; from now on they reach handle.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    dropTarget_ = new CDropTarget(this);
    dropTarget_->AddRef(); // the frame's own reference, whether or not the system takes one
    RegisterDragDrop(window_, dropTarget_);
  }
}

// The order matters: the drop target is revoked while the window exists, and the drawing contexts
// are let go before unregisterClass may shut GDI+ down.
Win32Frame::~Win32Frame() {
  if (paintContext_) paintContext_->forget();
  if (tooltip_) DestroyWindow(tooltip_);
  revokeDropTarget();
  if (window_) {
    // With the pointer cleared, the messages DestroyWindow sends take the default path and do not
    // enter a frame that is being destroyed.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (backBuffer_) backBuffer_->forget();
  unregisterClass();
}

// Runs from WM_DESTROY or from the destructor, whichever comes first; the pointer set to null
// turns the second call into a no-op.
void Win32Frame::revokeDropTarget() {
  if (!dropTarget_) return;
  dropTarget_->forgetFrame(); // a drag the system still holds it for reaches no frame
  if (window_) RevokeDragDrop(window_);
  dropTarget_->Release();
  dropTarget_ = nullptr;
}

bool Win32Frame::isTypeOf(const char* className) const {
  return isName(className, "Win32Frame") || IPlatformFrame::isTypeOf(className);
}

bool Win32Frame::getGlobalPosition(CPoint& pos) const {
  if (!window_) return false;
  RECT r = {0, 0, 0, 0};
  GetWindowRect(window_, &r);
  pos = CPoint(r.left, r.top);
  return true;
}

// Both drawing contexts are tied to the old size. The back buffer is replaced at once, while the
// paint context is only dropped and made again by the next paint.
bool Win32Frame::setSize(const CRect& newSize) {
  if (!window_) return false;
  if (paintContext_) paintContext_->forget();
  paintContext_ = nullptr;
  if (backBuffer_) {
    backBuffer_->forget();
    backBuffer_ = static_cast<GdiplusDrawContext*>(
        createOffscreenContext(newSize.getWidth(), newSize.getHeight()));
  }
  // The window keeps its position, and the system neither redraws nor copies old pixels; the
  // invalidRect call below brings the repaint.
  SetWindowPos(window_, nullptr, 0, 0, static_cast<int>(newSize.getWidth()),
               static_cast<int>(newSize.getHeight()),
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOCOPYBITS | SWP_DEFERERASE);
  invalidRect(newSize);
  return true;
}

bool Win32Frame::getSize(CRect& size) const {
  if (!window_) return false;
  RECT r = {0, 0, 0, 0};
  GetWindowRect(window_, &r);
  POINT topLeft = {r.left, r.top};
  MapWindowPoints(HWND_DESKTOP, window_, &topLeft, 1);
  size =
      CRect(topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top));
  return true;
}

// The result is relative to the window's top left corner. Without a window the point stays in
// screen coordinates and the answer is false.
bool Win32Frame::getCurrentMousePosition(CPoint& mousePosition) const {
  POINT p = {0, 0};
  GetCursorPos(&p);
  mousePosition = CPoint(p.x, p.y);
  if (!window_) return false;
  RECT r = {0, 0, 0, 0};
  GetWindowRect(window_, &r);
  mousePosition = CPoint(p.x - r.left, p.y - r.top);
  return true;
}

bool Win32Frame::getCurrentMouseButtons(CButtonState& buttons) const {
  // Starts from the caller's value, so flags already set in it are kept and the pressed ones
  // added.
  int32_t b = buttons;
  // GetAsyncKeyState reports the physical buttons. With swapped buttons the physical left one
  // therefore counts as the right button, to agree with what the mouse messages say.
  if (GetAsyncKeyState(VK_LBUTTON) < 0) b |= gSwapped ? kRButton : kLButton;
  if (GetAsyncKeyState(VK_MBUTTON) < 0) b |= kMButton;
  if (GetAsyncKeyState(VK_RBUTTON) < 0) b |= gSwapped ? kLButton : kRButton;
  if (GetAsyncKeyState(VK_SHIFT) < 0) b |= kShift;
  if (GetAsyncKeyState(VK_CONTROL) < 0) b |= kControl;
  if (GetAsyncKeyState(VK_MENU) < 0) b |= kAlt;
  buttons = CButtonState(b);
  return true;
}

bool Win32Frame::setMouseCursor(CCursorType type) {
  // The cursor in place before the first change is remembered once, and comes back for any type
  // without a case below.
  if (!gDefaultCursorKept) {
    gDefaultCursor = GetCursor();
    gDefaultCursorKept = true;
  }
  LPCWSTR name = nullptr;
  switch (type) {
    case kCursorWait: name = reinterpret_cast<LPCWSTR>(IDC_WAIT); break;
    case kCursorHSize: name = reinterpret_cast<LPCWSTR>(IDC_SIZEWE); break;
    case kCursorVSize: name = reinterpret_cast<LPCWSTR>(IDC_SIZENS); break;
    case kCursorSizeAll: name = reinterpret_cast<LPCWSTR>(IDC_SIZEALL); break;
    case kCursorNESWSize: name = reinterpret_cast<LPCWSTR>(IDC_SIZENESW); break;
    case kCursorNWSESize: name = reinterpret_cast<LPCWSTR>(IDC_SIZENWSE); break;
    case kCursorNotAllowed: name = reinterpret_cast<LPCWSTR>(IDC_NO); break;
    case kCursorHand: name = reinterpret_cast<LPCWSTR>(IDC_HAND); break;
    default: break;
  }
  SetCursor(name ? LoadCursorW(nullptr, name) : gDefaultCursor);
  return true;
}

bool Win32Frame::invalidRect(const CRect& rect) {
  // Without its window (the host destroyed it) there is nothing to invalidate: a null
  // window would invalidate every window of the desktop.
  if (!window_) return false;
  // Fractional edges widen to whole pixels so that no partly covered pixel is missed: 10.2 to 20.3
  // becomes 10 to 21.
  RECT r = {static_cast<LONG>(rect.left), static_cast<LONG>(rect.top),
            static_cast<LONG>(std::ceil(rect.right)), static_cast<LONG>(std::ceil(rect.bottom))};
  InvalidateRect(window_, &r, TRUE);
  return true;
}

bool Win32Frame::scrollRect(const CRect&, const CPoint&) { return false; }

// Looks for the two characters backslash and n, not for a real newline. A backslash at the very
// end is copied as it is, because the terminator follows it; null text gives an empty string.
std::string Win32Frame::tooltipText(const char* utf8Text) {
  std::string out;
  for (const char* p = utf8Text ? utf8Text : ""; *p; p++) {
    if (p[0] == '\\' && p[1] == 'n') {
      out += "\r\n";
      p++;
    } else {
      out += *p;
    }
  }
  return out;
}

// Makes the tooltip window on first use and registers the frame's window as its single tool. With
// TTF_SUBCLASS the control follows the window's mouse messages by itself.
bool Win32Frame::ensureTooltip() {
  if (tooltip_) return true;
  if (!window_) return false;
  tooltip_ =
      CreateWindowExW(0, L"tooltips_class32", L"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, getModuleInstance(), nullptr);
  if (!tooltip_) return false;
  static wchar_t placeholder[] = L"This is a tooltip";
  TOOLINFOW info;
  ZeroMemory(&info, sizeof(info));
  // The shorter structure size is accepted by common controls older than version 6 as well; they
  // refuse the full one.
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.uFlags = TTF_SUBCLASS;
  info.hwnd = window_;
  info.hinst = getModuleInstance();
  info.lpszText = placeholder;
  // If the tool cannot be added, the half-made tooltip is destroyed so that the next call starts
  // afresh and does not find a window without a tool.
  if (!SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info))) {
    DestroyWindow(tooltip_);
    tooltip_ = nullptr;
    return false;
  }
  return true;
}

bool Win32Frame::showTooltip(const CRect& rect, const char* utf8Text) {
  if (!ensureTooltip()) return false;
  const std::string text = tooltipText(utf8Text);
  WinTextConverter wide(text.c_str());
  // The structure wants a writable pointer while the converter gives a const one, hence the copy,
  // which must outlive the update message.
  std::wstring copy(wide.getWide());
  TOOLINFOW info;
  ZeroMemory(&info, sizeof(info));
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  // The window together with the zero id names the tool added by ensureTooltip, so both must stay
  // the same in each message about it.
  info.hwnd = window_;
  info.rect = {static_cast<LONG>(rect.left), static_cast<LONG>(rect.top),
               static_cast<LONG>(rect.right), static_cast<LONG>(rect.bottom)};
  info.lpszText = &copy[0];
  // Setting a maximum width is what switches the control to multi-line text; otherwise the line
  // breaks from tooltipText would not show.
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 0);
  // The automatic mode derives the other delays from this one: 2000 ms before showing gives 20000
  // ms on screen and 400 ms between tools.
  SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 2000);
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
  SendMessageW(tooltip_, TTM_POPUP, 0, 0);
  return true;
}

bool Win32Frame::hideTooltip() {
  if (tooltip_) {
    TOOLINFOW info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = window_;
    // The text pointer is null here, which leaves the tool without text, so hovering does not
    // bring the old tip back.
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageW(tooltip_, TTM_POP, 0, 0);
  }
  return false;
}

IPlatformTextEdit* Win32Frame::createPlatformTextEdit(IPlatformTextEditCallback* textEdit) {
  return new Win32TextEdit(textEdit, window_);
}

IPlatformOptionMenu* Win32Frame::createPlatformOptionMenu() { return new Win32OptionMenu(window_); }

// The caller owns the returned context and ends it with forget, as the destructor and setSize do.
// The local bitmap reference is given up here, which leaves the bitmap's life to the context.
COffscreenContext* Win32Frame::createOffscreenContext(CCoord width, CCoord height) {
  GdiplusBitmap* bitmap = new GdiplusBitmap(CPoint(width, height));
  GdiplusDrawContext* context = new GdiplusDrawContext(bitmap);
  bitmap->forget();
  return context;
}

int32_t Win32Frame::doDrag(CDropSource* source, const CPoint&, CBitmap*) {
  return doOleDrag(source);
}

// WHEEL_DELTA is 120, so a delta of 120 gives 1, -240 gives -2 and a fine step of 30 gives 0.25.
float Win32Frame::wheelDistance(int16_t delta) {
  return static_cast<float>(delta) / static_cast<float>(WHEEL_DELTA);
}

// The two ranges are mapped by offset: numeric pad 5 gives 24 + 5 = 29 and F3 gives 40 + 2 = 42.
// On a result of 0, handle leaves the key to the default procedure.
uint8_t Win32Frame::translateKey(WPARAM key) {
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<uint8_t>(24 + (key - VK_NUMPAD0));
  if (key >= VK_F1 && key <= VK_F12) return static_cast<uint8_t>(40 + (key - VK_F1));
  switch (key) {
    case VK_BACK: return 1;
    case VK_TAB: return 2;
    case VK_CLEAR: return 3;
    case VK_RETURN: return 4;
    case VK_PAUSE: return 5;
    case VK_ESCAPE: return 6;
    case VK_SPACE: return 7;
    case VK_END: return 9;
    case VK_HOME: return 10;
    case VK_LEFT: return 11;
    case VK_UP: return 12;
    case VK_RIGHT: return 13;
    case VK_DOWN: return 14;
    case VK_PRIOR: return 15;
    case VK_NEXT: return 16;
    case VK_SELECT: return 17;
    case VK_PRINT: return 18;
    case VK_SNAPSHOT: return 20;
    case VK_INSERT: return 21;
    case VK_DELETE: return 22;
    case VK_HELP: return 23;
    case VK_MULTIPLY: return 34;
    case VK_ADD: return 35;
    case VK_SEPARATOR: return 36;
    case VK_SUBTRACT: return 37;
    case VK_DECIMAL: return 38;
    case VK_DIVIDE: return 39;
    case VK_NUMLOCK: return 52;
    case VK_SCROLL: return 53;
    case VK_SHIFT: return 54;
    case VK_CONTROL: return 55;
    case VK_MENU: return 56;
    default: return 0;
  }
}

void Win32Frame::paint() {
  // The update region has to be copied before BeginPaint, which empties it. The paint structure
  // keeps only the bounding rectangle, and that can be far larger: two small dirty corners would
  // span the whole window.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (GetUpdateRgn(window_, region, FALSE) == NULLREGION) {
    DeleteObject(region);
    return;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  if (dc) {
    const CRect update(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom);
    CRect frameRect;
    getSize(frameRect);
    frameRect.offset(-frameRect.left, -frameRect.top);
    // The paint context is kept from one paint to the next until setSize or WM_DESTROY drops it.
    if (!paintContext_) paintContext_ = new GdiplusDrawContext(window_, frameRect);
    paintContext_->setClipRect(update);
    GdiplusDrawContext* target = backBuffer_ ? backBuffer_ : paintContext_;
    target->beginDraw();
    // The first call only asks for the size. The buffer grows when needed and never shrinks, so
    // repeated paints seldom allocate.
    DWORD bytes = GetRegionData(region, 0, nullptr);
    if (bytes > 0) {
      if (regionBuffer_.size() < bytes) regionBuffer_.resize(bytes);
      RGNDATA* data = reinterpret_cast<RGNDATA*>(regionBuffer_.data());
      if (GetRegionData(region, bytes, data) > 0) {
        const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
        // A region without single rectangles is drawn as one piece, using the bounding rectangle.
        if (data->rdh.nCount == 0) callback_->platformDrawRect(target, update);
        for (DWORD i = 0; i < data->rdh.nCount; i++) {
          const CRect r(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
          target->clearRect(r);
          callback_->platformDrawRect(target, r);
        }
      }
    }
    target->endDraw();
    // The callback has drawn into the back buffer so far. Only the update rectangle is copied to
    // the window, from the same position in the buffer, since both share one coordinate system.
    if (backBuffer_) {
      paintContext_->beginDraw();
      paintContext_->clearRect(update);
      if (CBitmap* bitmap = backBuffer_->getBitmap())
        bitmap->draw(paintContext_, update, CPoint(update.left, update.top), 1.f);
      paintContext_->endDraw();
    }
  }
  EndPaint(window_, &ps);
  DeleteObject(region);
}

LRESULT CALLBACK Win32Frame::windowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Frame* frame = reinterpret_cast<Win32Frame*>(GetWindowLongPtrW(w, GWLP_USERDATA));
  if (!frame) return DefWindowProcW(w, message, wParam, lParam);
  // A handler may close the editor: the frame stays alive until its message is done.
  frame->remember();
  bool handled = false;
  LRESULT result = frame->handle(message, wParam, lParam, handled);
  frame->forget();
  // Uses the window handle from the arguments, because the frame may have been deleted by the
  // forget above.
  return handled ? result : DefWindowProcW(w, message, wParam, lParam);
}

// A case that returns directly counts as handled. One that ends with break reaches the bottom,
// where handled turns false and the default procedure gets the message too.
LRESULT Win32Frame::handle(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = true;
  switch (message) {
    case WM_DESTROY:
      // The host destroyed the window before closing the editor.
      revokeDropTarget();
      if (paintContext_) paintContext_->forget();
      paintContext_ = nullptr;
      // From here on the methods that test window_ give up early, and the destructor does not
      // destroy the window a second time.
      window_ = nullptr;
      break;
    case WM_SETFOCUS: callback_->platformOnActivate(true); break;
    case WM_KILLFOCUS: {
      HWND focus = reinterpret_cast<HWND>(wParam);
      // Focus that moves to a direct child, such as a text edit of this frame, does not deactivate
      // the frame.
      if (!focus || GetParent(focus) != window_) callback_->platformOnActivate(false);
      break;
    }
    case WM_PAINT: paint(); return 0;
    // Claims the background is erased, which avoids flicker; paint clears each rectangle itself.
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: {
      // When the mouse comes over the frame while one of its ancestors holds the focus, the frame
      // takes it so that keys arrive here. Focus in an unrelated window is left alone.
      HWND focus = GetFocus();
      if (focus && focus != window_) {
        for (HWND p = GetParent(window_); p; p = GetParent(p)) {
          if (p == focus) {
            SetFocus(window_);
            break;
          }
        }
      }
      break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
      QxmKeyCode key = {0, translateKey(wParam), 0, {0, 0}};
      if (key.virtualKey) {
        bool consumed = message == WM_KEYDOWN ? callback_->platformOnKeyDown(key)
                                              : callback_->platformOnKeyUp(key);
        if (consumed) return 0;
      }
      break;
    }
    case WM_COMMAND:
      // An edit control reports changes to its parent, not to itself. The notice is passed back to
      // the control's own procedure, where Win32TextEdit picks up the new text.
      if (HIWORD(wParam) == EN_CHANGE && lParam) {
        HWND control = reinterpret_cast<HWND>(lParam);
        WNDPROC procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
        if (procedure) CallWindowProcW(procedure, control, WM_COMMAND, wParam, lParam);
      }
      break;
    case WM_CTLCOLOREDIT: {
      HWND control = reinterpret_cast<HWND>(lParam);
      Win32TextEdit* edit = Win32TextEdit::fromWindow(control);
      if (edit) return reinterpret_cast<LRESULT>(edit->colorControl(reinterpret_cast<HDC>(wParam)));
      break;
    }
    case WM_MOUSEMOVE: {
      // A leave request is good for one WM_MOUSELEAVE only. The flag avoids asking on each move,
      // and the leave case clears it so that the next move asks again.
      if (!mouseTracking_) {
        mouseTracking_ = true;
        TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, window_, 0};
        TrackMouseEvent(&track);
      }
      CPoint where = positionOf(lParam);
      callback_->platformOnMouseMoved(where, buttonsOfMessage(wParam));
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK: {
      // Also takes the focus from an open text edit, which ends its editing before the click is
      // delivered.
      SetFocus(window_);
      CButtonState buttons = buttonsOfMessage(wParam);
      // The class style CS_DBLCLKS makes the second press arrive as its own message instead of a
      // button-down, so it is forwarded as a press with kDoubleClick added.
      if (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK ||
          message == WM_MBUTTONDBLCLK || message == WM_XBUTTONDBLCLK)
        buttons =
            CButtonState(buttons.getButtonState() | buttons.getModifierState() | kDoubleClick);
      CPoint where = positionOf(lParam);
      const CMouseResult result = callback_->platformOnMouseDown(where, buttons);
      // Capture keeps moves and the release coming while a drag leaves the window. It is skipped
      // when the callback closed the editor.
      if (result == kMouseHandled && !closedDuringMessage()) SetCapture(window_);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP: {
      CPoint where = positionOf(lParam);
      callback_->platformOnMouseUp(where, buttonsOfMessage(wParam));
      ReleaseCapture();
      return 0;
    }
    case WM_MOUSEWHEEL: {
      int32_t b = 0;
      if (GetKeyState(VK_SHIFT) < 0) b |= kShift;
      if (GetKeyState(VK_CONTROL) < 0) b |= kControl;
      if (GetKeyState(VK_MENU) < 0) b |= kAlt;
      RECT r = {0, 0, 0, 0};
      GetWindowRect(window_, &r);
      // Unlike the other mouse messages, the wheel message carries screen coordinates, so the
      // window's origin is subtracted.
      const CPoint where(GET_X_LPARAM(lParam) - r.left, GET_Y_LPARAM(lParam) - r.top);
      callback_->platformOnMouseWheel(
          where, kMouseWheelAxisY, wheelDistance(GET_WHEEL_DELTA_WPARAM(wParam)), CButtonState(b));
      break;
    }
    case WM_MOUSELEAVE: {
      // This message carries neither position nor buttons, so both are read from the system's
      // current state.
      CPoint where;
      getCurrentMousePosition(where);
      CButtonState buttons(0);
      getCurrentMouseButtons(buttons);
      callback_->platformOnMouseExited(where, buttons);
      mouseTracking_ = false;
      return 0;
    }
    default: break;
  }
  handled = false;
  return 0;
}

} // namespace qxmgui
