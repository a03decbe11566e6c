/*
 * Builds the settings path below the APPDATA folder and creates the folders on request.
 */
#include "MetImp.h"

#include <direct.h>
#include <cstdio>
#include <cstdlib>

namespace {

const char* appData() {
  const char* value = std::getenv("APPDATA");
  return value ? value : ".";
}

bool format(char* out, int size, const char* pattern, const char* base) {
  const int n = std::snprintf(out, size, pattern, base);
  // snprintf returns the length the full text needs without its terminator, so n equal to size
  // already means a cut text.
  return n >= 0 && n < size;
}

} // namespace

namespace metimp {

bool settingsFolder(char* folder, int size, bool create) {
  const char* base = appData();
  const char* levels[] = {"%s\\QJV_labs_quorvsound", "%s\\QJV_labs_quorvsound\\vicinor"};
  for (const char* pattern : levels) {
    // Parents come first because _mkdir creates one level at a time; the last pass leaves the full
    // folder in the buffer.
    if (!format(folder, size, pattern, base)) return false;
    if (create) _mkdir(folder); // an existing folder is fine
  }
  return true;
}

bool settingsFile(char* path, int size, bool create) {
  char folder[kPathSize];
  if (!settingsFolder(folder, sizeof(folder), create)) return false;
  return format(path, size, "%s\\MetImp", folder);
}

} // namespace metimp
