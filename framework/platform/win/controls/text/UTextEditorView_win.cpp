// Windows bodies of the text editor: a rich edit control ("RichEdit20A" from "Riched20",
// loaded at first use and freed at exit) or, without that library, the plain multi-line
// "EDIT" control, as a child of the view's window whose procedure the view replaces.
#include "CmBuffer.h"
#include "FMessage.h"
#include "FTerminator.h"
#include "UAlert.h"
#include "IViewServices.h"
#include "UCursor.h"
#include "UTextEditorView.h"
#include "UTranslator.h"
#include "UWindow.h"
#include "UWindowProc_win.h"
#include <richedit.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {
const char kRichEditClass[] = "RichEdit20A";
HMODULE gRichEdit = nullptr;
bool gRichEditTried = false;
bool gRichEditAllowed = true;
// The classes' own procedures, shared by all their controls (saved once each).
WNDPROC gRichEditorProc = nullptr;
WNDPROC gPlainEditorProc = nullptr;

bool releaseRichEdit() {
  if (gRichEdit) FreeLibrary(gRichEdit);
  gRichEdit = nullptr;
  return true;
}
FTerminator gTextEditorTerminator(releaseRichEdit, "UTextEditorView");

HWND editorHwnd(void* native) { return static_cast<HWND>(native); }

// Asks the window itself for its class instead of looking at gRichEditAllowed, since that switch
// can change while a control made earlier lives on.
bool isRichEditor(HWND h) {
  char name[32] = {0};
  GetClassNameA(h, name, sizeof name - 1);
  return lstrcmpiA(name, kRichEditClass) == 0;
}

WNDPROC editorClassProc(HWND h) { return isRichEditor(h) ? gRichEditorProc : gPlainEditorProc; }

// attachNative stores the view in the window's user data and detachNative clears it, so null means
// that no view is to be told of messages.
UTextEditorView* editorViewOf(HWND h) {
  return reinterpret_cast<UTextEditorView*>(GetWindowLongPtrA(h, GWLP_USERDATA));
}

