// Outside bytes as text of every encoding the Core Foundation stand-in converts: the first
// byte picks the encoding, the rest is the text. A text is made or refused, within bounded
// time and memory, and a text made converts back to its encoding (or refuses to).
#include <CoreFoundation/CoreFoundation.h>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const CFStringEncoding encodings[] = {
      kCFStringEncodingMacRoman, kCFStringEncodingWindowsLatin1,
      kCFStringEncodingASCII,    kCFStringEncodingUnicode,
      kCFStringEncodingUTF8,     kCFStringEncodingShiftJIS_X0213_00};
  const CFStringEncoding encoding = encodings[data[0] % (sizeof encodings / sizeof encodings[0])];
  CFStringRef text = CFStringCreateWithBytes(kCFAllocatorDefault, data + 1,
                                             static_cast<CFIndex>(size - 1), encoding, false);
  if (!text) return 0;
  const CFIndex length = CFStringGetLength(text);
  const CFIndex room = CFStringGetMaximumSizeForEncoding(length, encoding);
  if (room >= 0 && room < (1 << 24)) {
    std::vector<UInt8> back(static_cast<size_t>(room) + 1);
    CFIndex used = 0;
    CFStringGetBytes(text, CFRange{0, length}, encoding, 0, false, back.data(), room, &used);
    std::vector<char> c(static_cast<size_t>(room) + 1);
    CFStringGetCString(text, c.data(), static_cast<CFIndex>(c.size()), encoding);
  }
  CFRelease(text);
  return 0;
}
