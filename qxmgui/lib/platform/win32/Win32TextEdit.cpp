/*
 * Puts a native edit control over a toolkit text field and shows toolkit option menus as native
 * popup menus. The edit control is subclassed: its procedure finds the object through the window's
 * user data and reports keys, focus loss and changes to the callback. Change notices take a
 * detour, since the control sends them to its parent and Win32Frame passes them back. For menus,
 * buildMenu and resolve must number entries in the same order, because popup gets nothing but a
 * number back from the system.
 */
#include "Win32TextEdit.h"

#include "../../CBitmap.h"
#include "../../CFontDesc.h"
#include "../../CFrame.h"
#include "../../controls/COptionMenu.h"
#include "GdiplusBitmap.h"
#include "Win32Support.h"

#include "qxmeffectx.h"

#include <cstdio>
#include <cstring>

namespace qxmgui {

// Fits the control to one line of text, centred vertically. Size 12 in a height of 20 shrinks top
// and bottom by (20 - 15) / 2 = 2.5, which leaves 15. Size 30 in a height of 20 keeps the
// rectangle and lowers the font size to 17.
CRect Win32TextEdit::fieldRect(CRect rect, CCoord fontSize, const CPoint& inset, CCoord* used) {
  rect.left += inset.x;
  rect.right -= inset.x;
  rect.top += inset.y;
  rect.bottom -= inset.y;
  CCoord s = fontSize;
  const CCoord h = rect.getHeight();
  if (s > h) {
    s = h - 3;
  } else if (h > s) {
    const CCoord shrink = (h - (s + 3)) / 2;
    rect.top += shrink;
    rect.bottom -= shrink;
  }
  if (used) *used = s;
  return rect;
}

// Creates the control with the callback's text, font and colours, selects the text and takes the
// focus. The own procedure is installed last, so the messages caused by this set-up go to the
// control's original procedure and not to the callback.
Win32TextEdit::Win32TextEdit(IPlatformTextEditCallback* callback, HWND parent)
    : IPlatformTextEdit(callback) {
  CFontDesc* fontDesc = callback->platformGetFont();
  const CHoriTxtAlign align = callback->platformGetHoriTxtAlign();
  const DWORD alignStyle = align == kLeftText    ? ES_LEFT
                           : align == kRightText ? ES_RIGHT
                                                 : ES_CENTER;
  CCoord s = 0;
  const CRect r = fieldRect(callback->platformGetSize(), fontDesc ? fontDesc->getSize() : 12,
                            callback->platformGetTextInset(), &s);
  text_ = callback->platformGetText() ? callback->platformGetText() : "";
  // Kept so that Escape can restore it.
  originalText_ = text_;
  const DWORD exStyle = getSystemMajorVersion() >= 6 ? WS_EX_COMPOSITED : 0;
  WinTextConverter wideText(text_.c_str());
  editWindow_ = CreateWindowExW(
      exStyle, L"EDIT", wideText.getWide(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | alignStyle,
      static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.getWidth()),
      static_cast<int>(r.getHeight()), parent, nullptr, getModuleInstance(), nullptr);
  LOGFONTW logFont;
  ZeroMemory(&logFont, sizeof(logFont));
  // A negative height asks for the size of the characters, a positive one for that of the whole
  // cell.
  logFont.lfHeight = -static_cast<LONG>(s);
  logFont.lfWeight = FW_NORMAL;
  logFont.lfPitchAndFamily = FF_SWISS | VARIABLE_PITCH;
  // A face name that does not fit the record is refused (the system's default face is
  // used), never cut to the name of another family.
  WinTextConverter face(fontDesc && fontDesc->getName() ? fontDesc->getName() : "");
  if (std::wcslen(face.getWide()) < LF_FACESIZE) std::wcscpy(logFont.lfFaceName, face.getWide());
  logFont.lfOutPrecision = OUT_STRING_PRECIS;
  logFont.lfClipPrecision = CLIP_STROKE_PRECIS;
  logFont.lfQuality = DEFAULT_QUALITY;
  logFont.lfCharSet = ANSI_CHARSET;
  font_ = CreateFontIndirectW(&logFont);
  const CColor back = callback->platformGetBackColor();
  backBrush_ = CreateSolidBrush(RGB(back.red, back.green, back.blue));
  if (!editWindow_) return;
  // The procedure installed below finds its object through this pointer, so it has to be stored
  // first.
  SetWindowLongPtrW(editWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SendMessageW(editWindow_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  SendMessageW(editWindow_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  SendMessageW(editWindow_, EM_SETSEL, 0, -1);
  SendMessageW(editWindow_, EM_LIMITTEXT, 255, 0);
  SetFocus(editWindow_);
  previousProcedure_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      editWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32TextEdit::procedure)));
}

// The original procedure returns before the window is destroyed, so the focus loss this causes no
// longer reaches the callback. The font is deleted only after the control that uses it is gone.
Win32TextEdit::~Win32TextEdit() {
  if (editWindow_) {
    if (previousProcedure_)
      SetWindowLongPtrW(editWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure_));
    SetWindowLongPtrW(editWindow_, GWLP_USERDATA, 0);
    DestroyWindow(editWindow_);
  }
  if (font_) DeleteObject(font_);
  if (backBrush_) DeleteObject(backBrush_);
}

