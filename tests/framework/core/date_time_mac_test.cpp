// The Mac bodies of date and time texts over the platform's date utilities.
#include "CmTime.h"
#include <Carbon/DateTimeUtils.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

TEST(CmDateMac, TextsOfTheDateStyles) {
  struct Case {
    const char* name;
    int32 style;
    const char* expected;
  };
  const Case cases[] = {
      {"short", CmDate::kShortDate, "1/2/2001"},
      {"long", CmDate::kLongDate, "Tuesday, January 2, 2001"},
      {"year and month", CmDate::kYearMonth, "January 2001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FString text;
    ASSERT_TRUE(CmDate(2, 1, 2001).format(text, c.style));
    EXPECT_STREQ(text.text(), c.expected);
  }
  FString before1904;
  ASSERT_TRUE(CmDate(31, 12, 1901).format(before1904, CmDate::kLongDate));
  EXPECT_STREQ(before1904.text(), "Tuesday, December 31, 1901");
}

TEST(CmDateMac, ParsedTexts) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    int32 day, month, year;
  };
  const Case cases[] = {
      {"numeric", "12/31/1999", true, 31, 12, 1999},
      {"dashes", "2-29-2000", true, 29, 2, 2000},
      {"long form", "Tuesday, January 2, 2001", true, 2, 1, 2001},
      {"abbreviated month", "Feb 3 2002", true, 3, 2, 2002},
      {"two-digit year", "7/4/76", true, 4, 7, 1976},
      {"two-digit year of this century", "1/2/07", true, 2, 1, 2007},
      {"last two-digit year of this century", "Dec 31 29", true, 31, 12, 2029},
      {"first two-digit year of the last", "1/1/30", true, 1, 1, 1930},
      {"four digits stand as written", "1/2/1907", true, 2, 1, 1907},
      {"day that does not exist", "2/30/2001", false, 0, 0, 0},
      {"mixed separators", "1/2-2001", false, 0, 0, 0},
      {"trailing words", "1/2/2001 and more", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmDate date(1, 1, 1990);
    EXPECT_EQ(date.fromString(c.text), c.ok);
    if (c.ok)
      EXPECT_EQ(date.getJulian(), JulianDay(c.day, c.month, c.year));
    else
      EXPECT_EQ(date.getJulian(), JulianDay(1, 1, 1990));
  }
}

TEST(CmTimeMac, ClockTexts) {
  struct Case {
    const char* name;
    long seconds;
    bool withSeconds;
    const char* expected;
  };
  const Case cases[] = {
      {"midnight", 0, false, "12:00 AM"},
      {"noon", 12 * 3600, false, "12:00 PM"},
      {"afternoon with seconds", 13 * 3600 + 5 * 60 + 9, true, "1:05:09 PM"},
      {"before noon", 11 * 3600 + 59 * 60 + 59, true, "11:59:59 AM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Str255 text = {};
    TimeString(c.seconds, c.withSeconds, text, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), c.expected);
  }
}

TEST(CmTimeMac, ParsedTimes) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    uint32 clock; // seconds of the day for a bare time
  };
  const Case cases[] = {
      {"twelve AM is midnight", "12:00 AM", true, 0},
      {"twelve thirty PM", "12:30 PM", true, 12 * 3600 + 30 * 60},
      {"24-hour clock", "18:45:10", true, 18 * 3600 + 45 * 60 + 10},
      {"hour 13 with PM", "13:00 PM", false, 0},
      {"minute 60", "10:60", false, 0},
      {"no minutes", "10", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmTime time(123u);
    EXPECT_EQ(time.fromString(c.text), c.ok);
    EXPECT_EQ(time.getValue(), c.ok ? c.clock + static_cast<uint32>(CmTime::zoneOffset()) : 123u);
  }
}

namespace {
// In a fresh process: a failed first fill answers false, the next parse fills the cache, and
// later parses use it. Exits 0 when all of that holds.
[[noreturn]] void dateCacheFreshProcess() {
  QxmShimFailDateCacheFills(1);
  CmDate date(1, 1, 1990);
  const bool failed = !date.fromString("1/2/2001") && date.getJulian() == JulianDay(1, 1, 1990);
  const bool retried = date.fromString("1/2/2001") && QxmShimDateCacheFills() == 2;
  const bool kept = date.fromString("3/4/2002") && QxmShimDateCacheFills() == 2;
  std::exit(failed && retried && kept ? 0 : 1);
}
} // namespace

// The date cache is filled once for the process; a fill that fails answers false, and the
// next parse fills it again.
TEST(CmDateMac, TheDateCacheIsFilledOnceAndRetriedAfterAFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child runs afresh, cache unfilled
  EXPECT_EXIT(dateCacheFreshProcess(), ::testing::ExitedWithCode(0), "");
}

// A time's clock text comes from the time of day alone: 3725 seconds is 1:02:05, and 90000
// seconds is hour 1 of the next day's clock; the seconds only when asked.
TEST(CmTimeMac, ClockTextsOfTimeValues) {
  struct Case {
    uint32 seconds;
    bool withSeconds;
    const char* expected;
  };
  const Case cases[] = {
      {3725, true, "1:02:05 AM"},
      {3725, false, "1:02 AM"},
      {90000, true, "1:00:00 AM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const CmTime time(c.seconds + static_cast<uint32>(CmTime::zoneOffset()));
    FString text;
    ASSERT_TRUE(time.formatTime(text, c.withSeconds));
    EXPECT_STREQ(text.text(), c.expected);
  }
}
