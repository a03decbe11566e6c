#include "TestModuleIds.h"

// The Mac layout: each word most significant byte first, in order.
void testmodule::makeId(const Words& w, TUID out) {
  const uint32 words[4] = {w.w1, w.w2, w.w3, w.w4};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 4; ++i) out[4 * k + i] = static_cast<uint8>(words[k] >> (24 - 8 * i));
}
