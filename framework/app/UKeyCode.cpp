/*
 * Converts key combinations to text and back, and compares them. A key holds modifier bits, a
 * virtual key and a character; virtual keys 1 to 64 index the name table, while digits and letters
 * use their capital's code plus 0x50. Parsing, printing and normalizing share that mapping, so it
 * must change in all of them together. Translated names come from tables that initTranslatedNames
 * fills; until it has run, lookups answer the English names.
 */
#include "UKeyCode.h"
#include "FInitializer.h"
#include "String.h"
#include "UController.h"
#include "UTranslator.h"
#include <cstring>

namespace {
// The framework's key names, key codes 1 to 64 ("Next" stands twice: 8 and 62).
const char* const kKeyNames[UKeyCode::kNamedKeys] = {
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
// The function keys F1 to F12 keep their names in every language.
constexpr int32 kFirstFunctionKey = 40;
constexpr int32 kLastFunctionKey = 51;

// The modifier bits in the order the texts list them, with their English names.
struct ModifierName {
  uint8 bit;
  const char* text;
};
constexpr ModifierName kModifierNames[] = {{UKeyCode::kCtrl, "Ctrl"},
                                           {UKeyCode::kMeta, "Meta"},
                                           {UKeyCode::kAlt, "Alt"},
                                           {UKeyCode::kShift, "Shift"}};

// The translated names, filled once at start-up.
FString gTranslatedKeys[UKeyCode::kNamedKeys];
// Entry i translates kModifierNames[i], so both arrays must keep the same order and length.
FString gTranslatedModifiers[4];
bool gTranslated = false;

uint8 keyCapitalOf(uint8 c) { return static_cast<uint8>(CharToUpper(static_cast<char>(c))); }
uint8 keySmallOf(uint8 c) { return static_cast<uint8>(CharToLower(static_cast<char>(c))); }

// Characters at or above 0x80 are never digits or letters here.
bool isKeyDigitOrLetter(uint8 capital) {
  // Only these ranges may be shifted by 0x50: '0' becomes 0x80 and 'Z' becomes 0xAA, which stays
  // above the named keys and still fits a byte.
  return (capital >= '0' && capital <= '9') || (capital >= 'A' && capital <= 'Z');
}

FString keyTranslationOf(const char* english) {
  const char* t = UTranslator::global().translate(english);
  // A null or empty translation falls back to the text asked for, so a name never turns out blank.
  return FString(t && *t ? t : english);
}

FInitializer gKeyNameInitializer(&UKeyCode::initTranslatedNames, "UKeyCode", nullptr);
} // namespace

const char* UKeyCode::keyName(int32 code) {
  if (code < 1 || code > kNamedKeys) return nullptr;
  return kKeyNames[code - 1];
}

const char* UKeyCode::translatedKeyName(int32 code) {
  if (code < 1 || code > kNamedKeys) return nullptr;
  return gTranslated ? gTranslatedKeys[code - 1].text() : kKeyNames[code - 1];
}

// The bit must equal one table entry; a mask that matches none gives null.
const char* UKeyCode::modifierName(int32 bit, bool translated) {
  for (int32 i = 0; i < 4; ++i)
    if (kModifierNames[i].bit == bit)
      return translated && gTranslated ? gTranslatedModifiers[i].text() : kModifierNames[i].text;
  return nullptr;
}

bool UKeyCode::initTranslatedNames() {
  for (int32 code = 1; code <= kNamedKeys; ++code) {
    const char* raw = kKeyNames[code - 1];
    FString& out = gTranslatedKeys[code - 1];
    if (code >= kFirstFunctionKey && code <= kLastFunctionKey) {
      out = raw;
      continue;
    }
    FString asked(raw);
    asked += "[Key]";
    out = keyTranslationOf(asked.text());
    // The tagged form, such as "End[Key]", is asked first. If it comes back unchanged there is no
    // translation for it, so the plain "End" is asked; otherwise the tag would show up in the
    // name.
    if (out.compare(asked, 1) == 0) out = keyTranslationOf(raw);
  }
  for (int32 i = 0; i < 4; ++i) gTranslatedModifiers[i] = keyTranslationOf(kModifierNames[i].text);
  // Set last, so that lookups switch to the translated tables only once they are full.
  gTranslated = true;
  return true;
}

void UKeyCode::normalize() {
  const uint8 capital = keyCapitalOf(character);
  const uint8 small = keySmallOf(character);
  character = capital;
  // The letter 'a' becomes virtual key 0x91 (0x41 + 0x50), and its character is then cleared,
  // leaving one form for both cases.
  if (virtualKey == 0 && isKeyDigitOrLetter(capital))
    virtualKey = static_cast<uint8>(capital + 0x50);
  if (virtualKey != 0) character = 0;
  // A lone Shift is dropped for a character without case, such as '?'. Digits have a virtual key
  // by now, so Shift with '1' keeps its Shift, as does any combination with a further modifier.
  if (modifiers == kShift && virtualKey == 0 && character != 0 && capital == small) modifiers = 0;
}

bool UKeyCode::operator==(const UKeyCode& o) const {
  if (modifiers != o.modifiers) return false;
  if (virtualKey != 0 && virtualKey == o.virtualKey) return true;
  // Two differing virtual keys settle it. If at least one side has none, the characters decide,
  // ignoring case.
  if (virtualKey != 0 && o.virtualKey != 0) return false;
  return keyCapitalOf(character) == keyCapitalOf(o.character);
}

// Stricter than operator==: virtual key and character must both agree, so a key with only a
// character does not match a typed one that also carries a virtual key. An empty key matches
// nothing.
bool UKeyCode::matchesTyped(const UKeyCode& typed) const {
  return !isEmpty() && modifiers == typed.modifiers && virtualKey == typed.virtualKey &&
         keySmallOf(character) == keySmallOf(typed.character);
}

// Fills in the virtual key but, unlike normalize, leaves the character and modifiers as they are.
UKeyCode UKeyCode::withTypedKeyCode() const {
  UKeyCode typed = *this;
  const uint8 capital = keyCapitalOf(character);
  if (virtualKey == 0 && isKeyDigitOrLetter(capital))
    typed.virtualKey = static_cast<uint8>(capital + 0x50);
  return typed;
}

void UKeyCode::toString(FString& out, bool translated, bool modifiersOnly) const {
  out = "";
  // Normalizing a copy leaves this key untouched and prints 'a' and 'A' alike.
  UKeyCode normal = *this;
  normal.normalize();
  for (const ModifierName& m : kModifierNames) {
    if (!(normal.modifiers & m.bit)) continue;
    out += modifierName(m.bit, translated);
    if (!modifiersOnly) out += "+";
  }
  if (modifiersOnly) return;
  if (normal.virtualKey >= 0x80) {
    // Undoes the 0x50 shift: 0x91 prints as "A".
    const char one[2] = {static_cast<char>(normal.virtualKey - 0x50), 0};
    out += one;
  } else if (normal.virtualKey != 0) {
    if (const char* name =
            translated ? translatedKeyName(normal.virtualKey) : keyName(normal.virtualKey))
      out += name;
  } else if (normal.character != 0) {
    const char one[2] = {static_cast<char>(normal.character), 0};
    out += one;
  }
}

void UKeyCode::fromString(const char* text, bool translated) {
  // Clearing first means a null or empty text leaves an empty key.
  assignBytes(0, 0, 0);
  if (!text) return;
  uint8 found = 0;
  if (translated && gTranslated) {
    for (const ModifierName& m : kModifierNames) {
      const char* name = modifierName(m.bit, true);
      // The names are searched anywhere in the text, so their order in it does not matter.
      if (name && *name && std::strstr(text, name)) found |= m.bit;
    }
  } else {
    found = static_cast<uint8>(UController::parseModifiers(text));
  }
  modifiers = found;
  const char* keyPart = text;
  if (found) {
    const char* lastPlus = std::strrchr(text, '+');
    if (!lastPlus) {
      // Only a key name ("Shift", "Control"): the key itself, without modifiers.
      modifiers = 0;
    } else if (lastPlus[1] == 0) {
      // "Ctrl++": the key is the "+" after the separator before it.
      const char* before = nullptr;
      // For "Ctrl++" this finds the plus at index 4, so the key part is the final "+".
      for (const char* p = text; p < lastPlus; ++p)
        if (*p == '+') before = p;
      keyPart = before ? before + 1 : text;
    } else {
      keyPart = lastPlus + 1;
    }
  }
  const FString part(keyPart);
  for (int32 code = 1; code <= kNamedKeys; ++code) {
    const char* name = translated ? translatedKeyName(code) : keyName(code);
    // The lowest matching code wins, so "Next" reads as 8, not 62. The character stays 0 for a
    // named key.
    if (name && part.compare(name, 0) == 0) {
      virtualKey = static_cast<uint8>(code);
      return;
    }
  }
  if (*keyPart == 0) return;
  // Only the first character counts when no name matched. "Ctrl+a" stores 'a' along with virtual
  // key 0x91.
  character = static_cast<uint8>(*keyPart);
  const uint8 capital = keyCapitalOf(character);
  if (isKeyDigitOrLetter(capital)) virtualKey = static_cast<uint8>(capital + 0x50);
}
