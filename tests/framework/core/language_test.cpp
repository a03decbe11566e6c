/*
 * Checks the language table and the text functions for one-byte and two-byte characters. Lookups
 * turn a code, id or name into a row number, and that row number is the first argument of the text
 * functions, where it selects which bytes begin a two-byte character. Positions given to the
 * character functions count characters, not bytes. The system and current language need a live
 * FSystemLanguage object; the table lookups do not.
 */
#include "FSystemLanguage.h"
#include "MultiByteText.h"
#include <gtest/gtest.h>

TEST(FSystemLanguage, TableLookups) {
  struct Case {
    const char* name;
    int32 got;
    int32 expected;
  };
  // A failed lookup answers 0, which is also the row of "us", so 0 alone does not tell a miss from
  // a hit.
  const Case cases[] = {
      {"code in capitals is not found", FSystemLanguage::indexOfCode("JP"), 0},
      {"code jp", FSystemLanguage::indexOfCode("jp"), 3},
      {"code bp", FSystemLanguage::indexOfCode("bp"), 49},
      {"id 26 finds the first row", FSystemLanguage::indexOfLanguageId(26), 24},
      {"id 22 finds the first row", FSystemLanguage::indexOfLanguageId(22), 21},
      {"unknown id", FSystemLanguage::indexOfLanguageId(999), 0},
      {"name Malay", FSystemLanguage::indexOfName("Malay"), 48},
      {"name in other case", FSystemLanguage::indexOfName("malay"), 0},
      {"id of row 45", FSystemLanguage::languageIdAt(45), 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.expected);
  }
  EXPECT_STREQ(FSystemLanguage::nameAt(0), "us");
  EXPECT_STREQ(FSystemLanguage::englishNameAt(49), "Brazilian Portuguese");
  EXPECT_EQ(FSystemLanguage::nameAt(50), nullptr);
}

TEST(FSystemLanguage, WithoutAnObjectEveryQueryAnswersZero) {
  ASSERT_EQ(FSystemLanguage::global(), nullptr);
  FSystemLanguage::setOverride(5);
  EXPECT_EQ(FSystemLanguage::systemIndex(), 0);
  EXPECT_EQ(FSystemLanguage::currentIndex(), 0);
}

TEST(FSystemLanguage, OverrideWinsOverTheSystemLanguage) {
  // The language queries answer through this object while it lives; without one, both indexes are
  // 0 even after setOverride, as the test above shows.
  FSystemLanguage language;
  const int32 system = FSystemLanguage::systemIndex();
  EXPECT_GE(system, 0);
  EXPECT_LT(system, FSystemLanguage::kCount);
  FSystemLanguage::setOverride(5);
  EXPECT_EQ(FSystemLanguage::currentIndex(), 5);
  FSystemLanguage::clearOverride();
  EXPECT_EQ(FSystemLanguage::currentIndex(), system);
}

TEST(MultiByteText, JapaneseSecondByteIsNoCharacterOfItsOwn) {
  // In row 3, 0x95 begins a two-byte character and takes the first 0x5C with it, so these three
  // bytes are two characters and only the last 0x5C stands alone. Row 0 sees three characters.
  const char text[] = "\x95\x5C\x5C";
  EXPECT_EQ(MultiByteLength(3, text), 2);
  EXPECT_EQ(MultiByteLength(0, text), 3);
  EXPECT_EQ(MultiByteFindChar(3, text, '\x5C'), text + 2);
  EXPECT_EQ(MultiByteFindLastChar(3, text, '\x5C'), text + 2);
  EXPECT_EQ(MultiByteCountChar(3, text, '\x5C'), 1);
  EXPECT_EQ(MultiByteCountChar(0, text, '\x5C'), 2);
  EXPECT_FALSE(MultiByteCharIs(3, text, 0, '\x95'));
  EXPECT_TRUE(MultiByteCharIs(3, text, 1, '\x5C'));
  char one[3];
  ASSERT_TRUE(MultiByteCharAt(3, text, 0, one));
  EXPECT_STREQ(one, "\x95\x5C");
  EXPECT_FALSE(MultiByteCharAt(3, text, 2, one));
}

TEST(MultiByteText, LeadRangesOfTheThreeLanguages) {
  struct Case {
    const char* name;
    int32 row;
    uint8 byte;
    bool lead;
  };
  const Case cases[] = {
      {"Japanese low range", 3, 0x81, true}, {"Japanese gap", 3, 0xA0, false},
      {"Japanese high", 3, 0xFC, true},      {"Chinese", 9, 0xA0, true},
      {"Chinese above", 9, 0xFD, false},     {"Korean", 17, 0xBF, true},
      {"Korean above", 17, 0xC0, false},     {"English", 0, 0x81, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsLeadByte(c.row, c.byte), c.lead);
  }
  EXPECT_TRUE(IsMultiByteLanguage(9));
  EXPECT_FALSE(IsMultiByteLanguage(1));
}

TEST(MultiByteText, MidAndEditing) {
  FString out;
  EXPECT_TRUE(MultiByteMid(0, "abcdef", 2, 3, out));
  EXPECT_STREQ(out.text(), "cde");
  // Length 0 means up to the end of the text.
  EXPECT_TRUE(MultiByteMid(0, "abcdef", 2, 0, out));
  EXPECT_STREQ(out.text(), "cdef");
  EXPECT_TRUE(MultiByteMid(0, "abcdef", 4, 10, out));
  EXPECT_STREQ(out.text(), "ef");
  // A start at the very end, 3 in a text of 3 characters, fails and also empties out.
  EXPECT_FALSE(MultiByteMid(0, "abc", 3, 1, out));
  EXPECT_STREQ(out.text(), "");

  char path[] = "a\x95\x5C/b";
  EXPECT_TRUE(MultiByteReplaceChar(3, path, '\x5C', '/') == false);
  EXPECT_TRUE(MultiByteReplaceChar(3, path, '/', '\\'));
  EXPECT_STREQ(path, "a\x95\x5C\\b");
  // The literal is split because a hex escape takes every hex digit that follows: in one piece, a
  // and b would join the 0x5C.
  char set[] =
      "\x95\x5C"
      "ab";
  EXPECT_FALSE(MultiByteSetChar(3, set, 0, 'x')); // a two-byte character
  EXPECT_FALSE(MultiByteSetChar(3, set, 1, 'x')); // after a two-byte character
  // Index 2 is b: the two-byte character is index 0 and a is index 1.
  EXPECT_TRUE(MultiByteSetChar(3, set, 2, 'x'));
  EXPECT_STREQ(set,
               "\x95\x5C"
               "ax");
}
