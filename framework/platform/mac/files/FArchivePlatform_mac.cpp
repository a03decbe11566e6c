/*
 * Makes uniquely named private folders and moves a finished temporary file over its target.
 */
#include "FArchivePlatform.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

bool MakePrivateFolder(const char* parent, const char* prefix, FString& made) {
  if (!parent || !*parent || !prefix) return false;
  FString text(parent);
  // Parent "/tmp" and prefix "ab" give "/tmp/ab-XXXXXX".
  if (text.text()[text.length() - 1] != '/') text += "/";
  text += prefix;
  text += "-XXXXXX";
  if (text.length() >= 1024) return false;
  // mkdtemp writes the name over the X's, so it needs a writable copy with its terminator.
  std::vector<char> buffer(text.text(), text.text() + text.length() + 1);
  // mkdtemp picks an unused random name and makes the folder with mode 0700.
  if (!mkdtemp(buffer.data())) return false;
  made = buffer.data();
  return true;
}

bool ReplaceFileWith(const char* temporary, const char* target) {
  if (!temporary || !target || !*temporary || !*target) return false;
  return std::rename(temporary, target) == 0;
}
