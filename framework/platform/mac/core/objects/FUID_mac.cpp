/*
 * Keeps a 16-byte identifier, converts it from and to four 32-bit words, and fills it from a fresh
 * Core Foundation UUID.
 */
#include "FUID.h"
#include <CoreFoundation/CoreFoundation.h>
#include <cstring>

// A const at namespace scope has internal linkage by default; extern lets other translation units
// link to it.
extern const tresult kNoInterface = -1;

// Mac layout: each word most significant byte first, in the order given.
FUID::FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
  const uint32 words[4] = {l1, l2, l3, l4};
  // The shifts run 24, 16, 8, 0, so l1 = 0x01020304 is stored as 01 02 03 04.
  for (int w = 0; w < 4; ++w)
    for (int i = 0; i < 4; ++i) bytes_[4 * w + i] = uint8(words[w] >> (24 - 8 * i));
}

static uint32 bigEndianAt(const uint8* p) {
  return (uint32(p[0]) << 24) | (uint32(p[1]) << 16) | (uint32(p[2]) << 8) | uint32(p[3]);
}

uint32 FUID::getLong1() const { return bigEndianAt(bytes_); }
uint32 FUID::getLong2() const { return bigEndianAt(bytes_ + 4); }
uint32 FUID::getLong3() const { return bigEndianAt(bytes_ + 8); }
uint32 FUID::getLong4() const { return bigEndianAt(bytes_ + 12); }

bool FUID::generate() {
  CFUUIDRef uuid = CFUUIDCreate(kCFAllocatorDefault);
  // On failure bytes_ keeps its former content.
  if (!uuid) return false;
  CFUUIDBytes b = CFUUIDGetUUIDBytes(uuid);
  std::memcpy(bytes_, &b, 16);
  CFRelease(uuid);
  return true;
}
