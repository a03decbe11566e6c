#include "UKeyCode.h"
#include <cctype>

namespace {
// The framework's key names, rows 1 to 64.
const char* const kKeyNames[] = {
    "Backspace", "Tab",    "Clear",   "Return",     "Pause",    "Esc",         "Space",
    "Next",      "End",    "Home",    "Left Arrow", "Up Arrow", "Right Arrow", "Down Arrow",
    "PgUp",      "PgDown", "Select",  "Print",      "Enter",    "Snapshot",    "Insert",
    "Del",       "Help",   "Pad0",    "Pad1",       "Pad2",     "Pad3",        "Pad4",
    "Pad5",      "Pad6",   "Pad7",    "Pad8",       "Pad9",     "Pad *",       "Pad +",
    "Separator", "Pad -",  "Pad .",   "Pad /",      "F1",       "F2",          "F3",
    "F4",        "F5",     "F6",      "F7",         "F8",       "F9",          "F10",
    "F11",       "F12",    "NumLock", "Scroll",     "Shift",    "Control",     "Alt",
    "Equals",    "AppKey", "Play",    "Stop",       "Prev",     "Next",        "VolUp",
    "VolDown",
};

char lower(uint8 c) { return static_cast<char>(std::tolower(c)); }
} // namespace

const char* UKeyCode::keyName(int32 code) {
  if (code < 1 || code > 64) return nullptr;
  return kKeyNames[code - 1];
}

void UKeyCode::normalize() {
  const uint8 capital = character < 0x80 ? static_cast<uint8>(std::toupper(character)) : character;
  const uint8 small = character < 0x80 ? static_cast<uint8>(std::tolower(character)) : character;
  character = capital;
  if (virtualKey == 0 && ((capital >= '0' && capital <= '9') || (capital >= 'A' && capital <= 'Z')))
    virtualKey = static_cast<uint8>(capital + 0x50);
  if (virtualKey != 0) character = 0;
  if (modifiers == 1 && virtualKey == 0 && character != 0 && capital == small) modifiers = 0;
}

bool UKeyCode::matchesTyped(const UKeyCode& typed) const {
  if (isEmpty() || modifiers != typed.modifiers) return false;
  if (virtualKey != 0) return virtualKey == typed.virtualKey;
  return character != 0 && lower(character) == lower(typed.character);
}

void UKeyCode::toString(FString& out) const {
  struct Name {
    uint8 bit;
    const char* text;
  };
  static const Name kModifiers[] = {{4, "Ctrl"}, {8, "Meta"}, {2, "Alt"}, {1, "Shift"}};
  for (const Name& m : kModifiers)
    if (modifiers & m.bit) {
      out += m.text;
      out += "+";
    }
  if (const char* name = keyName(virtualKey)) {
    out += name;
  } else if (virtualKey >= 128 && virtualKey <= 137) {
    out += static_cast<char>('0' + virtualKey - 128);
  } else if (virtualKey >= 145 && virtualKey <= 170) {
    out += static_cast<char>('A' + virtualKey - 145);
  } else if (character) {
    out += static_cast<char>(std::toupper(character));
  }
}
