// Mac step of the document text: the framework's default encoding (MacRoman, or Shift-JIS
// while the language is Japanese).
#include "QXMDocumentText.h"
#include <CoreFoundation/CoreFoundation.h>
#include <vector>

namespace documenttext {

// Builds UTF-16 bytes, makes a CFString of them and has it converted twice, first to measure and
// then to write. Text already in out is kept, and stays as it was if no string can be made.
void AppendNarrow(const std::u32string& characters, std::string& out) {
  std::vector<UInt8> units;
  units.reserve(2 * characters.size());
  // Low byte first, the native order of Intel and ARM Macs; no byte order mark is written.
  auto put = [&units](char32_t unit) {
    units.push_back(static_cast<UInt8>(unit & 0xFF));
    units.push_back(static_cast<UInt8>(unit >> 8));
  };
  for (char32_t c : characters) {
    // Characters past 0xFFFF need a surrogate pair: 0x1F600 becomes D83D DE00.
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  if (units.empty()) return;
  CFStringRef text =
      CFStringCreateWithBytes(kCFAllocatorDefault, units.data(), static_cast<CFIndex>(units.size()),
                              kCFStringEncodingUnicode, false);
  if (!text) return;
  const CFIndex length = CFStringGetLength(text);
  const CFStringEncoding encoding = FString::defaultEncoding();
  CFIndex used = 0;
  // With no buffer this call only reports the bytes needed.
  CFStringGetBytes(text, CFRangeMake(0, length), encoding, '?', false, nullptr, 0, &used);
  const size_t start = out.size();
  out.resize(start + static_cast<size_t>(used));
  CFIndex written = 0;
  CFStringGetBytes(text, CFRangeMake(0, length), encoding, '?', false,
                   reinterpret_cast<UInt8*>(&out[start]), used, &written);
  out.resize(start + static_cast<size_t>(written));
  // The Create call made this function the string's owner.
  CFRelease(text);
}

} // namespace documenttext