bool Win32TextEdit::isTypeOf(const char* className) const {
  return isName(className, "Win32TextEdit") || IPlatformTextEdit::isTypeOf(className);
}

// Checks the procedure before reading the user data, because in a foreign control that value could
// be anything. Null means the window is not one of these edits.
Win32TextEdit* Win32TextEdit::fromWindow(HWND control) {
  if (!control) return nullptr;
  WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
  if (current != &Win32TextEdit::procedure) return nullptr;
  return reinterpret_cast<Win32TextEdit*>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

HBRUSH Win32TextEdit::colorControl(HDC dc) {
  const CColor fontColor = textEdit->platformGetFontColor();
  const CColor back = textEdit->platformGetBackColor();
  SetTextColor(dc, RGB(fontColor.red, fontColor.green, fontColor.blue));
  SetBkColor(dc, RGB(back.red, back.green, back.blue));
  // The system fills the background with this brush but does not take it over; the destructor
  // deletes it.
  return backBrush_;
}

// Does not set text_ itself. Changing the window text makes the control send EN_CHANGE, which
// comes back through the frame to textChanged. Null or unchanged text gives false.
bool Win32TextEdit::setText(const char* newText) {
  if (!editWindow_ || !newText || text_ == newText) return false;
  WinTextConverter wide(newText);
  return SetWindowTextW(editWindow_, wide.getWide()) != 0;
}

void Win32TextEdit::textChanged() {
  const int n = GetWindowTextLengthW(editWindow_);
  // One more unit than the text length, for the terminator that GetWindowTextW writes.
  std::vector<wchar_t> buffer(static_cast<size_t>(n > 0 ? n : 0) + 1, L'\0');
  const int got = GetWindowTextW(editWindow_, buffer.data(), n + 1);
  text_ = narrowFromWide(buffer.data(), static_cast<size_t>(got > 0 ? got : 0));
  textEdit->platformTextDidChange();
}

LRESULT CALLBACK Win32TextEdit::procedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32TextEdit* self = reinterpret_cast<Win32TextEdit*>(GetWindowLongPtrW(w, GWLP_USERDATA));
  if (!self) return DefWindowProcW(w, message, wParam, lParam);
  // Both are copied from the object up front, because a callback may end the edit and delete it;
  // the code after a callback then uses only these copies.
  IPlatformTextEditCallback* callback = self->textEdit;
  WNDPROC previous = self->previousProcedure_;
  switch (message) {
    // Without this a host that runs a dialog message loop would take Tab, Return and Escape for
    // itself.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (!callback) break;
      if (wParam == VK_RETURN) {
        // The flag is true only for Return; Escape and focus loss pass false.
        callback->platformLooseFocus(true);
        return 0;
      }
      if (wParam == VK_TAB) {
        // 2 is the code Win32Frame::translateKey gives for Tab, and the third field is 1 while
        // Shift is held. An unused Tab goes on to the control.
        QxmKeyCode key = {0, 2, static_cast<uint8_t>(GetKeyState(VK_SHIFT) < 0 ? 1 : 0), {0, 0}};
        if (callback->platformOnKeyDown(key)) return 0;
        break;
      }
      if (wParam == VK_ESCAPE) {
        // Escape cancels: the text goes back to what it was, so ending the edit commits nothing.
        self->text_ = self->originalText_;
        callback->platformLooseFocus(false);
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      if (!callback) break;
      callback->platformLooseFocus(false);
      return 0;
    // Arrives by way of Win32Frame::handle, which forwards the control's own notice.
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE) self->textChanged();
      return 0;
    default: break;
  }
  return CallWindowProcW(previous, w, message, wParam, lParam);
}

