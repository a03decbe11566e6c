// The characters that X keysyms type, for every Mac stand-in that turns keys into text
// (the Carbon and Cocoa key events, the file dialog's name field, the colour picker). One
// table for the process, built from the system's keysym list; read-only, any thread.
#pragma once

#include <string>

class QxmKeySymbols {
public:
  // The Unicode code point the keysym types, or 0 when it types none (function, cursor and
  // modifier keys, dead keys, unknown values). Latin-1 keysyms are their code point, the
  // keysyms 0x01000000 + code point that code point; the others are looked up in the table.
  // The keypad's character keys give their ASCII character.
  static char32_t characterOf(unsigned long keysym);
  // The character in UTF-16 (two units above the first 65536 code points); empty for none.
  static std::u16string utf16Of(unsigned long keysym);
  // The character in UTF-8; empty for none.
  static std::string utf8Of(unsigned long keysym);
};
