// A key as the menus and key commands keep it: three bytes, the character, the framework's
// key code (virtual key) and the modifier flags (1 Shift, 2 Alt or Option, 4 Ctrl or
// Command, 8 Meta or the Mac control key). A framework key event packs the same bytes into
// one word: character | key code << 8 | modifiers << 16.
//
// Key codes: 1 to 64 the named keys of the key-name table, 0x80 to 0x89 the digits and 0x91
// to 0xAA the letters (the capital's character code plus 0x50). The 32-bit code that key
// lookups compare is modifiers << 24 | key code << 16 | character.
//
// Texts: the raw form ("Ctrl+Shift+F1") uses the English names and is what files store;
// the translated form uses the names the "UKeyCode" initializer translated at start-up and
// is what the screen shows (the English names until then).
#pragma once
#include "FString.h"

struct UKeyCode {
  // The framework's key codes (virtualKey, the second byte of a key event) that the views,
  // controls and dialogs act on; keyName names every code.
  static constexpr int32 kKeyTab = 2;
  static constexpr int32 kKeyReturn = 4;
  static constexpr int32 kKeyEscape = 6;
  static constexpr int32 kKeySpace = 7;
  static constexpr int32 kKeyEnd = 9;
  static constexpr int32 kKeyHome = 10;
  static constexpr int32 kKeyLeft = 11;
  static constexpr int32 kKeyUp = 12;
  static constexpr int32 kKeyRight = 13;
  static constexpr int32 kKeyDown = 14;
  static constexpr int32 kKeyPageUp = 15;
  static constexpr int32 kKeyPageDown = 16;
  static constexpr int32 kKeyEnter = 19;
  static constexpr int32 kKeyDelete = 22;
  static constexpr int32 kKeyPadPlus = 35;
  static constexpr int32 kKeyPadMinus = 37;

  uint8 character = 0;
  uint8 virtualKey = 0;
  uint8 modifiers = 0;

  static constexpr uint8 kShift = 1;
  static constexpr uint8 kAlt = 2;
  static constexpr uint8 kCtrl = 4;
  static constexpr uint8 kMeta = 8;
  // The named keys 1 to 64.
  static constexpr int32 kNamedKeys = 64;

  UKeyCode() = default;
  UKeyCode(char c, uint8 key, uint8 mods)
      : character(static_cast<uint8>(c)), virtualKey(key), modifiers(mods) {}
  static UKeyCode fromEvent(int32 event) {
    return UKeyCode(static_cast<char>(event & 0xFF), static_cast<uint8>((event >> 8) & 0xFF),
                    static_cast<uint8>((event >> 16) & 0xFF));
  }
  // No character and no key code (modifiers alone are no key).
  bool isEmpty() const { return character == 0 && virtualKey == 0; }
  void set(char c, uint8 key, uint8 mods) { *this = UKeyCode(c, key, mods); }
  void assignBytes(uint8 c, uint8 key, uint8 mods) {
    character = c;
    virtualKey = key;
    modifiers = mods;
  }
  // The code of the fields as they stand (normalise a copy first for the normal code).
  uint32 getCode() const {
    return (static_cast<uint32>(modifiers) << 24) | (static_cast<uint32>(virtualKey) << 16) |
           character;
  }
  void setCode(uint32 code) {
    assignBytes(static_cast<uint8>(code & 0xFF), static_cast<uint8>((code >> 16) & 0xFF),
                static_cast<uint8>((code >> 24) & 0xFF));
  }
  // The normal form: a letter or digit becomes its key code (capital + 0x50) without
  // character, a named key loses its character, any other character is kept as its capital,
  // and Shift alone on a character without case is dropped.
  void normalize();
  // The code of the normal form (the key itself is not changed).
  uint32 getNormalCode() const {
    UKeyCode normal = *this;
    normal.normalize();
    return normal.getCode();
  }
  // Equal modifiers, and either the same non-zero key code, or no two different non-zero
  // key codes and the same character without regard to case.
  bool operator==(const UKeyCode& o) const;
  bool operator!=(const UKeyCode& o) const { return !(*this == o); }
  // Whether a typed key calls up this shortcut: the modifiers and the key codes are equal,
  // and so are the characters without regard to case (a typed letter carries both its
  // character and its letter's key code; see withTypedKeyCode).
  bool matchesTyped(const UKeyCode& typed) const;
  // The key as a typed key carries it: a letter or digit without a key code gets its
  // letter's or digit's key code (the character stays).
  UKeyCode withTypedKeyCode() const;
  // Replaces out with the key's text: the modifier names in the order Ctrl, Meta, Alt,
  // Shift, each followed by "+" (without it, and nothing else, when modifiersOnly), then
  // the key's name, digit or letter, or its character. Works on the normal form.
  void toString(FString& out, bool translated = false, bool modifiersOnly = false) const;
  // Reads a key from its text (the inverse of toString; a text that names no key gives at
  // worst an empty key). The result is not normalised.
  void fromString(const char* text, bool translated = false);
  // The English name of a framework key code (1 to 64); null for others.
  static const char* keyName(int32 code);
  // The translated name (the English one until the initializer ran); null as keyName.
  static const char* translatedKeyName(int32 code);
  // The name of one modifier bit (1, 2, 4 or 8); null for others.
  static const char* modifierName(int32 bit, bool translated);
  // Fills the translated names (the initializer "UKeyCode" does at start-up; a test may
  // call it again after changing the translator).
  static bool initTranslatedNames();
};
