/*
 * Writes and reads the clipboard as CF_TEXT; the system keeps the data, so the Offer holds
 * nothing.
 */
#include "SystemClipboard.h"
#include <cstring>
#include <windows.h>

struct controltest::SystemClipboard::Offer {};

controltest::SystemClipboard::SystemClipboard() = default;
controltest::SystemClipboard::~SystemClipboard() = default;

void controltest::SystemClipboard::put(const std::string& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  // Counts the terminating null that CF_TEXT needs: "abc" takes 4 bytes.
  const size_t n = text.size() + 1;
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, n);
  std::memcpy(GlobalLock(g), text.c_str(), n);
  GlobalUnlock(g);
  // From here the system owns the memory, so it is not freed here.
  SetClipboardData(CF_TEXT, g);
  CloseClipboard();
}

// Gives an empty string when the clipboard cannot be opened or holds no text.
std::string controltest::SystemClipboard::read() {
  std::string out;
  if (!OpenClipboard(nullptr)) return out;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) out = p;
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

bool controltest::SystemClipboard::offersTextOutsideTheEncoding() { return false; }
