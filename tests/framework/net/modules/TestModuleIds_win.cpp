#include "TestModuleIds.h"

// The Windows layout: the first word least significant byte first, the second as two
// 16-bit halves each least significant byte first, the last two most significant first.
void testmodule::makeId(const Words& w, TUID out) {
  out[0] = static_cast<uint8>(w.w1);
  out[1] = static_cast<uint8>(w.w1 >> 8);
  out[2] = static_cast<uint8>(w.w1 >> 16);
  out[3] = static_cast<uint8>(w.w1 >> 24);
  out[4] = static_cast<uint8>(w.w2 >> 16);
  out[5] = static_cast<uint8>(w.w2 >> 24);
  out[6] = static_cast<uint8>(w.w2);
  out[7] = static_cast<uint8>(w.w2 >> 8);
  const uint32 rest[2] = {w.w3, w.w4};
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 4; ++i) out[8 + 4 * k + i] = static_cast<uint8>(rest[k] >> (24 - 8 * i));
}
