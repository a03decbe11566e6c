/*
 * Checks whether a typed name can be a file name as it stands, and otherwise rewrites it into one
 * that passes the same check.
 */
#include "FNameSanitizer.h"
#include <cstring>

namespace {
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool isForbiddenInFileName(unsigned char c) {
  // The control test comes first because strchr also finds the terminating zero, so a zero byte
  // never reaches it.
  return isControl(c) || std::strchr("/\\:*?\"<>|", c) != nullptr;
}
} // namespace

bool FNameSanitizer::isSafeFileName(const char* name) {
  if (!name || !*name) return false;
  const size_t n = std::strlen(name);
  if (name[0] == ' ' || name[0] == '.' || name[n - 1] == ' ' || name[n - 1] == '.') return false;
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (isForbiddenInFileName(c)) return false;
    // At the last character, i + 1 reads the terminating zero, so the look-ahead stays inside the
    // string.
    if (c == '.' && name[i + 1] == '.') return false;
  }
  return true;
}

// For example " ..a/b..c. " loses its leading part, becomes "a_b_c. " in the loop and ends as
// "a_b_c".
FString FNameSanitizer::toFileName(const char* name) {
  FString out;
  const char* p = name ? name : "";
  // Leading blanks and dots go.
  while (*p == ' ' || *p == '.') ++p;
  while (*p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '.' && p[1] == '.') {
      // A run of dots becomes one '_'.
      while (*p == '.') ++p;
      out += '_';
      continue;
    }
    out += isForbiddenInFileName(c) ? '_' : static_cast<char>(c);
    ++p;
  }
  // Trailing blanks and dots go.
  int32 end = out.length();
  while (end > 0 && (out.text()[end - 1] == ' ' || out.text()[end - 1] == '.')) --end;
  FString trimmed(out.text(), end);
  if (trimmed.length() == 0) trimmed = "_";
  return trimmed;
}
