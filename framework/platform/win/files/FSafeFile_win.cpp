/*
 * Moves a file over another, returning once the move is on disk.
 */
#include "FSafeFile.h"
#include <windows.h>

bool FSafeFile::replace(const char* from, const char* to) {
  return from && to && MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}
