// The characters that keysyms type: every script's keysyms, the direct Latin-1 and Unicode
// ranges, the keypad, and the keys that type nothing. The code points are those the Unicode
// standard gives the characters' names.
#include "X11Connection/KeySymbols.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {
struct CharacterCase {
  const char* name;
  unsigned long keysym;
  char32_t character; // 0: the key types none
};

class KeySymbolCharacter : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(KeySymbolCharacter, IsTheUnicodeCharacterOfItsName) {
  const CharacterCase& c = GetParam();
  EXPECT_EQ(static_cast<uint32_t>(QxmKeySymbols::characterOf(c.keysym)),
            static_cast<uint32_t>(c.character));
  // No character, no text.
  EXPECT_EQ(QxmKeySymbols::utf16Of(c.keysym).empty(), c.character == 0);
  EXPECT_EQ(QxmKeySymbols::utf8Of(c.keysym).empty(), c.character == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, KeySymbolCharacter,
    ::testing::Values(
        // GREEK SMALL LETTER ALPHA, GREEK CAPITAL LETTER OMEGA
        CharacterCase{"GreekAlpha", 0x7e1, 0x03B1}, CharacterCase{"GreekOMEGA", 0x7d9, 0x03A9},
        // CYRILLIC SMALL LETTER YA, CYRILLIC CAPITAL LETTER A
        CharacterCase{"CyrillicYa", 0x6d1, 0x044F}, CharacterCase{"CyrillicA", 0x6e1, 0x0410},
        CharacterCase{"HebrewAlef", 0xce0, 0x05D0},   // HEBREW LETTER ALEF
        CharacterCase{"ThaiKoKai", 0xda1, 0x0E01},    // THAI CHARACTER KO KAI
        CharacterCase{"KanaA", 0x4b1, 0x30A2},        // KATAKANA LETTER A
        CharacterCase{"ArabicAlef", 0x5c7, 0x0627},   // ARABIC LETTER ALEF
        CharacterCase{"HangulKiyeok", 0xea1, 0x3131}, // HANGUL LETTER KIYEOK
        // LATIN CAPITAL LETTER A WITH OGONEK: the lowest legacy keysym with a character.
        CharacterCase{"Latin2Aogonek", 0x1a1, 0x0104},
        // LATIN SMALL LETTER L WITH STROKE, H WITH STROKE, KRA; LATIN CAPITAL LIGATURE OE
        CharacterCase{"Latin2Lstroke", 0x1b3, 0x0142},
        CharacterCase{"Latin3Hstroke", 0x2b1, 0x0127}, CharacterCase{"Latin4Kra", 0x3a2, 0x0138},
        CharacterCase{"Latin9OE", 0x13bc, 0x0152}, CharacterCase{"EuroSign", 0x20ac, 0x20AC},
        CharacterCase{"LeftSingleQuoteMark", 0xad0, 0x2018}, // LEFT SINGLE QUOTATION MARK
        CharacterCase{"EmDash", 0xaa9, 0x2014},              // EM DASH
        CharacterCase{"TradeMark", 0xac9, 0x2122},           // TRADE MARK SIGN
        CharacterCase{"Integral", 0x8bf, 0x222B},            // INTEGRAL
        // The keysyms whose value is the character.
        CharacterCase{"Latin1LetterA", 0x41, 0x41}, CharacterCase{"Latin1Eacute", 0xe9, 0xE9},
        CharacterCase{"Latin1NoBreakSpace", 0xa0, 0xA0},
        CharacterCase{"UnicodeCyrillicYa", 0x100044f, 0x044F},
        CharacterCase{"UnicodeGothicHwair", 0x1010348, 0x10348}, // GOTHIC LETTER HWAIR
        // The keypad's character keys type their characters; its other keys none.
        CharacterCase{"KeypadSeven", 0xffb7, '7'}, CharacterCase{"KeypadAdd", 0xffab, '+'},
        CharacterCase{"KeypadDecimal", 0xffae, '.'}, CharacterCase{"KeypadEqual", 0xffbd, '='},
        CharacterCase{"KeypadSpace", 0xff80, ' '}, CharacterCase{"KeypadHome", 0xff95, 0},
        CharacterCase{"KeypadEnter", 0xff8d, 0},
        // Keys without a character.
        CharacterCase{"FunctionKeyF1", 0xffbe, 0}, CharacterCase{"ShiftL", 0xffe1, 0},
        CharacterCase{"BackSpace", 0xff08, 0}, CharacterCase{"Left", 0xff51, 0},
        CharacterCase{"DeadAcute", 0xfe51, 0}, CharacterCase{"NoSymbol", 0, 0},
        CharacterCase{"VoidSymbol", 0xffffff, 0}, CharacterCase{"Latin1Control", 0x85, 0},
        CharacterCase{"UnassignedLegacyValue", 0x7ff, 0},
        // Unicode keysyms of no character: a control code, a surrogate, beyond the last
        // code point.
        CharacterCase{"UnicodeControl", 0x1000008, 0}, CharacterCase{"UnicodeDelete", 0x100007f, 0},
        CharacterCase{"UnicodeSurrogate", 0x100d800, 0},
        CharacterCase{"UnicodeBeyondRange", 0x1110000, 0},
        CharacterCase{"BeyondThirtyTwoBits", 0x1000007e1UL, 0}),
    [](const ::testing::TestParamInfo<CharacterCase>& i) { return i.param.name; });

// Every keysym of the system's list whose comment names a character types that character
// (the list read here line by line, apart from the build's table). Where a keysym is defined
// twice, its first definition counts.
TEST(KeySymbolList, EveryListedCharacterIsTyped) {
  std::ifstream header(QXM_KEYSYMDEF_H);
  ASSERT_TRUE(header.good()) << QXM_KEYSYMDEF_H;
  std::map<unsigned long, char32_t> listed;
  std::string line;
  while (std::getline(header, line)) {
    char name[128];
    unsigned long keysym = 0;
    unsigned int code = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "#define %127s %lx%n", name, &keysym, &used) != 2) continue;
    const size_t plus = line.find("U+", static_cast<size_t>(used));
    const size_t comment = line.find("/*", static_cast<size_t>(used));
    if (plus == std::string::npos || comment == std::string::npos || plus > comment + 4) continue;
    if (std::sscanf(line.c_str() + plus, "U+%x", &code) != 1) continue;
    listed.emplace(keysym, static_cast<char32_t>(code));
  }
  ASSERT_GT(listed.size(), 1000u);
  size_t wrong = 0;
  for (const auto& [keysym, code] : listed)
    if (QxmKeySymbols::characterOf(keysym) != code && ++wrong <= 10)
      ADD_FAILURE() << std::hex << "keysym 0x" << keysym << ": U+" << static_cast<uint32_t>(code)
                    << " listed, U+" << static_cast<uint32_t>(QxmKeySymbols::characterOf(keysym))
                    << " typed";
  EXPECT_EQ(wrong, 0u);
}

struct EncodingCase {
  const char* name;
  unsigned long keysym;
  std::u16string utf16;
  std::string utf8;
};

class KeySymbolText : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(KeySymbolText, IsTheCharacterInUtf16AndUtf8) {
  const EncodingCase& c = GetParam();
  EXPECT_EQ(QxmKeySymbols::utf16Of(c.keysym), c.utf16);
  EXPECT_EQ(QxmKeySymbols::utf8Of(c.keysym), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, KeySymbolText,
    ::testing::Values(EncodingCase{"Ascii", 0x61, u"a", "a"},
                      EncodingCase{"TwoBytesGreekAlpha", 0x7e1, u"\u03B1", "\xCE\xB1"},
                      EncodingCase{"ThreeBytesKanaA", 0x4b1, u"\u30A2", "\xE3\x82\xA2"},
                      // Beyond the first 65536 code points: a surrogate pair, four bytes.
                      EncodingCase{"PairGothicHwair", 0x1010348, std::u16string{0xD800, 0xDF48},
                                   "\xF0\x90\x8D\x88"},
                      EncodingCase{"None", 0xffbe, u"", ""}),
    [](const ::testing::TestParamInfo<EncodingCase>& i) { return i.param.name; });
} // namespace
