#include "CFInternal.h"
#include <cstdio>

// A random (version 4) UUID from the system's random source; null when it cannot be read.
CFUUIDRef CFUUIDCreate(CFAllocatorRef) {
  UInt8 b[16];
  FILE* f = std::fopen("/dev/urandom", "rb");
  if (!f) return nullptr;
  size_t got = std::fread(b, 1, sizeof(b), f);
  std::fclose(f);
  if (got != sizeof(b)) return nullptr;
  b[6] = static_cast<UInt8>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<UInt8>((b[8] & 0x3F) | 0x80);
  auto* u = new QxmCFUUID;
  u->bytes = CFUUIDBytes{b[0], b[1], b[2],  b[3],  b[4],  b[5],  b[6],  b[7],
                         b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]};
  return u;
}

CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid) { return uuid ? uuid->bytes : CFUUIDBytes{}; }
