/*
 * Stores an id as 16 raw bytes and converts it to and from text. Copies and comparisons work on
 * the bytes, while the text forms go through the four words, so parsing and printing do not depend
 * on the byte layout. Both parsers check the length first and assign only after every digit was
 * read, so a failed parse leaves the id as it was.
 */
#include "FUID.h"
#include "CmDebug.h"
#include "FUnknown.h"
#include <cstdio>
#include <cstring>

const FUID IID_FUnknown(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
const FUID IID_CmObject;

FUID::FUID(const TUID* bytes) {
  // A null pointer leaves the zero bytes set by the member's initializer.
  if (bytes) std::memcpy(bytes_, *bytes, 16);
}

FUID::FUID(const FUID& other) { std::memcpy(bytes_, other.bytes_, 16); }

FUID& FUID::operator=(const FUID& other) {
  std::memcpy(bytes_, other.bytes_, 16);
  return *this;
}

// Neither direction tests for null: the caller must supply 16 bytes.
void FUID::fromTUID(const TUID bytes) { std::memcpy(bytes_, bytes, 16); }
void FUID::toTUID(TUID bytes) const { std::memcpy(bytes, bytes_, 16); }

bool FUID::isValid() const {
  for (uint8 b : bytes_)
    if (b) return true;
  return false;
}

bool FUID::operator==(const FUID& other) const {
  return std::memcmp(bytes_, other.bytes_, 16) == 0;
}
bool FUID::equals(const TUID other) const { return other && std::memcmp(bytes_, other, 16) == 0; }

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads count hexadecimal digits; false on any other character.
bool readHex(const char* text, int count, uint32& value) {
  value = 0;
  for (int i = 0; i < count; ++i) {
    int v = hexValue(text[i]);
    if (v < 0) return false;
    // Each digit moves the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
    // Eight digits fill the 32 bits exactly.
    value = (value << 4) | uint32(v);
  }
  return true;
}
} // namespace

// The text forms spell the four words, so that they read the same on every build whatever
// the build's byte layout.
void FUID::toString(char* buffer) const {
  if (!buffer) return;
  // The size of 33 is four words of 8 digits and the terminator.
  std::snprintf(buffer, 33, "%08X%08X%08X%08X", static_cast<unsigned>(getLong1()),
                static_cast<unsigned>(getLong2()), static_cast<unsigned>(getLong3()),
                static_cast<unsigned>(getLong4()));
}

bool FUID::fromString(const char* text) {
  if (!text || std::strlen(text) != 32) return false;
  uint32 w[4];
  // Word i starts at character 8 * i, so the words are read from offsets 0, 8, 16 and 24.
  for (int i = 0; i < 4; ++i)
    if (!readHex(text + 8 * i, 8, w[i])) return false;
  *this = FUID(w[0], w[1], w[2], w[3]);
  return true;
}

void FUID::toRegistryString(char* buffer) const {
  if (!buffer) return;
  const uint32 w2 = getLong2(), w3 = getLong3();
  // Words 2 and 3 are split into halves, and the last group joins the low half of word 3 to word
  // 4: the words of IID_IMemoryAllocator give {306627A6-94D0-4879-828E-0215647EA9A3}.
  std::snprintf(buffer, 39, "{%08X-%04X-%04X-%04X-%04X%08X}", static_cast<unsigned>(getLong1()),
                static_cast<unsigned>(w2 >> 16), static_cast<unsigned>(w2 & 0xFFFF),
                static_cast<unsigned>(w3 >> 16), static_cast<unsigned>(w3 & 0xFFFF),
                static_cast<unsigned>(getLong4()));
}

bool FUID::fromRegistryString(const char* text) {
  if (!text || std::strlen(text) != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-' || text[37] != '}')
    return false;
  uint32 w1, w2High, w2Low, w3High, w3Low, w4;
  // The offsets step over the brace and the dashes at 9, 14, 19 and 24. No dash follows the low
  // half of word 3, so word 4 starts right after it, at 25 + 4 = 29.
  if (!readHex(text + 1, 8, w1) || !readHex(text + 10, 4, w2High) ||
      !readHex(text + 15, 4, w2Low) || !readHex(text + 20, 4, w3High) ||
      !readHex(text + 25, 4, w3Low) || !readHex(text + 29, 8, w4))
    return false;
  *this = FUID(w1, (w2High << 16) | w2Low, (w3High << 16) | w3Low, w4);
  return true;
}

void FUID::print(char* buffer, int32 form) const {
  const char* format;
  switch (form) {
    case 0: format = "INLINE_UID (0x%08X, 0x%08X, 0x%08X, 0x%08X)"; break;
    case 1: format = "DECLARE_UID (0x%08X, 0x%08X, 0x%08X, 0x%08X)"; break;
    case 2: format = "FUID (0x%08X, 0x%08X, 0x%08X, 0x%08X)"; break;
    default: format = "DECLARE_CLASS_IID (Interface, 0x%08X, 0x%08X, 0x%08X, 0x%08X)"; break;
  }
  char own[128];
  char* out = buffer ? buffer : own;
  // Callers' buffers are at least 128 bytes, which every form fits.
  std::snprintf(out, 128, format, static_cast<unsigned>(getLong1()),
                static_cast<unsigned>(getLong2()), static_cast<unsigned>(getLong3()),
                static_cast<unsigned>(getLong4()));
  if (!buffer) {
    CmDebugOutput(own);
    CmDebugOutput("\n");
  }
}

uint32 MakeFourCC(const char* chars) {
  if (!chars) return 0;
  uint32 v = 0;
  // The cast keeps a character above 127 from spreading its sign into the higher bytes. "RIFF"
  // gives 0x52494646. Four bytes are read whatever they hold, so the caller must supply that many.
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8>(chars[i]);
  return v;
}
