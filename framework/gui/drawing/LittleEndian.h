// Reading and writing the little-endian fields of bitmap, icon and cursor files, whatever
// the byte order of the machine.
#pragma once
#include "CmTypes.h"

namespace littleendian {
inline uint16 get16(const uint8* p) { return static_cast<uint16>(p[0] | p[1] << 8); }
inline uint32 get32(const uint8* p) {
  return static_cast<uint32>(p[0]) | static_cast<uint32>(p[1]) << 8 |
         static_cast<uint32>(p[2]) << 16 | static_cast<uint32>(p[3]) << 24;
}
inline void put16(uint8* p, uint32 v) {
  p[0] = static_cast<uint8>(v);
  p[1] = static_cast<uint8>(v >> 8);
}
inline void put32(uint8* p, uint32 v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}
} // namespace littleendian
