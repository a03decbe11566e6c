// UTF-8 for the stand-ins' texts: one code point appended, and UTF-16 units converted (a
// surrogate pair is one code point, a lone surrogate becomes U+FFFD).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace qxmutf8 {
inline void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The n units that unitAt(i) gives, as UTF-8.
template <class UnitAt>
std::string fromUtf16(size_t n, UnitAt unitAt) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = unitAt(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && unitAt(i + 1) >= 0xDC00 &&
        unitAt(i + 1) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    append(out, c);
  }
  return out;
}
} // namespace qxmutf8
