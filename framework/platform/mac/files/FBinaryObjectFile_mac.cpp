#include "FBinaryObjectFile.h"
#include <cstdio>

namespace qxmbinaryfile {
// rename replaces the target in one step on the same volume.
bool replaceFile(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool removeFile(const char* path) { return std::remove(path) == 0; }
} // namespace qxmbinaryfile
