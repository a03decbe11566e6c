// The process's one date cache for the system's date and time readers.
#pragma once
#include <Carbon/DateTimeUtils.h>
#include <mutex>

// Filled at the first parse; a fill that fails gives null, and the next parse tries again.
inline DateCacheRecord* SharedDateCache() {
  static std::mutex guard;
  static DateCacheRecord cache;
  static bool filled = false;
  std::lock_guard<std::mutex> lock(guard);
  if (!filled) filled = InitDateCache(&cache) == 0;
  return filled ? &cache : nullptr;
}
