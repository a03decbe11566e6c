/*
 * Fills a buffer from the system's random generator; a zero count succeeds, a negative one or
 * missing buffer fails.
 */
#include "FSystemRandom.h"
#include <windows.h>
#include <bcrypt.h>

bool FillSystemRandom(void* bytes, int32 count) {
  if (count < 0 || (!bytes && count > 0)) return false;
  if (count == 0) return true;
  return BCryptGenRandom(nullptr, static_cast<PUCHAR>(bytes), static_cast<ULONG>(count),
                         BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}
