/*
 * Fills the caller's buffer with system random bytes in pieces; if one piece fails, the result is
 * false although earlier pieces are already written.
 */
#include "FSystemRandom.h"
#include <sys/random.h>
#include <unistd.h>

bool FillSystemRandom(void* bytes, int32 count) {
  if (count < 0 || (!bytes && count > 0)) return false;
  // getentropy delivers at most 256 bytes per call.
  auto* out = static_cast<unsigned char*>(bytes);
  while (count > 0) {
    const int32 piece = count > 256 ? 256 : count;
    if (getentropy(out, static_cast<size_t>(piece)) != 0) return false;
    out += piece;
    count -= piece;
  }
  return true;
}
