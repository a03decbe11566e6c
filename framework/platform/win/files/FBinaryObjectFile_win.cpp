/*
 * Replaces and deletes files by path; with write-through, replaceFile returns only after the move
 * is done on disk.
 */
#include "FBinaryObjectFile.h"
#include <windows.h>

namespace qxmbinaryfile {
bool replaceFile(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool removeFile(const char* path) { return DeleteFileA(path) != 0; }
} // namespace qxmbinaryfile