std::string editorControlText(HWND h) {
  const int length = GetWindowTextLengthA(h);
  if (length <= 0) return std::string();
  std::vector<char> bytes(static_cast<size_t>(length) + 1, 0);
  // The length asked for first may be larger than the text really is, so the string is cut to the
  // count actually copied.
  const int got = GetWindowTextA(h, bytes.data(), length + 1);
  return std::string(bytes.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

// Sees the control's messages before its class does. A case that ends in break passes the message
// on to the class procedure, while return 0 keeps it from the control. Messages that come while no
// view is stored, such as those sent during DestroyWindow, go straight to the class procedure.
LRESULT CALLBACK editorProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
  UTextEditorView* view = editorViewOf(h);
  WNDPROC own = editorClassProc(h);
  if (!view || !own) return own ? CallWindowProcA(own, h, message, wp, lp) : 0;
  IViewServices& c = IViewServices::get();
  switch (message) {
    case WM_KILLFOCUS:
      if (c.getFocusView() == view) c.clearFocus();
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      MSG msg{h, message, wp, lp, 0, {0, 0}};
      int32 key = 0;
      if (!IViewServices::translateVirtualKey(&msg, key)) break;
      // The low 16 bits hold the key and the bits above them the modifiers: key 0x41 with modifier
      // bits 2 gives 0x00020041.
      key = (key & 0xFFFF) | (IViewServices::keyMessageModifiers() << 16);
      // The key handler may give up the last other reference to the view; this one keeps the
      // object alive until the call has returned.
      view->addReference();
      const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
      const bool used = up ? view->onKeyUp(key) : view->onKeyDown(key);
      view->dropReference();
      if (!used) break;
      // The character the message loop made of a taken key press is not typed either.
      if (!up) {
        MSG typed;
        const UINT first = message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        PeekMessageA(&typed, h, first, first, PM_REMOVE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      if (c.getFocusView() != view) c.setFocusView(view);
      const POINT p{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
      view->onMouseDown(UPoint(p.x, p.y));
      break;
    }
    case WM_LBUTTONUP: {
      // The coordinates are signed 16-bit values: 0xFFFB has to become -5, not 65531, when the
      // button is released left of or above the control.
      const POINT p{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
      view->onMouseUp(UPoint(p.x, p.y));
      break;
    }
    case WM_MOUSEWHEEL:
      if (DispatchMouseWheel(h, wp, lp)) return 0;
      break;
    default: break;
  }
  return CallWindowProcA(own, h, message, wp, lp);
}

// The system's text of the last error, shown in a box titled "Error".
void showEditorCreationError() {
  // Read first, because the calls below can replace the thread's last error.
  const DWORD error = GetLastError();
  char* text = nullptr;
  FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  MessageBoxA(nullptr, text ? text : "The text editor could not be created.", "Error",
              MB_OK | MB_ICONERROR);
  if (text) LocalFree(text);
}

// The control's colour value: an RGB value (a standard colour's reference is an index the
// control does not take).
COLORREF editorColor(const UColor& c) {
  // A reference of 0x01000003 is looked up as standard colour 3; with 0x02000000 set as well it is
  // taken as an RGB value. The last mask drops the flag byte.
  uint32 ref = c.getColorRef();
  if ((ref & 0x01000000u) && !(ref & 0x02000000u)) ref = UColor::getStandardColorRef(ref & 0xFFFF);
  return static_cast<COLORREF>(ref & 0x00FFFFFFu);
}

// LF line ends as the plain edit control shows them: CR LF (CR dropped first).
std::string editorCRLF(const char* text) {
  // For example, "a\r\nb\nc" becomes "a\r\nb\r\nc": dropping each CR first keeps an existing CR LF
  // from turning into CR CR LF.
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r') continue;
    if (*p == '\n') out += '\r';
    out += *p;
  }
  return out;
}
} // namespace

bool UTextEditorView::isRichEditLoaded() { return gRichEdit != nullptr; }

void UTextEditorView::setRichEditAllowed(bool allowed) { gRichEditAllowed = allowed; }

bool UTextEditorView::attachNative() {
  UWindow* w = getWindow();
  HWND parent = w ? static_cast<HWND>(w->getNativeHandle()) : nullptr;
  if (!parent || native_) return native_ != nullptr;
  UPoint offset;
  getOffsetInWindow(offset);
  // The two styles differ only in the bits 0x00100080, which are set when lines do not wrap.
  const DWORD style = (options_ & kWordWrap) ? 0x50200104 : 0x50300184;
  const DWORD exStyle = (options_ & kBorder) ? WS_EX_CLIENTEDGE : 0;
  // One attempt is made, whether or not it succeeds. While rich editing is not allowed that
  // attempt is not used up, so allowing it later can still load the library.
  if (!gRichEditTried && gRichEditAllowed) {
    gRichEditTried = true;
    gRichEdit = LoadLibraryA("Riched20");
  }
  const bool rich = gRichEdit && gRichEditAllowed;
  HWND h =
      CreateWindowExA(exStyle, rich ? kRichEditClass : "EDIT", "", style, offset.h, offset.v,
                      getWidth(), getHeight(), parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!h) {
    showEditorCreationError();
    return false;
  }
  if (rich) {
    // The text mode can only be changed while the control is empty, so this comes before
    // loadFromValue.
    SendMessageA(h, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO, 0);
    SendMessageA(h, EM_SETUNDOLIMIT, 500, 0);
    SendMessageA(h, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
  } else {
    SendMessageA(h, EM_LIMITTEXT, 0, 0);
  }
  // The view is stored before the procedure is replaced, so editorProc finds it from its first
  // message on.
  SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  WNDPROC old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editorProc)));
  WNDPROC& saved = rich ? gRichEditorProc : gPlainEditorProc;
  if (!saved) saved = old;
  // native_ has to be set before the calls below: setFont and setBackgroundColor send nothing to
  // the control while it is null.
  native_ = h;
  setFont(font_);
  setBackgroundColor(backgroundColor_);
  loadFromValue();
  return true;
}

bool UTextEditorView::onAttached(UView* parent) {
  // The answer is whether the edit control exists, as on the Mac: only a control that could
  // not be made fails the attach (a window without its native window yet makes the control
  // when the view is attached again). The view's own attach handling runs either way; for a
  // view without subviews its answer is always false, so it is not the answer here.
  UWindow* w = getWindow();
  const bool made = !(w && w->getNativeHandle()) || attachNative();
  UView::onAttached(parent);
  return made;
}

void UTextEditorView::detachNative() {
  HWND h = editorHwnd(native_);
  if (h) {
    // Cuts the link first, so that the messages DestroyWindow sends no longer reach the view.
    SetWindowLongPtrA(h, GWLP_USERDATA, 0);
    DestroyWindow(h);
  }
  native_ = nullptr;
  if (nativeFont_) DeleteObject(static_cast<HGDIOBJ>(nativeFont_));
  nativeFont_ = nullptr;
}

bool UTextEditorView::onDetached(UView* parent) {
  // The text has to be saved now, since it is lost with the control in detachNative.
  if (native_ && (options_ & kSyncOnDetach)) storeToValue();
  detachNative();
  IViewServices& c = IViewServices::get();
  if (c.getCaptureView() == this) c.setCaptureView(nullptr);
  return UView::onDetached(parent);
}

