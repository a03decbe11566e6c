// The tree's one UTF-8 decoder and encoder. The decoder takes the shortest form of each
// code point only: overlong forms, surrogates (U+D800..U+DFFF), values above U+10FFFF,
// stray continuation bytes and sequences cut short are refused, each for its first byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace qxmutf8 {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at p (p < end) into c, p moved past it; false for a malformed sequence,
// with p moved past its first byte only.
inline bool decodeNext(const unsigned char*& p, const unsigned char* end, char32_t& c) {
  const unsigned char b = *p++;
  if (b < 0x80) {
    c = b;
    return true;
  }
  // Lead bytes C0, C1 and F5..FF start only overlong forms or values above U+10FFFF.
  int extra;
  char32_t cp;
  if (b >= 0xC2 && b <= 0xDF) {
    extra = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    extra = 2;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    extra = 3;
    cp = b & 0x07;
  } else {
    return false;
  }
  if (end - p < extra) return false;
  for (int i = 0; i < extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  const char32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  p += extra;
  c = cp;
  return true;
}

// The code point at p, or U+FFFD for a malformed sequence's first byte.
inline char32_t decodeOrReplace(const unsigned char*& p, const unsigned char* end) {
  char32_t c;
  return decodeNext(p, end, c) ? c : kReplacement;
}

// Calls unit(u) for the UTF-16 units of a code point.
template <class Unit>
void toUtf16Units(char32_t c, Unit unit) {
  if (c >= 0x10000) {
    c -= 0x10000;
    unit(static_cast<char16_t>(0xD800 + (c >> 10)));
    unit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    unit(static_cast<char16_t>(c));
  }
}

// n bytes of UTF-8 as UTF-16 into out; false (out incomplete) at the first malformed
// sequence, or, with replace, each malformed sequence's first byte as U+FFFD and true.
inline bool toUtf16(const char* bytes, size_t n, std::u16string& out, bool replace = false) {
  out.clear();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* end = p + n;
  while (p < end) {
    char32_t c;
    if (!decodeNext(p, end, c)) {
      if (!replace) return false;
      c = kReplacement;
    }
    toUtf16Units(c, [&out](char16_t u) { out.push_back(u); });
  }
  return true;
}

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

// The n units that unitAt(i) gives, as UTF-8 (a surrogate pair is one code point, a lone
// surrogate becomes U+FFFD).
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
      c = kReplacement;
    }
    append(out, c);
  }
  return out;
}

} // namespace qxmutf8
