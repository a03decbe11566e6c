// Windows bodies of the clipboard: CF_TEXT, the registered "Rich Text Format" and
// CF_BITMAP on the Windows clipboard.
#include "CmString.h"
#include "UClipboard.h"
#include "IViewServices.h"
#include <cstring>
#include <new>
#include <windows.h>

namespace {
UINT formatOf(int32 kind) {
  switch (kind) {
    case UClipboard::kPlainText: return CF_TEXT;
    case UClipboard::kRichText: return RegisterClipboardFormatA("Rich Text Format");
    case UClipboard::kPicture: return CF_BITMAP;
    default: return 0;
  }
}

// A movable shared block of the text and a terminating zero, or null.
HGLOBAL textBlock(const char* text, size_t length) {
  HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, length + 1);
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  if (length) std::memcpy(p, text, length);
  static_cast<char*>(p)[length] = 0;
  GlobalUnlock(block);
  return block;
}

// The main frame window; without one (a program that runs no controller) a message-only
// window of the clipboard's own, since emptying the clipboard without an owner would make
// the following SetClipboardData fail.
HWND owner() {
  if (HWND frame = static_cast<HWND>(IViewServices::get().getFrameWindow())) return frame;
  static HWND own = nullptr;
  if (!own) {
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "QxmClipboardOwner";
    RegisterClassA(&c);
    own = CreateWindowExA(0, c.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, c.hInstance,
                          nullptr);
  }
  return own;
}
} // namespace

void UClipboard::clearSystem() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

void UClipboard::putSystemText(const char* text, int32 length) {
  if (length < 0) return;
  HGLOBAL block = textBlock(text, static_cast<size_t>(length));
  if (!block) return;
  if (!OpenClipboard(owner())) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  // The clipboard owns the block once it takes it.
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

bool UClipboard::putText(const CmObject* object, int32 kind) {
  if (!object) return false;
  if (kind == kPlainText || kind == kRichText) {
    if (!object->isTypeOf("CmString")) return false;
  } else if (kind == kPicture) {
    return false; // pictures are not written (a bitmap object is needed and still refused)
  } else {
    return false;
  }
  const auto& text = *static_cast<const CmString*>(object);
  const UINT format = formatOf(kind);
  if (!format || !OpenClipboard(nullptr)) return false;
  HGLOBAL block = textBlock(text.text(), static_cast<size_t>(text.length()));
  if (!block) {
    CloseClipboard();
    return false;
  }
  const bool ok = SetClipboardData(format, block) != nullptr;
  if (!ok) GlobalFree(block);
  CloseClipboard();
  return ok;
}

bool UClipboard::hasFormat(int32 kind) {
  UINT format = formatOf(kind);
  if (!format) return false;
  return GetPriorityClipboardFormat(&format, 1) > 0;
}

CmString* UClipboard::getText(int32 kind) {
  if (kind != kPlainText && kind != kRichText) return nullptr;
  const UINT format = formatOf(kind);
  if (!format || !OpenClipboard(nullptr)) return nullptr;
  CmString* out = nullptr;
  if (HANDLE data = GetClipboardData(format)) {
    // The text ends at its zero or at the block's end, whichever comes first: a block
    // written without a terminator is never read past.
    const SIZE_T size = GlobalSize(data);
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      size_t length = 0;
      while (length < size && p[length]) ++length;
      if (length <= 0x7FFFFFF0) {
        out = new (std::nothrow) CmString(p, static_cast<int32>(length));
        if (out && out->length() != static_cast<int32>(length)) {
          out->dropReference(); // no memory for the whole text: none rather than a part
          out = nullptr;
        }
      }
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return out;
}
