#include "MetImp.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

const char* home() {
  const char* value = std::getenv("HOME");
  return value ? value : ".";
}

// snprintf into a fixed buffer; false when the text does not fit.
bool format(char* out, int size, const char* pattern, const char* base) {
  const int n = std::snprintf(out, size, pattern, base);
  return n >= 0 && n < size;
}

} // namespace

namespace metimp {

bool settingsFolder(char* folder, int size, bool create) {
  const char* base = home();
  const char* levels[] = {"%s/.config", "%s/.config/QJV_labs_quorvsound",
                          "%s/.config/QJV_labs_quorvsound/vicinor"};
  for (const char* pattern : levels) {
    if (!format(folder, size, pattern, base)) return false;
    if (create) mkdir(folder, 0775); // an existing folder is fine
  }
  return true;
}

bool settingsFile(char* path, int size, bool create) {
  char folder[kPathSize];
  if (!settingsFolder(folder, sizeof(folder), create)) return false;
  return format(path, size, "%s/MetImp", folder);
}

} // namespace metimp
