#include "FSafeFile.h"
#include <cstdio>

// rename replaces an existing file in one step.
bool FSafeFile::replace(const char* from, const char* to) {
  return from && to && std::rename(from, to) == 0;
}