bool Win32OptionMenu::isTypeOf(const char* className) const {
  return isName(className, "Win32OptionMenu") || IPlatformOptionMenu::isTypeOf(className);
}

// The count of digits is one less than prefixNumbers: with 3, entry 7 titled "Saw" becomes "07
// Saw". Values outside 2 to 4 leave the title unnumbered.
std::string Win32OptionMenu::numberedTitle(int32_t prefixNumbers, int32_t number,
                                           const char* title) {
  static const char* const formats[] = {"%1d %s", "%02d %s", "%03d %s"};
  const char* t = title ? title : "";
  if (prefixNumbers < 2 || prefixNumbers > 4) return t;
  // The first pass only measures. The string gets one extra character for the terminator, which is
  // cut off again after the second pass.
  const int size = std::snprintf(nullptr, 0, formats[prefixNumbers - 2], number, t);
  std::string out(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
  std::snprintf(&out[0], out.size(), formats[prefixNumbers - 2], number, t);
  out.resize(out.size() - 1);
  return out;
}

// Numbers entries as their index plus the start of the menu's own block. The block is reserved
// before any submenu is built: a menu of 3 entries takes 0 to 2, and the 2 entries of its first
// submenu take 3 and 4. Separators use up a number too, which keeps number and index in step.
HMENU Win32OptionMenu::buildMenu(COptionMenu* menu, int32_t& base) {
  HMENU native = CreatePopupMenu();
  MENUINFO info;
  ZeroMemory(&info, sizeof(info));
  info.cbSize = sizeof(info);
  info.fMask = MIM_STYLE;
  info.dwStyle = MNS_CHECKORBMP;
  SetMenuInfo(native, &info);
  const int32_t count = menu->getNbEntries();
  const int32_t own = base;
  base += count;
  const int32_t perColumn = menu->getNbItemsPerColumn();
  const int32_t style = menu->getStyle();
  for (int32_t i = 1; i <= count; i++) {
    CMenuItem* item = menu->getEntry(i - 1);
    if (!item) continue;
    if (item->isSeparator()) {
      AppendMenuW(native, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const std::string title = numberedTitle(menu->getPrefixNumbers(), i, item->getTitle());
    WinTextConverter wide(title.c_str());
    UINT flags = MF_STRING;
    // Starts a new column after each full one: with 10 per column, at entries 11 and 21. Menus of
    // 160 entries or more get no breaks.
    if (count < 160 && perColumn > 0 && i > 1 && (i - 1) % perColumn == 0) flags |= MF_MENUBARBREAK;
    if (COptionMenu* sub = item->getSubmenu()) {
      HMENU subMenu = buildMenu(sub, base);
      // The submenu now belongs to this menu and is destroyed along with it.
      AppendMenuW(native, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(subMenu), wide.getWide());
      continue;
    }
    if (!item->isEnabled()) flags |= MF_GRAYED;
    if (item->isTitle()) flags |= MF_DISABLED;
    if ((style & COptionMenu::kMultipleCheckStyle) && item->isChecked()) flags |= MF_CHECKED;
    if ((style & COptionMenu::kCheckStyle) && i - 1 == menu->getCurrentIndex(false))
      flags |= MF_CHECKED;
    const UINT id = static_cast<UINT>(own + i - 1);
    AppendMenuW(native, flags, id, wide.getWide());
    CBitmap* icon = item->getIcon();
    IPlatformBitmap* platformIcon = icon ? icon->getPlatformBitmap() : nullptr;
    // The type test comes before the cast, since another kind of platform bitmap has no
    // makeHBitmap to call.
    if (platformIcon && platformIcon->isTypeOf("Win32BitmapBase")) {
      if (HBITMAP handle = static_cast<Win32BitmapBase*>(platformIcon)->makeHBitmap()) {
        MENUITEMINFOW itemInfo;
        ZeroMemory(&itemInfo, sizeof(itemInfo));
        itemInfo.cbSize = sizeof(itemInfo);
        itemInfo.fMask = MIIM_BITMAP;
        itemInfo.hbmpItem = handle;
        SetMenuItemInfoW(native, id, FALSE, &itemInfo);
        // Destroying a menu does not delete its item bitmaps, so they are collected for
        // releaseIcons.
        icons_.push_back(handle);
      }
    }
  }
  return native;
}

// Walks the blocks in the order buildMenu reserved them. For number 4 in a menu of 3 entries, base
// becomes 3, the first submenu of 2 raises it to 5, and 4 - (5 - 2) gives index 1 there. A result
// without a menu means no match.
PlatformOptionMenuResult Win32OptionMenu::resolve(COptionMenu* menu, int32_t id, int32_t& base) {
  const int32_t count = menu->getNbEntries();
  base += count;
  if (id < base) {
    PlatformOptionMenuResult hit;
    if (id >= base - count) {
      hit.menu = menu;
      hit.index = id - (base - count);
    } else {
      hit.index = 0;
    }
    return hit;
  }
  for (int32_t i = 0; i < count; i++) {
    CMenuItem* item = menu->getEntry(i);
    if (item && item->getSubmenu()) {
      PlatformOptionMenuResult hit = resolve(item->getSubmenu(), id, base);
      if (hit.menu) return hit;
    }
  }
  PlatformOptionMenuResult none;
  none.index = 0;
  return none;
}

void Win32OptionMenu::releaseIcons() {
  for (HBITMAP handle : icons_) DeleteObject(handle);
  icons_.clear();
}

PlatformOptionMenuResult Win32OptionMenu::popup(COptionMenu* optionMenu) {
  PlatformOptionMenuResult answer;
  answer.index = 0;
  if (!optionMenu) return answer;
  const CRect& r = optionMenu->getViewSize();
  CPoint origin(0, 0);
  optionMenu->localToFrame(origin);
  CCoord fx = 0, fy = 0;
  if (optionMenu->getFrame()) optionMenu->getFrame()->getPosition(fx, fy);
  CPoint at(r.left + origin.x + fx, r.top + origin.y + fy);
  // Outside the popup style the menu opens below the control, not over it.
  if (!(optionMenu->getStyle() & COptionMenu::kPopupStyle))
    at.y += static_cast<int32_t>(r.getHeight());
  int32_t base = 0;
  HMENU native = buildMenu(optionMenu, base);
  // Without a flag that returns the command, the choice is posted to the owner window as
  // WM_COMMAND. It is taken out of the queue here, before the frame's procedure can see it; if the
  // user cancels, none is found and the answer stays empty.
  if (TrackPopupMenu(native, 0, static_cast<int>(at.x), static_cast<int>(at.y), 0, ownerWindow_,
                     nullptr)) {
    MSG message;
    if (PeekMessageW(&message, ownerWindow_, WM_COMMAND, WM_COMMAND, PM_REMOVE) &&
        HIWORD(message.wParam) == 0) {
      int32_t resolveBase = 0;
      answer = resolve(optionMenu, LOWORD(message.wParam), resolveBase);
    }
  }
  releaseIcons();
  DestroyMenu(native);
  return answer;
}

} // namespace qxmgui
