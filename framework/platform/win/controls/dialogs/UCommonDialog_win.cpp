/*
 * Asks the user for one line of text in a modal dialog that needs no resource script.
 * PromptTemplate builds the dialog and its four controls in memory, and showNativePrompt runs it
 * with promptProc. A PromptData on the caller's stack carries the strings in and the edited text
 * out, reaching the procedure through the creation parameter and then the dialog's user data. The
 * text is copied back while the dialog closes, before its controls are gone.
 */
#include "UCommonDialog_win.h"
#include "UTranslator.h"
#include <cstring>
#include <cwchar>
#include <vector>

namespace {
UTranslatableString kPromptOk = {"OK", 0};
UTranslatableString kPromptCancel = {"Cancel", 0};

constexpr WORD kPromptLabelId = 100, kPromptFieldId = 101;
// The caller's buffer must hold this many bytes: up to 255 characters and the terminator are
// written to it.
constexpr int32 kPromptTextSize = 256;

// Holds borrowed pointers only; they must stay valid until the modal call returns.
struct PromptData {
  const char* title;
  const char* label;
  char* text;
};

// A dialog template in memory: the header, then each item DWORD-aligned, all in words.
class PromptTemplate {
public:
  PromptTemplate() {
    // WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | DS_NOIDLEMSG |
    // DS_MODALFRAME | DS_3DLOOK | DS_ABSALIGN; WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE |
    // WS_EX_DLGMODALFRAME.
    putLong(0x94C80185);
    putLong(0x10101);
    // Must equal the number of addItem calls below, because Windows reads that many items from the
    // memory.
    words_.push_back(4); // items
    putRect(0, 0, 150, 68);
    words_.push_back(0); // no menu
    words_.push_back(0); // the dialog class
    words_.push_back(0); // no title
    // Static: child, visible, group, SS_EDITCONTROL, SS_NOPREFIX.
    addItem(kPromptLabelId, 0x0082, 5, 5, 140, 24, 0x50022080, WS_EX_NOPARENTNOTIFY);
    // Edit: child, visible, border, tab stop, ES_AUTOHSCROLL.
    addItem(kPromptFieldId, 0x0081, 5, 34, 140, 12, 0x50810080,
            WS_EX_NOPARENTNOTIFY | WS_EX_CLIENTEDGE);
    // Buttons: child, visible, group, tab stop.
    addItem(IDOK, 0x0080, 64, 51, 38, 12, 0x50030000, WS_EX_NOPARENTNOTIFY);
    addItem(IDCANCEL, 0x0080, 107, 51, 38, 12, 0x50030000, WS_EX_NOPARENTNOTIFY);
  }
  // Points into the vector, so it is good only while this object lives.
  LPCDLGTEMPLATEA get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(words_.data()); }

private:
  void putLong(DWORD v) {
    // Low word first, the order in which a little-endian DWORD lies in memory.
    words_.push_back(LOWORD(v));
    words_.push_back(HIWORD(v));
  }
  void putRect(short x, short y, short cx, short cy) {
    for (short v : {x, y, cx, cy}) words_.push_back(static_cast<WORD>(v));
  }
  void addItem(WORD id, WORD atom, short x, short y, short cx, short cy, DWORD style, DWORD ex) {
    // Pads to an even word count, which is a DWORD boundary. The header takes 12 words, so the
    // first item needs no padding; an item takes 13, so the second starts at word 26 instead of
    // 25.
    if (words_.size() % 2) words_.push_back(0);
    putLong(style);
    putLong(ex);
    putRect(x, y, cx, cy);
    words_.push_back(id);
    words_.push_back(0xFFFF); // a predefined class by its atom
    words_.push_back(atom);
    words_.push_back(0); // empty text
    words_.push_back(0); // no creation data
  }
  std::vector<WORD> words_;
};

// Runs however the dialog was closed, so the buffer receives the field's text after Cancel too,
// and only the result of showNativePrompt tells the two apart.
void keepPromptText(HWND dialog) {
  auto* data = reinterpret_cast<PromptData*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  if (data && data->text) GetDlgItemTextA(dialog, kPromptFieldId, data->text, kPromptTextSize);
}

INT_PTR CALLBACK promptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* data = reinterpret_cast<PromptData*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      HWND owner = GetWindow(dialog, GW_OWNER);
      // Without an owner the dialog keeps the template's place and the default font.
      if (owner) {
        const WPARAM font = static_cast<WPARAM>(SendMessageA(owner, WM_GETFONT, 0, 0));
        SendMessageA(dialog, WM_SETFONT, font, FALSE);
        // The dialog does not pass its font on to its controls, so each one is given it.
        for (int id : {int(kPromptLabelId), int(kPromptFieldId), IDOK, IDCANCEL})
          SendDlgItemMessageA(dialog, id, WM_SETFONT, font, FALSE);
        RECT r;
        if (GetWindowRect(owner, &r))
          SetWindowPos(dialog, nullptr, r.left + 20, r.top + 40, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      SetWindowTextA(dialog, data->title ? data->title : "");
      SetDlgItemTextA(dialog, kPromptLabelId, data->label ? data->label : "");
      SetDlgItemTextA(dialog, kPromptFieldId, data->text);
      SetDlgItemTextA(dialog, IDOK, UTranslatableString::get(kPromptOk));
      SetDlgItemTextA(dialog, IDCANCEL, UTranslatableString::get(kPromptCancel));
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        // The button's id becomes the result of the modal call. The text is fetched later, at
        // WM_DESTROY, when the child controls still exist.
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      keepPromptText(dialog);
      return TRUE;
    case WM_DESTROY: keepPromptText(dialog); return FALSE;
    default: return FALSE;
  }
}
} // namespace

bool showNativePrompt(HWND owner, const char* title, const char* label, char* text) {
  if (!text) return false;
  PromptData data = {title, label, text};
  const PromptTemplate dialog;
  // A dialog that could not be created gives 0 or -1, neither of which is IDOK, so failure reads
  // as a cancel.
  return DialogBoxIndirectParamA(GetModuleHandleA(nullptr), dialog.get(), owner, promptProc,
                                 reinterpret_cast<LPARAM>(&data)) == IDOK;
}
