/*
 * Builds, reads and generates 16-byte identifiers whose bytes lie in memory as a Windows GUID
 * does. The getLong methods undo the constructor's byte order, so the four words come back as they
 * were given.
 */
#include "FUID.h"
#include <cstring>
#include <objbase.h>

extern const tresult kNoInterface = static_cast<tresult>(0x80004002u);

// Windows layout: word 1 and the two halves of word 2 little-endian (as COM GUIDs),
// words 3 and 4 most significant byte first.
FUID::FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
  for (int i = 0; i < 4; ++i) bytes_[i] = uint8(l1 >> (8 * i));
  // With l2 = 0x04050607, bytes 4 to 7 become 05 04 07 06.
  bytes_[4] = uint8(l2 >> 16);
  bytes_[5] = uint8(l2 >> 24);
  bytes_[6] = uint8(l2);
  bytes_[7] = uint8(l2 >> 8);
  for (int i = 0; i < 4; ++i) {
    bytes_[8 + i] = uint8(l3 >> (24 - 8 * i));
    bytes_[12 + i] = uint8(l4 >> (24 - 8 * i));
  }
}

static uint32 bigEndianAt(const uint8* p) {
  return (uint32(p[0]) << 24) | (uint32(p[1]) << 16) | (uint32(p[2]) << 8) | uint32(p[3]);
}

uint32 FUID::getLong1() const {
  return uint32(bytes_[0]) | (uint32(bytes_[1]) << 8) | (uint32(bytes_[2]) << 16) |
         (uint32(bytes_[3]) << 24);
}
uint32 FUID::getLong2() const {
  uint32 high = uint32(bytes_[4]) | (uint32(bytes_[5]) << 8);
  uint32 low = uint32(bytes_[6]) | (uint32(bytes_[7]) << 8);
  return (high << 16) | low;
}
uint32 FUID::getLong3() const { return bigEndianAt(bytes_ + 8); }
uint32 FUID::getLong4() const { return bigEndianAt(bytes_ + 12); }

bool FUID::generate() {
  GUID guid;
  if (CoCreateGuid(&guid) != S_OK) return false;
  // A plain copy is enough because bytes_ already has a GUID's memory layout.
  std::memcpy(bytes_, &guid, 16);
  return true;
}
