/*
 * Saves and restores a one-byte unit choice, with the platform code supplying the path. Loading
 * falls back on the locale when the file cannot be opened.
 */
#include "MetImp.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

void store_met_imp(bool imperial) {
  char path[metimp::kPathSize];
  if (!metimp::settingsFile(path, sizeof(path), true)) return;
  std::FILE* file = std::fopen(path, "w");
  if (!file) return;
  const unsigned char byte = imperial ? 1 : 0;
  std::fwrite(&byte, 1, 1, file);
  std::fclose(file);
}

int load_met_imp() {
  char path[metimp::kPathSize];
  if (metimp::settingsFile(path, sizeof(path), false)) {
    if (std::FILE* file = std::fopen(path, "rb")) {
      unsigned char byte = 0;
      const size_t read = std::fread(&byte, 1, 1, file);
      std::fclose(file);
      return read == 1 ? byte : 0;
    }
  }
  // Ask for the environment's character-type locale, then put the process's back:
  // a plug-in must not change its host's locale.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the string behind the returned pointer.
  const std::string previous = current ? current : "C";
  const char* name = std::setlocale(LC_CTYPE, "");
  const bool english = name && std::strncmp(name, "Eng", 3) == 0;
  // Comes after the comparison, since this call may also invalidate name.
  std::setlocale(LC_CTYPE, previous.c_str());
  return english ? 1 : 0;
}
