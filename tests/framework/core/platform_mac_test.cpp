#include "CmObject.h"
#include "CorePlatform.h"
#include "FString.h"
#include "FSystemLanguage.h"
#include "FUID.h"
#include <CoreFoundation/CoreFoundation.h>
#include <cstring>
#include <gtest/gtest.h>

bool coretest::uidBytesInWindowsOrder() { return false; }

TEST(CmObject, NoInterfaceAnswerIsThePlatformsOwn) {
  // The Mac answers -1.
  EXPECT_EQ(kNoInterface, -1);
}

// Restores the stand-in's settings after a test.
struct ShimGuard {
  ~ShimGuard() {
    QxmShimSetApplicationTextEncoding(0);
    QxmShimSetBundleLocalizations(nullptr, 0);
    QxmShimSetPreferredLocalizations(nullptr, 0);
    QxmShimSetMeasurementSystem(nullptr);
  }
};

TEST(MacFUID, WordsAreStoredMostSignificantByteFirst) {
  FUID id(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(id.data()[i], i + 1) << i;
}

// The bytes are the Mac build's own; the text forms spell the four words as on Windows.
TEST(MacFUID, TextFormsSpellTheWordsNotTheBytes) {
  FUID id(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
  char text[40];
  id.toString(text);
  EXPECT_STREQ(text, "0102030405060708090A0B0C0D0E0F10");
  id.toRegistryString(text);
  EXPECT_STREQ(text, "{01020304-0506-0708-090A-0B0C0D0E0F10}");
  FUID back;
  ASSERT_TRUE(back.fromString("0102030405060708090A0B0C0D0E0F10"));
  EXPECT_EQ(back, id);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(back.data()[i], i + 1) << i;
  FUID small(1, 2, 3, 4);
  small.toString(text);
  EXPECT_STREQ(text, "00000001000000020000000300000004");
}

TEST(MacLanguage, JapaneseScriptGivesJapaneseWithoutALocalisation) {
  ShimGuard guard;
  QxmShimSetApplicationTextEncoding(1);
  FSystemLanguage language;
  EXPECT_EQ(FSystemLanguage::systemIndex(), 3);
}

TEST(MacLanguage, LastPreferredLocalisationThatMatchesDecides) {
  ShimGuard guard;
  const char* bundle[] = {"German", "English", "French"};
  struct Case {
    const char* name;
    const char* preferred[2];
    int count;
    int32 index;
  };
  const Case cases[] = {
      {"German then English gives English", {"German", "English"}, 2, 0},
      {"French only", {"French", nullptr}, 1, 2},
      {"German only", {"German", nullptr}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QxmShimSetBundleLocalizations(bundle, 3);
    QxmShimSetPreferredLocalizations(c.preferred, c.count);
    FSystemLanguage language;
    EXPECT_EQ(FSystemLanguage::systemIndex(), c.index);
  }
}

TEST(MacLanguage, MeasurementSystem) {
  ShimGuard guard;
  struct Case {
    const char* value;
    int32 expected;
  };
  const Case cases[] = {{"U.S.", 0}, {"Metric", 1}, {"metric", 1}, {"Imperial", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    QxmShimSetMeasurementSystem(c.value);
    EXPECT_EQ(FSystemLanguage::measurementSystem(), c.expected);
  }
}

TEST(MacString, FStringDefaultIsMacRoman) {
  FSystemLanguage language;
  FSystemLanguage::setOverride(0);
  FString s("\xC3\xA9t\xC3\xA9"); // UTF-8 of e-acute, t, e-acute
  ASSERT_TRUE(s.fromUTF8());
  EXPECT_STREQ(s.text(), "\x8Et\x8E"); // e-acute is 0x8E in MacRoman
  ASSERT_TRUE(s.toUTF8());
  EXPECT_STREQ(s.text(), "\xC3\xA9t\xC3\xA9");
}

TEST(MacString, JapaneseTextTravelsOnlyWhileTheLanguageIsJapanese) {
  FSystemLanguage language;
  const char* utf8 = "\xE6\x97\xA5\xE6\x9C\xAC"; // two kanji
  FSystemLanguage::setOverride(3);
  FString s(utf8);
  ASSERT_TRUE(s.fromUTF8());
  EXPECT_STREQ(s.text(), "\x93\xFA\x96\x7B"); // their Shift-JIS bytes
  ASSERT_TRUE(s.toUTF8());
  EXPECT_STREQ(s.text(), utf8);
  FSystemLanguage::setOverride(0);
  FString roman(utf8);
  EXPECT_FALSE(roman.fromUTF8());
  EXPECT_STREQ(roman.text(), utf8); // unchanged on failure
}

TEST(MacString, UnicodeConversionsAreAscii) {
  FString s("old");
  const char16_t wide[] = {'a', 'b', 0, 'c', 0};
  EXPECT_TRUE(s.assignUnicode(wide, -1));
  EXPECT_STREQ(s.text(), "ab");
  const char16_t accented[] = {0xE9, 0};
  EXPECT_FALSE(s.assignUnicode(accented, -1));

  FString abc("abc");
  char16_t out[8];
  for (char16_t& u : out) u = 0x7777;
  EXPECT_TRUE(abc.toUnicode(out, -1));
  EXPECT_EQ(out[0], u'a');
  EXPECT_EQ(out[2], u'c');
  EXPECT_EQ(out[3], 0x7777); // no terminator is written
  for (char16_t& u : out) u = 0x7777;
  EXPECT_FALSE(abc.toUnicode(out, 2)); // the whole text or nothing, as on Windows
  EXPECT_EQ(out[0], 0x7777);
  FString empty;
  EXPECT_TRUE(empty.toUnicode(out, -1)); // nothing to convert succeeds, as on Windows
  FString kept("kept");
  EXPECT_FALSE(kept.assignUnicode(accented, -1));
  EXPECT_STREQ(kept.text(), "kept"); // a failed conversion leaves the old text
}

TEST(MacString, EmptyTextGivesAnEmptyCFString) {
  FString empty;
  CFStringRef cf = empty.toCFString(FString::kDefaultEncoding);
  ASSERT_NE(cf, nullptr);
  EXPECT_EQ(CFStringGetLength(cf), 0);
  CFRelease(cf);
  // The string base's default is ASCII, which has no e-acute.
  FTypes::String base("\x8E");
  EXPECT_EQ(base.toCFString(FString::kDefaultEncoding), nullptr);
}

// Taking a CFString into UTF-8 once had room for only two bytes per character.
TEST(MacString, FromCFStringHasRoomForThreeByteCharacters) {
  const char* utf8 = "\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5"; // four kanji, twelve bytes
  CFStringRef cf = CFStringCreateWithCString(kCFAllocatorDefault, utf8, kCFStringEncodingUTF8);
  ASSERT_NE(cf, nullptr);
  FString s;
  EXPECT_TRUE(s.fromCFString(cf, kCFStringEncodingUTF8));
  EXPECT_STREQ(s.text(), utf8);
  CFRelease(cf);
}
