/*
 * Checks the Windows side of the core library: id byte order and text forms, wide and code page
 * strings, and the system language. Some expectations depend on the machine's settings, so they
 * are skipped or worked out from Windows calls. uidBytesInWindowsOrder answers true here and false
 * in the Mac tests.
 */
#include "CmObject.h"
#include "CorePlatform.h"
#include "FString.h"
#include "FSystemLanguage.h"
#include "FUID.h"
#include <gtest/gtest.h>
#include <windows.h>

bool coretest::uidBytesInWindowsOrder() { return true; }

TEST(CmObject, NoInterfaceAnswerIsThePlatformsOwn) {
  // Windows answers 0x80004002.
  EXPECT_EQ(kNoInterface, static_cast<tresult>(0x80004002u));
}

TEST(WinFUID, FirstWordAndHalvesOfTheSecondAreLittleEndian) {
  FUID id(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
  // 0x01020304 is stored as 4, 3, 2, 1. The second word is swapped in halves, 0x0506 to 6, 5 and
  // 0x0708 to 8, 7, and the last two words keep their order.
  const uint8 expected[16] = {4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(id.data()[i], expected[i]) << i;
}

TEST(WinFUID, TextForms) {
  FUID id(1, 2, 3, 4);
  char text[40];
  id.toString(text);
  EXPECT_STREQ(text, "00000001000000020000000300000004");
  id.toRegistryString(text);
  // The third word is split: its upper half 0000 is the fourth group, its lower half 0003 opens
  // the last.
  EXPECT_STREQ(text, "{00000001-0000-0002-0000-000300000004}");
}

TEST(WinString, WideConversions) {
  FString s("old");
  const char16_t empty[] = {0};
  EXPECT_TRUE(s.fromWide(empty, -1));
  EXPECT_EQ(s.length(), 0);
  const char16_t wide[] = {'a', 'b', 'c', 0};
  EXPECT_TRUE(s.fromWide(wide, -1));
  EXPECT_STREQ(s.text(), "abc");
  EXPECT_TRUE(s.fromWide(wide, 2));
  EXPECT_STREQ(s.text(), "ab");

  char16_t out[8] = {};
  FString abc("abc");
  EXPECT_FALSE(abc.toWide(out, -1)); // the text's length leaves no room for the terminator
  // Four units hold the three letters and the terminator.
  EXPECT_TRUE(abc.toWide(out, 4));
  EXPECT_EQ(out[2], u'c');
  EXPECT_EQ(out[3], 0);
  EXPECT_FALSE(abc.toWide(out, 2));
  EXPECT_TRUE(FString().toWide(out, -1));
}

TEST(WinString, AnsiCodePageConversions) {
  if (GetACP() != 1252) GTEST_SKIP() << "needs the Western code page";
  const char16_t eAcute[] = {0xE9, 0};
  FString s;
  EXPECT_TRUE(s.fromWide(eAcute, -1));
  EXPECT_STREQ(s.text(), "\xE9");
  EXPECT_TRUE(s.toUTF8());
  EXPECT_STREQ(s.text(), "\xC3\xA9");
  EXPECT_TRUE(s.fromUTF8());
  EXPECT_STREQ(s.text(), "\xE9");
  EXPECT_EQ(CharToUpper('\xE9'), '\xC9');
}

TEST(WinLanguage, SystemIndexIsTheRowOfTheSystemLanguage) {
  FSystemLanguage language;
  // The mask keeps the primary language and drops the regional part: 0x0407 and 0x0807 both give
  // 7.
  const int32 id = static_cast<int32>(GetSystemDefaultLangID() & 0x3FF);
  EXPECT_EQ(FSystemLanguage::systemIndex(), FSystemLanguage::indexOfLanguageId(id));
  const int32 m = FSystemLanguage::measurementSystem();
  EXPECT_TRUE(m == 0 || m == 1);
}
