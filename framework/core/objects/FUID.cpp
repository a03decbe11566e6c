#include "FUID.h"
#include "CmDebug.h"
#include "FUnknown.h"
#include <cstdio>
#include <cstring>

const FUID IID_FUnknown(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
const FUID IID_CmObject;

FUID::FUID(const TUID* bytes) {
  if (bytes) std::memcpy(bytes_, *bytes, 16);
}

FUID::FUID(const FUID& other) { std::memcpy(bytes_, other.bytes_, 16); }

FUID& FUID::operator=(const FUID& other) {
  std::memcpy(bytes_, other.bytes_, 16);
  return *this;
}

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

// The GUID fields are held in the machine's order (little-endian on every build here).
uint32 FUID::data1() const {
  return uint32(bytes_[0]) | (uint32(bytes_[1]) << 8) | (uint32(bytes_[2]) << 16) |
         (uint32(bytes_[3]) << 24);
}
uint16 FUID::data2() const { return uint16(bytes_[4] | (bytes_[5] << 8)); }
uint16 FUID::data3() const { return uint16(bytes_[6] | (bytes_[7] << 8)); }

void FUID::setFields(uint32 d1, uint16 d2, uint16 d3) {
  for (int i = 0; i < 4; ++i) bytes_[i] = uint8(d1 >> (8 * i));
  bytes_[4] = uint8(d2);
  bytes_[5] = uint8(d2 >> 8);
  bytes_[6] = uint8(d3);
  bytes_[7] = uint8(d3 >> 8);
}

namespace {
const char kHex[] = "0123456789ABCDEF";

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
    value = (value << 4) | uint32(v);
  }
  return true;
}

char* writeHexBytes(char* out, const uint8* bytes, int count) {
  for (int i = 0; i < count; ++i) {
    *out++ = kHex[bytes[i] >> 4];
    *out++ = kHex[bytes[i] & 15];
  }
  return out;
}
} // namespace

void FUID::toString(char* buffer) const {
  if (!buffer) return;
  std::snprintf(buffer, 17, "%08X%04X%04X", static_cast<unsigned>(data1()), unsigned(data2()),
                unsigned(data3()));
  char* end = writeHexBytes(buffer + 16, bytes_ + 8, 8);
  *end = '\0';
}

bool FUID::fromString(const char* text) {
  if (!text || std::strlen(text) != 32) return false;
  uint32 d1, d2, d3;
  uint8 tail[8];
  if (!readHex(text, 8, d1) || !readHex(text + 8, 4, d2) || !readHex(text + 12, 4, d3))
    return false;
  for (int i = 0; i < 8; ++i) {
    uint32 b;
    if (!readHex(text + 16 + 2 * i, 2, b)) return false;
    tail[i] = uint8(b);
  }
  setFields(d1, uint16(d2), uint16(d3));
  std::memcpy(bytes_ + 8, tail, 8);
  return true;
}

void FUID::toRegistryString(char* buffer) const {
  if (!buffer) return;
  std::snprintf(buffer, 21, "{%08X-%04X-%04X-", static_cast<unsigned>(data1()), unsigned(data2()),
                unsigned(data3()));
  char* p = writeHexBytes(buffer + 20, bytes_ + 8, 2);
  *p++ = '-';
  p = writeHexBytes(p, bytes_ + 10, 6);
  *p++ = '}';
  *p = '\0';
}

bool FUID::fromRegistryString(const char* text) {
  if (!text || std::strlen(text) != 38) return false;
  uint32 d1, d2, d3;
  uint8 tail[8];
  if (!readHex(text + 1, 8, d1) || !readHex(text + 10, 4, d2) || !readHex(text + 15, 4, d3))
    return false;
  for (int i = 0; i < 8; ++i) {
    uint32 b;
    const char* at = i < 2 ? text + 20 + 2 * i : text + 25 + 2 * (i - 2);
    if (!readHex(at, 2, b)) return false;
    tail[i] = uint8(b);
  }
  setFields(d1, uint16(d2), uint16(d3));
  std::memcpy(bytes_ + 8, tail, 8);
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
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8>(chars[i]);
  return v;
}
