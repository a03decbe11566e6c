#pragma once

#include <cstddef>
#include <cstring>

// Copies of texts that may be null or lack a terminator (a host's buffers): at most
// size - 1 characters are read and the copy is always terminated.
inline void copyBounded(char* to, std::size_t size, const char* from) {
  if (!to || size == 0) return;
  std::size_t n = 0;
  if (from)
    while (n + 1 < size && from[n]) n++;
  if (n) std::memcpy(to, from, n);
  to[n] = 0;
}
