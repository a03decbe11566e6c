// The normal form of key codes and their 32-bit codes.
#include "UKeyCode.h"
#include "UTranslator.h"
#include <gtest/gtest.h>

namespace {
// Checks UKeyCode as a value: reduced to a normal form, packed into 32 bits, written as text, read
// back and compared. Most tests walk a table of cases, with a trace naming the failing row, and
// work on local keys. The last one fills the global UTranslator and rebuilds the translated names
// from it, so it has to put both back before it ends.
struct NormalCase {
  const char* name;
  UKeyCode key;
  UKeyCode normal;
  uint32 code;
};

TEST(KeyCodeNormalForm, LettersAndDigitsBecomeKeyCodesShiftOnCaselessCharactersGoes) {
  // UKeyCode takes character, key code, modifiers; the 32-bit code holds modifiers in the top
  // byte, the key code in the next and the character at the bottom. A letter or digit gets the key
  // code of its upper-case character plus 0x50: 's' gives 0x53 + 0x50 = 0xA3, and with Ctrl (4)
  // the code is 0x04A30000.
  const NormalCase cases[] = {
      {"Shift with ? loses Shift", UKeyCode('?', 0, 1), UKeyCode('?', 0, 0), 0x0000003F},
      {"Shift with a keeps Shift", UKeyCode('a', 0, 1), UKeyCode(0, 0x91, 1), 0x01910000},
      {"Ctrl with 5", UKeyCode('5', 0, 4), UKeyCode(0, 0x85, 4), 0x04850000},
      {"Ctrl with S", UKeyCode('S', 0, 4), UKeyCode(0, 0xA3, 4), 0x04A30000},
      {"Ctrl with s", UKeyCode('s', 0, 4), UKeyCode(0, 0xA3, 4), 0x04A30000},
      {"Shift with key 11", UKeyCode(0, 11, 1), UKeyCode(0, 11, 1), 0x010B0000},
      {"a named key drops its character", UKeyCode('\r', 4, 0), UKeyCode(0, 4, 0), 0x00040000},
      {"? alone", UKeyCode('?', 0, 0), UKeyCode('?', 0, 0), 0x0000003F},
      // Only Shift alone is dropped from a character without case.
      {"Alt and Shift with ? keep both", UKeyCode('?', 0, 3), UKeyCode('?', 0, 3), 0x0300003F},
      {"a small character without case keeps its case", UKeyCode(';', 0, 4), UKeyCode(';', 0, 4),
       0x0400003B},
  };
  for (const NormalCase& c : cases) {
    SCOPED_TRACE(c.name);
    UKeyCode k = c.key;
    // Works in place, so it runs on a copy and the table's row stays as written.
    k.normalize();
    EXPECT_EQ(k.character, c.normal.character);
    EXPECT_EQ(k.virtualKey, c.normal.virtualKey);
    EXPECT_EQ(k.modifiers, c.normal.modifiers);
    EXPECT_EQ(k.getCode(), c.code);
  }
}

TEST(KeyCodeNormalForm, SetCodeIsTheInverseOfGetCode) {
  UKeyCode k;
  // The character is kept beside the key code here: setCode only unpacks the three bytes and does
  // not normalize, otherwise the 0x53 would be lost.
  k.setCode(0x04A30053);
  EXPECT_EQ(k.modifiers, 4);
  EXPECT_EQ(k.virtualKey, 0xA3);
  EXPECT_EQ(k.character, 'S');
  EXPECT_EQ(k.getCode(), 0x04A30053u);
}
} // namespace

