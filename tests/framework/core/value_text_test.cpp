/*
 * Compares the texts made from numbers, sizes, times and names with literals, mostly in tables
 * whose rows sit on the limits where a unit, a plural or a rounding changes. The single formatters
 * are tested first, then the functions that choose one by kind, which must give the same texts.
 * Char buffers are kValueTextSize long throughout. The expected words are English, which holds
 * only while no translator is set, so the last test removes the one it installs.
 */
#include "CmTime.h"
#include "ValueText.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
// Serves the formatters that take a buffer and one int32. The result is copied into a string
// before the buffer goes away.
std::string formatted(void (*format)(char*, int32), int32 value) {
  char buffer[kValueTextSize];
  format(buffer, value);
  return buffer;
}
} // namespace

TEST(ValueText, NumberTexts) {
  char buffer[kValueTextSize];
  FormatSampleRate(buffer, 44100.0f);
  EXPECT_STREQ(buffer, "44.100 kHz");
  FormatSampleRate(buffer, 96000.0f);
  EXPECT_STREQ(buffer, "96.000 kHz");
  EXPECT_EQ(formatted(FormatBitDepth, 24), "24 bit");
  EXPECT_EQ(formatted(FormatBitDepth, 32), "32 bit float");
  EXPECT_EQ(formatted(FormatBitRate, 128000), "128 kBit/s");
  // The division by 1000 cuts and does not round: 128999 still gives 128.
  EXPECT_EQ(formatted(FormatBitRate, 128999), "128 kBit/s");
  EXPECT_EQ(formatted(FormatChannels, 1), "Mono");
  EXPECT_EQ(formatted(FormatChannels, 2), "Stereo");
  EXPECT_EQ(formatted(FormatChannels, 6), "6 Channels");
}

TEST(ValueText, ByteSizes) {
  struct Case {
    const char* name;
    int64 size;
    const char* expected;
  };
  // A unit is left only above 1024 of it: 1024 stays in bytes, while 1025 / 1024 = 1.0009 shows as
  // 1.00 KB. Gigabytes are the largest unit, so 2048 of them stay as they are. The int64 casts
  // come first because 5 * 1024 * 1024 * 1024 does not fit a 32-bit int.
  const Case cases[] = {
      {"zero", 0, "0 Bytes"},
      {"exactly 1024 stays bytes", 1024, "1024 Bytes"},
      {"1025 is kilobytes", 1025, "1.00 KB"},
      {"one and a half kilobytes", 1536, "1.50 KB"},
      {"megabytes", 3 * 1024 * 1024 + 512 * 1024, "3.50 MB"},
      {"gigabytes", int64(5) * 1024 * 1024 * 1024, "5.00 GB"},
      {"at most gigabytes", int64(2048) * 1024 * 1024 * 1024, "2048.00 GB"},
  };
  char buffer[kValueTextSize];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormatByteSize(buffer, c.size);
    EXPECT_STREQ(buffer, c.expected);
  }
}

TEST(ValueText, Floats) {
  struct Case {
    const char* name;
    double number;
    int32 decimals;
    const char* expected;
  };
  // With -1 decimals, trailing zeros are cut, so 1.50 becomes 1.5 and 2.00 loses its point as
  // well. A count of zero or more keeps exactly that many digits. The sign goes when rounding
  // leaves zero: -0.001 at two decimals is 0.00, but -0.01 keeps its minus.
  const Case cases[] = {
      {"trailing zero cut", 1.5, -1, "1.5"},
      {"bare point cut", 2.0, -1, "2"},
      {"two decimals kept", 1.25, -1, "1.25"},
      {"inner zero kept", 1.05, -1, "1.05"},
      {"no negative zero", -0.001, 2, "0.00"},
      {"negative kept", -0.01, 2, "-0.01"},
      {"zero decimals", 2.6, 0, "3"},
      {"three decimals", 3.14159, 3, "3.142"},
      {"small negative zero decimals", -0.4, 0, "0"},
      {"negative two decimals cut", -1.50, -1, "-1.5"},
  };
  char buffer[kValueTextSize];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormatFloat(buffer, c.number, c.decimals);
    EXPECT_STREQ(buffer, c.expected);
    FString s;
    FormatFloatText(s, c.number, c.decimals);
    EXPECT_STREQ(s.text(), c.expected);
  }
  // Many decimals stay within the buffer.
  FormatFloat(buffer, 1.0, 500);
  // The full text would need 502 characters; it is cut so that the terminating zero still fits.
  EXPECT_EQ(std::strlen(buffer), size_t(kValueTextSize - 1));
}

