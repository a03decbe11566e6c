/*
 * Converts text between the system's ANSI code page, UTF-16 and UTF-8, and changes the case of
 * single characters. ANSI and UTF-8 are not converted directly: recode goes through UTF-16. toUTF8
 * and fromUTF8 replace the string only after recode has succeeded, so a failure leaves it
 * unchanged.
 */
#include "FString.h"
#include "StringWide.h"
#include <cstring>
#include <vector>
#include <windows.h>

using FTypes::String;

namespace stringwide {

const bool kWritesTerminator = true;

// Code page CP_ACP with no default character: what the system cannot map it replaces.
bool narrow(const char16_t* units, int32 count, String& out) {
  // wchar_t is 16 bits wide here but a type distinct from char16_t, so the units are copied, not
  // cast.
  std::vector<wchar_t> wide(units, units + count);
  // The block of out must already have room for two bytes per unit.
  return WideCharToMultiByte(CP_ACP, 0, wide.data(), count, out.block(), 2 * count, nullptr,
                             nullptr) != 0;
}

bool widen(const String& text, std::u16string& units) {
  // The call without a buffer only counts units. A count of 0 is a failure for non-empty text, but
  // empty text simply yields no units.
  const int need = MultiByteToWideChar(CP_ACP, 0, text.text(), text.length(), nullptr, 0);
  if (need < 0 || (need == 0 && text.length() > 0)) return false;
  std::vector<wchar_t> wide(static_cast<size_t>(need) + 1);
  if (need > 0 &&
      MultiByteToWideChar(CP_ACP, 0, text.text(), text.length(), wide.data(), need) != need)
    return false;
  units.assign(wide.begin(), wide.begin() + need);
  return true;
}

} // namespace stringwide

// CoreFoundation strings exist only on the Mac.
bool String::fromCFString(CFStringRef, uint32) { return false; }
CFStringRef String::toCFString(uint32) const { return nullptr; }

static bool recode(const char* text, UINT from, UINT to, std::vector<char>& out) {
  // Length -1 includes the terminating zero, so out ends with one as well. Invalid input bytes
  // make the call fail instead of being replaced. In code page 1252 the byte E9 gives 2 wide units
  // and then 3 UTF-8 bytes, terminator included.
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
  // ASCII letters are handled by arithmetic, 'A' 65 to 'a' 97; only bytes from 0x80 up need the
  // system's case tables.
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