namespace {
// Texts -----------------------------------------------------------------------------------

struct TextCase {
  const char* name;
  UKeyCode key;
  // Passed as the third argument of toString: only the modifier names are written, joined without
  // a plus, and the key is ignored.
  bool modifiersOnly;
  const char* text;
};

TEST(KeyCodeText, RawTextsListModifiersCtrlMetaAltShiftThenTheKey) {
  // Modifier bits are Shift 1, Alt 2, Ctrl 4 and Meta 8, so 5 reads "Ctrl+Shift" whatever the
  // order of the bits.
  const TextCase cases[] = {
      {"Ctrl with s", UKeyCode('s', 0, 4), false, "Ctrl+S"},
      {"Shift and Ctrl with key 11", UKeyCode(0, 11, 5), false, "Ctrl+Shift+Left Arrow"},
      {"all four modifiers", UKeyCode('A', 0, 15), false, "Ctrl+Meta+Alt+Shift+A"},
      {"modifiers only", UKeyCode(0, 0, 3), true, "AltShift"},
      {"modifiers only without modifiers", UKeyCode('x', 0, 0), true, ""},
      {"a digit key code", UKeyCode(0, 0x85, 4), false, "Ctrl+5"},
      {"key 62 reads Next", UKeyCode(0, 62, 0), false, "Next"},
      {"a character without case", UKeyCode('?', 0, 0), false, "?"},
      {"Shift on a character without case goes", UKeyCode('?', 0, 1), false, "?"},
      {"the plus character", UKeyCode('+', 0, 4), false, "Ctrl++"},
      {"a key code without a name", UKeyCode(0, 70, 4), false, "Ctrl+"},
      {"the empty key", UKeyCode(), false, ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts filled, so a toString that appended, or left the text alone for an empty key, would
    // fail.
    FString text("left over");
    c.key.toString(text, false, c.modifiersOnly);
    EXPECT_STREQ(text.text(), c.text);
  }
}

struct ReadCase {
  const char* text;
  UKeyCode key;
};

TEST(KeyCodeText, ReadingFindsModifiersByNameAndTheKeyAfterTheLastPlus) {
  // "Control" as a modifier means Meta (8), while "Command" means Ctrl (4) and "Option" Alt (2). A
  // modifier name in last place is both: "Ctrl+Shift" gives key 54 with modifiers 5, but "Shift"
  // alone gives key 54 with none. Letters get their key code and keep the character as typed.
  const ReadCase cases[] = {
      {"Ctrl+Shift+F1", UKeyCode(0, 40, 5)},
      {"Ctrl+S", UKeyCode('S', 0xA3, 4)},
      {"Next", UKeyCode(0, 8, 0)},
      {"Ctrl++", UKeyCode('+', 0, 4)},
      {"+", UKeyCode('+', 0, 0)},
      {"Shift", UKeyCode(0, 54, 0)},
      {"Control", UKeyCode(0, 55, 0)},
      {"Ctrl+Shift", UKeyCode(0, 54, 5)},
      {"Alt+Pad +", UKeyCode(0, 35, 2)},
      {"Option+Command+x", UKeyCode('x', 0xA8, 6)},
      {"Meta+Del", UKeyCode(0, 22, 8)},
      {"Control+Home", UKeyCode(0, 10, 8)},
      // A "+" at the end with no "+" before it: the key part is the whole text.
      {"Ctrl+", UKeyCode('C', 0x93, 4)},
      {"Alt+Shift++", UKeyCode('+', 0, 3)},
      {"?", UKeyCode('?', 0, 0)},
      {"", UKeyCode()},
      // A name is matched whole, never as a prefix.
      {"F1x", UKeyCode('F', 0x96, 0)},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Non-zero in all three fields, so the empty text passes only if fromString clears each of
    // them.
    UKeyCode k(1, 2, 3);
    k.fromString(c.text, false);
    EXPECT_EQ(k.character, c.key.character);
    EXPECT_EQ(k.virtualKey, c.key.virtualKey);
    EXPECT_EQ(k.modifiers, c.key.modifiers);
  }
}

TEST(KeyCodeText, EveryKeyReadsBackAsItsOwnNormalForm) {
  for (int32 mods = 0; mods < 16; ++mods)
    for (int32 vk = 1; vk < 256; ++vk) {
      // 62 reads as 8 ("Next"); the modifier keys' own names are modifier names too.
      if ((vk > 64 && vk < 0x80) || (vk > 0x89 && vk < 0x91) || vk > 0xAA || vk == 62) continue;
      // With other modifiers these would not come back the same: Ctrl with key 54 writes
      // "Ctrl+Shift", which reads as modifiers 5 instead of 4.
      if (vk >= 54 && vk <= 56 && mods != 0) continue;
      const UKeyCode key(0, static_cast<uint8>(vk), static_cast<uint8>(mods));
      FString text;
      key.toString(text);
      UKeyCode back;
      back.fromString(text.text());
      // Reading a letter sets character and key code together; normalizing drops the character, so
      // "Ctrl+S" compares as 0x04A30000.
      back.normalize();
      SCOPED_TRACE(text.text());
      EXPECT_EQ(back.getCode(), key.getNormalCode());
    }
}

struct EqualCase {
  const char* name;
  UKeyCode a, b;
  bool equal;
};

TEST(KeyCodeEquality, KeyCodesFirstThenCharactersWithoutCase) {
  // Key codes decide when both keys have one; otherwise the characters are compared without case.
  // So 'a' does not equal a bare 0x91, whose character is 0, although both have the same normal
  // form.
  const EqualCase cases[] = {
      {"keys 11 and 12", UKeyCode(0, 11, 4), UKeyCode(0, 12, 4), false},
      {"a equals A with its key code", UKeyCode('a', 0, 4), UKeyCode('A', 0x91, 4), true},
      {"the same key code, other characters", UKeyCode('x', 11, 0), UKeyCode(0, 11, 0), true},
      {"other modifiers", UKeyCode(0, 11, 4), UKeyCode(0, 11, 0), false},
      {"a character against a bare key code", UKeyCode('a', 0, 0), UKeyCode(0, 0x91, 0), false},
      {"characters without case", UKeyCode('s', 0, 1), UKeyCode('S', 0, 1), true},
  };
  for (const EqualCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.equal);
    // Compared both ways round, since the two sides may carry different fields.
    EXPECT_EQ(c.b == c.a, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

TEST(KeyCodeText, TranslatedNamesComeFromTheKeyEntryElseThePlainName) {
  UTranslator& t = UTranslator::global();
  t.reset();
  t.addLanguage("de", "Deutsch");
  t.setCurrentLanguage("de");
  t.addEntry("Home[Key]", "de", "Pos1");
  t.addEntry("Tab", "de", "Tabulator");
  t.addEntry("Ctrl", "de", "Strg");
  t.addEntry("Shift", "de", "Umschalt");
  // An entry that must not be used: F5 keeps its plain name even when translated.
  t.addEntry("F5", "de", "never");
  // Has to follow the entries and the choice of language, as the names are taken from them here.
  ASSERT_TRUE(UKeyCode::initTranslatedNames());
  const struct {
    UKeyCode key;
    const char* translated;
    const char* raw;
  } cases[] = {
      {UKeyCode(0, 10, 4), "Strg+Pos1", "Ctrl+Home"},
      {UKeyCode(0, 2, 1), "Umschalt+Tabulator", "Shift+Tab"},
      {UKeyCode(0, 44, 0), "F5", "F5"},
      {UKeyCode('q', 0, 5), "Strg+Umschalt+Q", "Ctrl+Shift+Q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    FString text;
    c.key.toString(text, true);
    EXPECT_STREQ(text.text(), c.translated);
    c.key.toString(text, false);
    EXPECT_STREQ(text.text(), c.raw);
    UKeyCode back;
    back.fromString(c.translated, true);
    // Normal codes, because 'q' is written as "Q" and so reads back with other fields than the key
    // had.
    EXPECT_EQ(back.getNormalCode(), c.key.getNormalCode());
  }
  t.reset();
  // Rebuilds the names from the emptied translator, so that no German names are left for later
  // tests.
  ASSERT_TRUE(UKeyCode::initTranslatedNames());
}
} // namespace
