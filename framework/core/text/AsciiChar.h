// Case of ASCII letters, whatever the locale: path and name comparisons that ignore case.
#pragma once

namespace ascii {
inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
} // namespace ascii