TEST(ValueText, ClockTimes) {
  struct Case {
    const char* name;
    int32 seconds;
    bool padded;
    int32 unitMode;
    const char* expected;
  };
  // 3725 is 1 * 3600 + 2 * 60 + 5. Unit mode 0 adds nothing, 1 a letter and 2 a word. The unit
  // names the largest part shown and takes its number from it: 65 seconds read 1:05 minute, 125
  // read 02:05 minutes. Padding touches only the leading part.
  const Case cases[] = {
      {"hours, short unit", 3725, false, 1, "1:02:05 h"},
      {"hours, padded, no unit", 3725, true, 0, "01:02:05"},
      {"minutes", 125, false, 0, "2:05"},
      {"minutes padded with word", 125, true, 2, "02:05 minutes"},
      {"one minute word", 65, false, 2, "1:05 minute"},
      {"seconds", 7, false, 1, "7 s"},
      {"seconds padded", 7, true, 0, "07"},
      {"one hour word", 3600, false, 2, "1:00:00 hour"},
      {"zero", 0, false, 2, "0 seconds"},
  };
  char buffer[kValueTextSize];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormatClockTime(buffer, c.seconds, c.padded, c.unitMode);
    EXPECT_STREQ(buffer, c.expected);
  }
  FormatClockTimeHMS(buffer, 65, true);
  // This form shows the hours even when they are zero, unlike FormatClockTime, which starts at the
  // minutes for 65 seconds.
  EXPECT_STREQ(buffer, "00:01:05");
  FormatClockTimeHMS(buffer, 36005, false);
  EXPECT_STREQ(buffer, "10:00:05");
}

