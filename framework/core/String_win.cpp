/*
 * Converts string text between the Windows ANSI code page, UTF-16 and UTF-8, and folds the case of
 * single characters. The wide conversions take the stored bytes to be ANSI, while toUTF8 and
 * fromUTF8 rewrite them in place, so text left in UTF-8 must go back through fromUTF8 before
 * toWide reads it.
 */
#include "FString.h"
#include <cstring>
#include <vector>
#include <windows.h>

using FTypes::String;

bool String::fromWide(const char16_t* text, int32 count) {
  int32 n = count;
  if (text && n < 0) {
    n = 0;
    while (text[n]) ++n;
  }
  if (!text || n == 0) {
    resize(0);
    return true;
  }
  std::vector<wchar_t> wide(text, text + n);
  if (count < 0) wide.push_back(L'\0');
  // Allows two bytes per UTF-16 unit, with one more for the terminator: 3 units give 6 bytes and
  // an output limit of 7.
  const int32 bytes = 2 * n;
  if (!resize(bytes)) return false;
  std::memset(block(), 0, static_cast<size_t>(bytes) + 1);
  int r = WideCharToMultiByte(CP_ACP, 0, wide.data(), count < 0 ? -1 : n, block(), bytes + 1,
                              nullptr, nullptr);
  block()[bytes] = '\0';
  syncLength();
  return r != 0;
}

bool String::toWide(char16_t* buffer, int32 capacity) const {
  if (capacity < 0) capacity = length();
  if (!buffer) return false;
  if (capacity == 0) return length() == 0;
  std::vector<wchar_t> wide(static_cast<size_t>(capacity));
  // The -1 converts the terminator too, so capacity must count it: "abc" needs 4. With 3 the call
  // returns 0 and the caller's buffer stays untouched.
  int r = MultiByteToWideChar(CP_ACP, 0, text(), -1, wide.data(), capacity);
  if (r <= 0) return false;
  for (int i = 0; i < r; ++i) buffer[i] = static_cast<char16_t>(wide[size_t(i)]);
  return true;
}

// CoreFoundation strings exist only on the Mac.
bool String::fromCFString(CFStringRef, uint32) { return false; }
CFStringRef String::toCFString(uint32) const { return nullptr; }

// Goes through UTF-16, measuring before each conversion. Bytes invalid in the source encoding fail
// the whole call, and the callers assign only after success, so a failure leaves their string as
// it was.
static bool recode(const char* text, UINT from, UINT to, std::vector<char>& out) {
  int wideCount = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (wideCount <= 0) return false;
  std::vector<wchar_t> wide(static_cast<size_t>(wideCount));
  if (MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text, -1, wide.data(), wideCount) <= 0)
    return false;
  int bytes = WideCharToMultiByte(to, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return false;
  out.resize(static_cast<size_t>(bytes));
  return WideCharToMultiByte(to, 0, wide.data(), -1, out.data(), bytes, nullptr, nullptr) > 0;
}

bool String::toUTF8() {
  std::vector<char> out;
  if (!recode(text(), CP_ACP, CP_UTF8, out)) return false;
  assign(out.data(), -1);
  return true;
}

bool String::fromUTF8() {
  std::vector<char> out;
  if (!recode(text(), CP_UTF8, CP_ACP, out)) return false;
  assign(out.data(), -1);
  return true;
}

uint32 FString::defaultEncoding() { return CP_ACP; }

char CharToLower(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  if (static_cast<unsigned char>(c) < 0x80) return c;
  char one[2] = {c, 0};
  CharLowerBuffA(one, 1);
  return one[0];
}

char CharToUpper(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (static_cast<unsigned char>(c) < 0x80) return c;
  char one[2] = {c, 0};
  CharUpperBuffA(one, 1);
  return one[0];
}
