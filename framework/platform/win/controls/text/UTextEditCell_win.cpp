// Windows bodies of the edit cell: a native "EDIT" child of the window whose procedure the
// cell replaces, to see the keys, clicks and pastes before the field does.
#include "IViewServices.h"
#include "UKeyCode.h"
#include "UFont.h"
#include "UNativeChild_win.h"
#include "UTextEdit.h"
#include "UTextEditCell.h"
#include "UView.h"
#include "UWindow.h"
#include <string>
#include <vector>
#include <windows.h>

namespace {
WNDPROC gEditProc = nullptr;

HWND editCellHwnd(void* native) { return static_cast<HWND>(native); }

// The framework key code of the virtual keys the cell acts on (0 for the others).
int32 keyCodeOf(WPARAM vk, LPARAM lp) {
  switch (vk) {
    case VK_TAB: return UKeyCode::kKeyTab;
    case VK_RETURN: return (lp & (1 << 24)) ? UKeyCode::kKeyEnter : UKeyCode::kKeyReturn;
    case VK_ESCAPE: return UKeyCode::kKeyEscape;
    case VK_UP: return UKeyCode::kKeyUp;
    case VK_DOWN: return UKeyCode::kKeyDown;
    case VK_PRIOR: return UKeyCode::kKeyPageUp;
    case VK_NEXT: return UKeyCode::kKeyPageDown;
    case VK_DELETE: return UKeyCode::kKeyDelete;
    default: return 0;
  }
}

std::string windowText(HWND h) {
  const int length = GetWindowTextLengthA(h);
  std::vector<char> buffer(static_cast<size_t>(length < 0 ? 0 : length) + 1, 0);
  GetWindowTextA(h, buffer.data(), length + 1);
  return std::string(buffer.data());
}

// The clipboard's text, read within the size of its memory block (a text without its
// terminating zero is not read beyond it); false when there is none.
bool clipboardText(HWND owner, std::string& out) {
  out.clear();
  if (!OpenClipboard(owner)) return false;
  bool ok = false;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      const size_t size = GlobalSize(data);
      size_t n = 0;
      while (n < size && p[n]) ++n;
      out.assign(p, n);
      ok = true;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return ok;
}

LRESULT CALLBACK editProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  auto* cell = reinterpret_cast<UTextEditCell*>(GetWindowLongPtrA(h, GWLP_USERDATA));
  if (!cell) return CallWindowProcA(gEditProc, h, message, wp, lp);
  UView* owner = cell->getOwner();
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP: {
      const int32 code = keyCodeOf(wp, lp);
      if (!code || !owner) break;
      IViewServices& c = IViewServices::get();
      c.setModifierFlags(IViewServices::keyMessageModifiers());
      const int32 key = UView::makeKey(code, c.getModifierFlags());
      // The owner may end the edit (and destroy this window) while it handles the key.
      const bool handled = message == WM_KEYUP ? owner->onKeyUp(key) : owner->onKeyDown(key);
      if (handled) return 0;
      break;
    }
    case WM_CHAR: {
      const unsigned char ch = static_cast<unsigned char>(wp);
      // Tab, Return and Escape were taken as keys already (no beep from the field).
      if (ch == '\t' || ch == '\r' || ch == 27) return 0;
      // A full field refuses further characters (Backspace and control keys still work).
      if (ch >= 32 && ch != 127 &&
          !(IViewServices::keyMessageModifiers() & (IViewServices::kAlt | IViewServices::kCtrl)) &&
          cell->refusesCharacter()) {
        MessageBeep(MB_OK);
        return 0;
      }
      const LRESULT r = CallWindowProcA(gEditProc, h, message, wp, lp);
      if (cell->getFlags() & UTextEditCell::kImmediate) cell->takeNativeText();
      return r;
    }
    case WM_LBUTTONDOWN:
      if (owner) {
        IViewServices& c = IViewServices::get();
        int32 buttons = 0;
        if (wp & MK_LBUTTON) buttons |= IViewServices::kLeftButton;
        if (wp & MK_MBUTTON) buttons |= IViewServices::kMiddleButton;
        if (wp & MK_RBUTTON) buttons |= IViewServices::kRightButton;
        c.setLastMouseButtons(buttons);
        POINT p{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        // The last mouse position is the click's place on the screen.
        POINT screen = p;
        if (ClientToScreen(h, &screen)) c.setMousePosition(UPoint(screen.x, screen.y));
        if (owner->onMouseDown(UPoint(p.x, p.y))) return 0;
      }
      break;
    case WM_COPY:
    case WM_CUT:
      // A password never leaves the field through the clipboard.
      if (cell->getFlags() & UTextEditCell::kPassword) return 0;
      break;
    case WM_PASTE: {
      // The clipboard's whole text goes in on one line: line breaks become spaces (the
      // native single-line field would cut the text at the first one). A paste that
      // would go beyond the maximum length is refused whole.
      std::string text;
      if (!clipboardText(h, text)) return 0;
      for (char& ch : text)
        if (ch == '\r' || ch == '\n') ch = ' ';
      DWORD start = 0, end = 0;
      SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      const int64 after = static_cast<int64>(GetWindowTextLengthA(h)) -
                          (end > start ? end - start : 0) + static_cast<int64>(text.size());
      if (cell->getMaxLength() >= 0 && after > cell->getMaxLength()) {
        MessageBeep(MB_OK);
        return 0;
      }
      SendMessageA(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
      if (cell->getFlags() & UTextEditCell::kImmediate) cell->takeNativeText();
      return 0;
    }
    case kReflectedCtlColorEdit:
      // The field's background and text colour.
      SetBkColor(reinterpret_cast<HDC>(wp), cell->getBrush().getColor().getColorRef());
      return 0;
    default: break;
  }
  return CallWindowProcA(gEditProc, h, message, wp, lp);
}
} // namespace