void UTextEditorView::setText(const char* text) {
  HWND h = editorHwnd(native_);
  if (!h) return;
  if (isRichEditor(h)) {
    SetWindowTextA(h, text ? text : "");
  } else {
    SetWindowTextA(h, editorCRLF(text ? text : "").c_str());
  }
}

void UTextEditorView::getText(CmBuffer& out, bool stripCR) {
  HWND h = editorHwnd(native_);
  const std::string text = h ? editorControlText(h) : std::string();
  fillBuffer(out, text.data(), text.size(), stripCR);
}

int32 UTextEditorView::getTextLength() {
  HWND h = editorHwnd(native_);
  // Counts the CR characters too: "a\nb" put into the plain control by setText has length 4.
  return h ? static_cast<int32>(GetWindowTextLengthA(h)) : 0;
}

void UTextEditorView::setSelection(int32 start, int32 end) {
  if (HWND h = editorHwnd(native_))
    SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void UTextEditorView::getSelection(int32& start, int32& end) {
  start = end = 0;
  HWND h = editorHwnd(native_);
  if (!h) return;
  DWORD a = 0, b = 0;
  // The positions are taken through the pointers, because the message's return value packs them
  // into 16 bits each and cannot hold positions above 65535.
  SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  start = static_cast<int32>(a);
  end = static_cast<int32>(b);
}

bool UTextEditorView::getSelectedText(FString& out) {
  out = "";
  HWND h = editorHwnd(native_);
  if (!h) return false;
  int32 start = 0, end = 0;
  getSelection(start, end);
  if (end <= start) return false;
  if (isRichEditor(h)) {
    // EM_GETSELTEXT is not told the buffer size, so the buffer must hold the whole selection and
    // the closing zero.
    std::vector<char> bytes(static_cast<size_t>(end - start) + 1, 0);
    const LRESULT n = SendMessageA(h, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(bytes.data()));
    out = FString(bytes.data(), static_cast<int32>(n > 0 ? n : 0));
  } else {
    // The plain control has no message for the selected text, so it is cut from the whole text; an
    // end past that text answers false.
    const std::string text = editorControlText(h);
    if (static_cast<size_t>(end) > text.size()) return false;
    out = FString(text.data() + start, end - start);
  }
  return true;
}

// Works on the line that holds the end of the selection, from its first position to one before the
// start of the next line. On the last line the + 1 and the - 1 cancel out: a single line of 5
// characters gives next = 6 and selects 0 to 5.
void UTextEditorView::selectCurrentLine() {
  HWND h = editorHwnd(native_);
  if (!h) return;
  int32 start = 0, end = 0;
  getSelection(start, end);
  const LRESULT line = SendMessageA(h, EM_LINEFROMCHAR, static_cast<WPARAM>(end), 0);
  const LRESULT first = SendMessageA(h, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
  LRESULT next = SendMessageA(h, EM_LINEINDEX, static_cast<WPARAM>(line + 1), 0);
  // The last line runs to the end of the text.
  if (next < 0) next = GetWindowTextLengthA(h) + 1;
  setSelection(static_cast<int32>(first), static_cast<int32>(next - 1));
}

void UTextEditorView::setCaret(int32 position) {
  HWND h = editorHwnd(native_);
  if (!h) return;
  setSelection(position, position);
  SendMessageA(h, EM_SCROLLCARET, 0, 0);
}

int32 UTextEditorView::getCaretPosition() {
  int32 start = 0, end = 0;
  getSelection(start, end);
  return end;
}

void UTextEditorView::setFont(const UFont& font) {
  // Kept even without a control, so that attachNative can apply it later.
  font_ = font;
  HWND h = editorHwnd(native_);
  if (!h) return;
  if (void* made = font_.createNativeFont()) {
    SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    // The control no longer uses the old font: it goes now, the new one on detach.
    if (nativeFont_) DeleteObject(static_cast<HGDIOBJ>(nativeFont_));
    nativeFont_ = made;
  }
  if (isRichEditor(h)) {
    CHARFORMATA format{};
    format.cbSize = 60;
    // Only the colour is marked as valid, so SCF_ALL recolours the whole text and leaves face and
    // size as WM_SETFONT set them.
    format.dwMask = CFM_COLOR;
    format.crTextColor = editorColor(font_.getColor());
    SendMessageA(h, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
  }
}

void UTextEditorView::setBackgroundColor(const UColor& color) {
  backgroundColor_ = color;
  if (HWND h = editorHwnd(native_)) SendMessageA(h, EM_SETBKGNDCOLOR, 0, editorColor(color));
}

void UTextEditorView::performEditAction(EditAction action) {
  HWND h = editorHwnd(native_);
  if (!h) return;
  switch (action) {
    case kUndo: SendMessageA(h, EM_UNDO, 0, 0); break;
    case kRedo: SendMessageA(h, EM_REDO, 0, 0); break;
    case kCut: SendMessageA(h, WM_CUT, 0, 0); break;
    case kCopy: SendMessageA(h, WM_COPY, 0, 0); break;
    case kPaste: SendMessageA(h, WM_PASTE, 0, 0); break;
    // A range from 0 to -1 means the whole text; a start of -1 removes the selection.
    case kSelectAll: SendMessageA(h, EM_SETSEL, 0, -1); break;
    case kSelectNone: SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(-1), -1); break;
    case kNoAction: break;
  }
}

bool UTextEditorView::canSearchNative() {
  HWND h = editorHwnd(native_);
  return h && isRichEditor(h);
}

bool UTextEditorView::findNative(int32 from, int32& foundStart, int32& foundEnd) {
  HWND h = editorHwnd(native_);
  if (!h) return false;
  WPARAM flags = FR_DOWN;
  if (searchFlags_ & kMatchCase) flags |= FR_MATCHCASE;
  if (searchFlags_ & kWholeWord) flags |= FR_WHOLEWORD;
  FINDTEXTEXA find{};
  find.lpstrText = searchText_.text();
  find.chrg.cpMin = from;
  // -1 searches to the end of the text. On a miss foundStart and foundEnd keep their old values.
  find.chrg.cpMax = -1;
  if (SendMessageA(h, EM_FINDTEXTEX, flags, reinterpret_cast<LPARAM>(&find)) < 0) return false;
  foundStart = static_cast<int32>(find.chrgText.cpMin);
  foundEnd = static_cast<int32>(find.chrgText.cpMax);
  return true;
}

void UTextEditorView::showSelectionNative() {
  if (HWND h = editorHwnd(native_)) SendMessageA(h, EM_SCROLLCARET, 0, 0);
}

// Nothing after the caret: once more from the start, then the alert.
int32 UTextEditorView::nativeSearchRules() { return kSearchWrapsOnce | kSearchAlertsNotFound; }

// While the control exists, message 1002, and message 1003 with a tag from kFirstEditTag to
// kLastEditTag inclusive, are answered 1 here; everything else goes to UControl.
int32 UTextEditorView::handleMessage(FMessage& message) {
  if (native_) {
    const uint32 id = message.getId();
    if (id == 1003) {
      const int64 tag = message.getInt("Tag");
      if (tag >= kFirstEditTag && tag <= kLastEditTag) return 1;
    } else if (id == 1002) {
      return 1;
    }
  }
  return UControl::handleMessage(message);
}

void UTextEditorView::onFocusGained() {
  if (HWND h = editorHwnd(native_)) SetFocus(h);
  IViewServices::get().setCaptureView(this);
}

void UTextEditorView::onFocusLost() {
  if (options_ & kSyncOnFocus) storeToValue();
  // The keyboard goes to the parent window only if the control still has it; focus that has moved
  // to another window is left there.
  if (HWND h = editorHwnd(native_))
    if (GetFocus() == h) SetFocus(GetParent(h));
  IViewServices& c = IViewServices::get();
  if (c.getCaptureView() == this) c.setCaptureView(nullptr);
}

bool UTextEditorView::onMouseEnter(const UPoint&) {
  IViewServices::get().setCursor(UCursor::getStandard(2), this);
  return true;
}

bool UTextEditorView::onMouseMove(const UPoint&) { return true; }
bool UTextEditorView::onMouseLeave(const UPoint&) { return true; }

void UTextEditorView::onMoved() {
  if (HWND h = editorHwnd(native_)) {
    UPoint offset;
    // The control is a child of the window, not of the parent view, so its position is the view's
    // offset in the window.
    getOffsetInWindow(offset);
    MoveWindow(h, offset.h, offset.v, getWidth(), getHeight(), TRUE);
    UWindow* w = getWindow();
    if (w && (w->getStateFlags() & UWindow::kPainted)) {
      InvalidateRect(h, nullptr, TRUE);
      UpdateWindow(h);
    }
  }
  UView::onMoved();
}

void UTextEditorView::onResized(const URect& oldBounds) {
  if (native_ && !(oldBounds == getBounds())) {
    HWND h = editorHwnd(native_);
    UPoint offset;
    getOffsetInWindow(offset);
    MoveWindow(h, offset.h, offset.v, getWidth(), getHeight(), TRUE);
    UWindow* w = getWindow();
    if (w && (w->getStateFlags() & UWindow::kPainted)) UpdateWindow(h);
  }
  UView::onResized(oldBounds);
}
