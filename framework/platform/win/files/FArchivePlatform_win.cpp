#include "FArchivePlatform.h"
#include "FSystemRandom.h"
#include <windows.h>
#include <cstdio>

bool MakePrivateFolder(const char* parent, const char* prefix, FString& made) {
  if (!parent || !*parent || !prefix) return false;
  // The temporary folder of the user is the user's own; the random name keeps others
  // from preparing the folder before it is made.
  for (int attempt = 0; attempt < 16; ++attempt) {
    uint8 random[6];
    if (!FillSystemRandom(random, sizeof random)) return false;
    FString text;
    text.printf("%s%s%s-%02x%02x%02x%02x%02x%02x", parent,
                parent[lstrlenA(parent) - 1] == '\\' ? "" : "\\", prefix, random[0], random[1],
                random[2], random[3], random[4], random[5]);
    if (text.length() >= MAX_PATH) return false;
    if (CreateDirectoryA(text.text(), nullptr)) {
      made = text;
      return true;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

bool ReplaceFileWith(const char* temporary, const char* target) {
  if (!temporary || !target || !*temporary || !*target) return false;
  return MoveFileExA(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
