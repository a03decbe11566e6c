#include "KeySymbols.h"
#include "QxmUtf8.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {
struct Entry {
  uint32_t keysym;
  uint32_t character;
};

// Sorted by keysym (the generator sorts it).
constexpr Entry kTable[] = {
#include "KeySymbolTable.inc"
};

constexpr bool strictlySorted() {
  for (size_t i = 1; i < std::size(kTable); ++i)
    if (kTable[i - 1].keysym >= kTable[i].keysym) return false;
  return true;
}
static_assert(strictlySorted(), "the keysym table is looked up by binary search");

// A character a key can type: no control code, surrogate, or value beyond the last code point.
bool typable(uint32_t code) {
  return code >= 0x20 && (code < 0x7F || code >= 0xA0) && code <= 0x10FFFF &&
         (code < 0xD800 || code >= 0xE000);
}
} // namespace

char32_t QxmKeySymbols::characterOf(unsigned long keysym) {
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    return static_cast<char32_t>(keysym);
  if ((keysym & 0xFF000000UL) == 0x01000000UL) {
    const uint32_t code = static_cast<uint32_t>(keysym & 0x00FFFFFFUL);
    return typable(code) ? static_cast<char32_t>(code) : 0;
  }
  // The keypad's operators, separator, decimal point, digits and equals sign (0xFFAA to
  // 0xFFB9, 0xFFBD) type the ASCII character in their low seven bits, its space key a space;
  // its other keys type none.
  if ((keysym >= 0xFFAA && keysym <= 0xFFB9) || keysym == 0xFFBD)
    return static_cast<char32_t>(keysym & 0x7F);
  if (keysym == 0xFF80) return U' ';
  if (keysym > 0xFFFFFFFFUL) return 0;
  const uint32_t key = static_cast<uint32_t>(keysym);
  const Entry* end = std::end(kTable);
  const Entry* at = std::lower_bound(std::begin(kTable), end, key,
                                     [](const Entry& e, uint32_t k) { return e.keysym < k; });
  return at != end && at->keysym == key ? static_cast<char32_t>(at->character) : 0;
}

std::u16string QxmKeySymbols::utf16Of(unsigned long keysym) {
  const char32_t c = characterOf(keysym);
  std::u16string out;
  if (c >= 0x10000) {
    out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else if (c) {
    out.push_back(static_cast<char16_t>(c));
  }
  return out;
}

std::string QxmKeySymbols::utf8Of(unsigned long keysym) {
  const char32_t c = characterOf(keysym);
  std::string out;
  if (c) qxmutf8::append(out, c);
  return out;
}