TEST(ValueText, Durations) {
  struct Case {
    const char* name;
    int64 seconds;
    bool drop;
    const char* expected;
  };
  // Parts that are zero are left out, so 7205 gives hours and seconds only. Exactly 60 stays in
  // seconds, while 61 already splits into a minute and a second. The drop flag works only beside
  // hours: 3661 loses its second, 61 keeps it. Days are not a unit of their own: 180000 / 3600 =
  // 50 hours.
  const Case cases[] = {
      {"one second", 1, false, "1 second"},
      {"sixty seconds", 60, false, "60 seconds"},
      {"all three", 3661, false, "1 hour, 1 minute, 1 second"},
      {"seconds dropped beside hours", 3661, true, "1 hour, 1 minute"},
      {"seconds kept without hours", 61, true, "1 minute, 1 second"},
      {"two minutes", 120, false, "2 minutes"},
      {"days count as hours", 2 * 86400 + 7200, false, "50 hours"},
      {"hours and seconds", 7205, false, "2 hours, 5 seconds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FString s;
    FormatDuration(s, c.seconds, c.drop);
    EXPECT_STREQ(s.text(), c.expected);
  }
  EXPECT_STREQ(TimeUnitName(0, true), "hour");
  EXPECT_STREQ(TimeUnitName(1, false), "minutes");
  // Index 3 lies past hours, minutes and seconds and gives an empty text, not null.
  EXPECT_STREQ(TimeUnitName(3, true), "");
  FString s;
  CmTime(3661u).formatDuration(s, true);
  EXPECT_STREQ(s.text(), "1 hour, 1 minute");
}

TEST(ValueText, DisplayKinds) {
  struct Case {
    const char* name;
    int64 value;
    int32 kind;
    const char* expected;
  };
  // The first number does not fit 32 bits, so it shows that the value passes through at full
  // width.
  const Case cases[] = {
      {"number", -1234567890123LL, kValueNumber, "-1234567890123"},
      {"sample rate", 48000, kValueSampleRate, "48.000 kHz"},
      {"channels", 2, kValueChannels, "Stereo"},
      {"bit depth", 16, kValueBitDepth, "16 bit"},
      {"bit rate", 320000, kValueBitRate, "320 kBit/s"},
      {"byte size", 2048, kValueByteSize, "2.00 KB"},
      {"duration drops seconds", 3661, kValueDuration, "1 hour, 1 minute"},
      {"kind outside the table", 5, 7, ""},
      {"negative kind outside the table", 5, -2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old content must be replaced even for an unknown kind, where the result is an empty
    // text.
    FString s("old");
    FormatValueText(s, c.value, c.kind);
    EXPECT_STREQ(s.text(), c.expected);
    char buffer[kValueTextSize];
    FormatValue(buffer, c.value, c.kind);
    EXPECT_STREQ(buffer, c.expected);
  }
}

TEST(ValueText, DateTimeIsDateBlankTime) {
  // Above 2147483647, so a detour through a signed 32-bit value would turn it negative and give
  // another date.
  const uint32 seconds = 3158000000u;
  const CmTime time(seconds);
  FString date, clock, expected, s;
  ASSERT_TRUE(time.getDate().format(date, CmDate::kShortDate));
  ASSERT_TRUE(time.formatTime(clock, false));
  // Built from the date and time formatters themselves, so the test checks how the parts are
  // joined and does not fix their own formats.
  expected = date + " " + clock;
  FormatDateTime(s, seconds);
  EXPECT_STREQ(s.text(), expected.text());
  FormatValueText(s, seconds, kValueDateTime);
  EXPECT_STREQ(s.text(), expected.text());
}

TEST(ValueText, CopyNames) {
  struct Case {
    const char* name;
    const char* before;
    const char* after;
  };
  // A trailing Copy without a number counts as the first, so the next is 2; otherwise the number
  // grows by one, as in 9 to 10. Blanks around the last Copy shrink to one. PresetCopy has no
  // blank before the word, so the name stays whole, yet the number is still 2. An empty name keeps
  // the leading blank.
  const Case cases[] = {
      {"first copy", "Preset", "Preset Copy"},
      {"second copy", "Preset Copy", "Preset Copy 2"},
      {"third copy", "Preset Copy 2", "Preset Copy 3"},
      {"blanks before the number", "Preset Copy   9", "Preset Copy 10"},
      {"several blanks before the word", "Preset   Copy", "Preset Copy 2"},
      {"word without a blank keeps the name", "PresetCopy", "PresetCopy Copy 2"},
      {"last occurrence", "Copy of Copy 4", "Copy of Copy 5"},
      {"empty name", "", " Copy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FString s(c.before);
    MakeCopyName(s);
    EXPECT_STREQ(s.text(), c.after);
  }
}

TEST(ValueText, UnitWordsGoThroughTheTranslator) {
  // A null answer means no translation, and the English word is used, as Mono shows below.
  SetUnitWordTranslator([](const char* english) -> const char* {
    return std::strcmp(english, "Stereo") == 0 ? "Zweikanal"
           : std::strcmp(english, "Copy") == 0 ? "Kopie"
                                               : nullptr;
  });
  char buffer[kValueTextSize];
  FormatChannels(buffer, 2);
  EXPECT_STREQ(buffer, "Zweikanal");
  FormatChannels(buffer, 1);
  EXPECT_STREQ(buffer, "Mono");
  // The search for an existing copy mark uses the translated word too, so Kopie is recognised and
  // only the number is added.
  FString s("Preset Kopie");
  MakeCopyName(s);
  EXPECT_STREQ(s.text(), "Preset Kopie 2");
  // The translator is shared by the whole program; left in place, it would change the words that
  // other tests expect.
  SetUnitWordTranslator(nullptr);
}
