#include "FString.h"
#include "StringWide.h"
#include "FSystemLanguage.h"
#include <CoreFoundation/CoreFoundation.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

using FTypes::String;

namespace {
// What "default" (65535) means for the string base.
uint32 baseEncoding(uint32 encoding) {
  return encoding == FString::kDefaultEncoding ? kCFStringEncodingASCII : encoding;
}
} // namespace

namespace stringwide {

const bool kWritesTerminator = false;

// Through a CFString of the UTF-16 bytes (machine order), taken in ASCII: other characters
// fail the conversion.
bool narrow(const char16_t* units, int32 count, String& out) {
  std::vector<UInt8> bytes(static_cast<size_t>(2 * count));
  for (int32 i = 0; i < count; ++i) {
    bytes[size_t(2 * i)] = static_cast<UInt8>(units[i] & 0xFF);
    bytes[size_t(2 * i + 1)] = static_cast<UInt8>(units[i] >> 8);
  }
  CFStringRef cf = CFStringCreateWithBytes(kCFAllocatorDefault, bytes.data(), 2 * count,
                                           kCFStringEncodingUnicode, false);
  if (!cf) return false;
  bool ok = out.fromCFString(cf, kCFStringEncodingASCII);
  CFRelease(cf);
  return ok;
}

// Through a CFString of the text in ASCII; what that cannot hold fails the conversion.
bool widen(const String& text, std::u16string& units) {
  CFStringRef cf = text.toCFString(kCFStringEncodingASCII);
  if (!cf) return false;
  const CFIndex length = CFStringGetLength(cf);
  std::vector<UInt8> bytes(static_cast<size_t>(2 * length));
  CFIndex used = 0;
  const CFIndex converted = CFStringGetBytes(cf, CFRangeMake(0, length), kCFStringEncodingUnicode,
                                             ' ', false, bytes.data(), 2 * length, &used);
  CFRelease(cf);
  if (converted != length) return false;
  units.clear();
  for (CFIndex i = 0; i + 1 < used; i += 2)
    units.push_back(static_cast<char16_t>(bytes[size_t(i)] | (bytes[size_t(i + 1)] << 8)));
  return true;
}

} // namespace stringwide

bool String::fromCFString(CFStringRef string, uint32 encoding) {
  if (!string) return false;
  // Twice the length plus one, or more where the encoding needs it (UTF-8 takes up to three
  // bytes for one unit), so that no text is refused for want of room.
  const CFIndex length = CFStringGetLength(string);
  CFIndex room = CFStringGetMaximumSizeForEncoding(length, baseEncoding(encoding));
  if (room < 2 * length + 1) room = 2 * length + 1;
  if (room > 0x7FFFFFF0) return false;
  const int32 size = static_cast<int32>(room);
  if (!reserve(size, false)) return false;
  bool ok = CFStringGetCString(string, block(), size + 1, baseEncoding(encoding));
  if (ok) syncLength();
  return ok;
}

CFStringRef String::toCFString(uint32 encoding) const {
  return CFStringCreateWithCString(kCFAllocatorDefault, text(), baseEncoding(encoding));
}

bool String::toUTF8() {
  CFStringRef cf = toCFString(FString::kDefaultEncoding);
  if (!cf) return false;
  const CFIndex size =
      CFStringGetMaximumSizeForEncoding(CFStringGetLength(cf), kCFStringEncodingUTF8) + 1;
  char* out = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  bool ok = out && CFStringGetCString(cf, out, size, kCFStringEncodingUTF8);
  if (ok) assign(out, -1);
  std::free(out);
  CFRelease(cf);
  return ok;
}

bool String::fromUTF8() {
  CFStringRef cf = CFStringCreateWithCString(kCFAllocatorDefault, text(), kCFStringEncodingUTF8);
  if (!cf) return false;
  FString converted;
  bool ok = converted.fromCFString(cf, FString::kDefaultEncoding);
  if (ok) assign(converted, -1);
  CFRelease(cf);
  return ok;
}

uint32 FString::defaultEncoding() {
  return FSystemLanguage::currentIndexOfGlobal() == 3 ? kCFStringEncodingShiftJIS_X0213_00
                                                      : kCFStringEncodingMacRoman;
}

char CharToLower(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

char CharToUpper(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
