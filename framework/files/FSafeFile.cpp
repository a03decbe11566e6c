/*
 * Puts bytes into a temporary file first and moves it over the target only after write, flush and
 * close have all succeeded.
 */
#include "FSafeFile.h"
#include <cstdio>
#include <new>
#include <string>

bool FSafeFile::writeWhole(const char* path, const void* data, size_t size) {
  if (!path || (!data && size)) return false;
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // The call stands before "&& ok" so that it runs even after a failed write.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(path);
  return ok;
}

bool FSafeFile::write(const char* path, const void* data, size_t size) {
  if (!path || !*path) return false;
  try {
    const std::string temporary = std::string(path) + kTemporarySuffix;
    if (!writeWhole(temporary.c_str(), data, size)) return false;
    if (replace(temporary.c_str(), path)) return true;
    std::remove(temporary.c_str());
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