bool UTextEditCell::openNative(const URect& windowRect, const UFont& font, int32 alignment) {
  UWindow* w = owner_->getWindow();
  if (!w || !w->getNativeHandle()) return false;
  URect r = windowRect;
  // A text display owner (a text field or a value box) insets the edit as it insets its
  // text, and places it by its style; any other owner gives the whole rectangle.
  int32 style = 0;
  if (owner_->isTypeOf("UTextDisplay")) {
    style = static_cast<UTextDisplay*>(owner_)->getStyle();
    const int32 inset = (style & UTextDisplay::kTransparent) ? 0 : ((alignment & 0x1) ? 3 : 1);
    r.left += inset;
    r.right -= inset;
  }
  UFont::Metrics m;
  UFont::getFontMetrics(font, m);
  int32 top = r.top + (r.getHeight() - m.height) / 2;
  if (style & UTextDisplay::kLed)
    top = r.bottom - m.height + m.descent;
  else if (style & UTextDisplay::kSizeDisplay)
    top = r.top;
  DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
  const int32 horizontal = alignment & 0xF;
  editStyle |= horizontal == 2 ? ES_RIGHT : horizontal == 1 ? ES_LEFT : ES_CENTER;
  if (flags_ & kPassword) editStyle |= ES_PASSWORD;
  HWND h = CreateWindowExA(0, "EDIT", text_.text(), editStyle, r.left, top, r.getWidth(), m.height,
                           static_cast<HWND>(w->getNativeHandle()), nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  if (!h) return false;
  SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  WNDPROC old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc)));
  if (!gEditProc) gEditProc = old;
  // The field's own limit is the largest: the cell's maximum length decides alone.
  SendMessageA(h, EM_LIMITTEXT, 0, 0);
  brushHandle_ = CreateSolidBrush(brush_.getColor().getColorRef());
  fontHandle_ = font.createNativeFont();
  if (fontHandle_) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle_), TRUE);
  SendMessageA(h, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  native_ = h;
  SetFocus(h);
  return true;
}

void UTextEditCell::closeNative(FString& text) {
  HWND h = editCellHwnd(native_);
  readNative(text);
  native_ = nullptr;
  SetWindowLongPtrA(h, GWLP_USERDATA, 0);
  DestroyWindow(h);
  if (fontHandle_) DeleteObject(static_cast<HGDIOBJ>(fontHandle_));
  if (brushHandle_) DeleteObject(static_cast<HGDIOBJ>(brushHandle_));
  fontHandle_ = brushHandle_ = nullptr;
}

void UTextEditCell::readNative(FString& out) const {
  // The whole text, however long (no fixed buffer).
  out = windowText(editCellHwnd(native_)).c_str();
}

void UTextEditCell::writeNative(const char* text) { SetWindowTextA(editCellHwnd(native_), text); }

void UTextEditCell::selectNative(int32 start, int32 end) {
  SendMessageA(editCellHwnd(native_), EM_SETSEL, static_cast<WPARAM>(start),
               static_cast<LPARAM>(end));
}

int32 UTextEditCell::nativeSelectionLength() const {
  DWORD start = 0, end = 0;
  SendMessageA(editCellHwnd(native_), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  return end > start ? static_cast<int32>(end - start) : 0;
}

void UTextEditCell::focusNative() { SetFocus(editCellHwnd(native_)); }

bool UTextEditCell::invalidate() {
  if (!native_) return false;
  InvalidateRect(editCellHwnd(native_), nullptr, TRUE);
  return true;
}

// The Windows fields keep the framework's font choice.
void UTextDisplay::adjustTextFont(UFont&) {}
