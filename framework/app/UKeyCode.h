// A key as the menus and key commands keep it: three bytes, the character, the framework's
// key code (virtual key) and the modifier flags (1 Shift, 2 Alt or Option, 4 Ctrl or
// Command, 8 Meta or the Mac control key). A framework key event packs the same bytes into
// one word: character | key code << 8 | modifiers << 16.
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

  UKeyCode() = default;
  UKeyCode(char c, uint8 key, uint8 mods)
      : character(static_cast<uint8>(c)), virtualKey(key), modifiers(mods) {}
  static UKeyCode fromEvent(int32 event) {
    return UKeyCode(static_cast<char>(event & 0xFF), static_cast<uint8>((event >> 8) & 0xFF),
                    static_cast<uint8>((event >> 16) & 0xFF));
  }
  bool isEmpty() const { return character == 0 && virtualKey == 0; }
  void set(char c, uint8 key, uint8 mods) { *this = UKeyCode(c, key, mods); }
  void assignBytes(uint8 c, uint8 key, uint8 mods) {
    character = c;
    virtualKey = key;
    modifiers = mods;
  }
  // The 32-bit code key lookups compare: modifiers << 24 | key code << 16 | character, of
  // the fields as they stand (normalise a copy first for the normal code).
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
  bool operator==(const UKeyCode& o) const {
    return character == o.character && virtualKey == o.virtualKey && modifiers == o.modifiers;
  }
  bool operator!=(const UKeyCode& o) const { return !(*this == o); }
  // Whether a typed key calls up this shortcut: the modifiers are equal and, for a shortcut
  // with a key code, the key codes are, else the characters without regard to case.
  bool matchesTyped(const UKeyCode& typed) const;
  // The key's text: the modifier names (in the order Ctrl, Meta, Alt, Shift), each followed
  // by "+", then the key's name (a character key by its capital).
  void toString(FString& out) const;
  // The name of a framework key code (1 to 64); null for others.
  static const char* keyName(int32 code);
};
