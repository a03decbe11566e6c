/*
 * Checks day numbers, calendar arithmetic, clock values, streams, interfaces and text round trips
 * of CmDate and CmTime. A date is one day number, with 0 for no date; a time is a count of seconds
 * that already includes the zone offset. Expected values therefore come from hand-written tables,
 * a plain calendar walk or the C library's local time. The time zone is state of the whole
 * process, so tests that depend on it hold a ZoneScope while they build and read their times.
 */
#include "CmTime.h"
#include "Environment.h"
#include "FArchive.h"
#include "FClassRegistry.h"
#include "FMemoryStream.h"
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {
// Sets the process's time zone for one test and puts the old one back afterwards.
class ZoneScope {
public:
  // The old value is copied into a string before the zone is set, because the pointer from getenv
  // may not survive a change of the environment. A separate flag keeps a TZ that was unset apart
  // from one that was set but empty.
  explicit ZoneScope(const char* zone) {
    const char* old = std::getenv("TZ");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    set(zone);
  }
  // Passes null when TZ was unset before, so that case is not restored as an empty string.
  ~ZoneScope() { set(hadOld_ ? old_.c_str() : nullptr); }

private:
  static void set(const char* zone) { testsupport::setTimeZone(zone); }
  bool hadOld_ = false;
  std::string old_;
};

// Days per month written out by hand, for a plain calendar walk.
int32 referenceDaysInMonth(int32 month, int32 year) {
  static const int32 days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The condition groups as (month == 2 && leap), so 29 is chosen for a leap February alone: 2000
  // gives 29, 1900 gives 28. The month must be 1 to 12, since it indexes the table unchecked.
  return month == 2 && leap ? 29 : days[month - 1];
}
} // namespace

TEST(CmDate, JulianDayTable) {
  struct Case {
    const char* name;
    int32 day, month, year;
    int32 expected;
  };
  // Parts that form no real date give 0, the same value an empty date holds. A year of 99 counts
  // as 1999, so its 1 January lies 365 days before 2451545.
  const Case cases[] = {
      {"1 January 2000", 1, 1, 2000, 2451545},
      {"1 January 1901", 1, 1, 1901, 2415386},
      {"1 January 1970", 1, 1, 1970, 2440588},
      {"15 October 1582", 15, 10, 1582, 2299161},
      {"year 99 is 1999", 1, 1, 99, 2451180},
      {"29 February 2000", 29, 2, 2000, 2451604},
      {"29 February 1999", 29, 2, 1999, 0},
      {"29 February 1900", 29, 2, 1900, 0},
      {"31 April", 31, 4, 2001, 0},
      {"day 0", 0, 1, 2000, 0},
      {"month 13", 1, 13, 2000, 0},
      {"month 0", 1, 0, 2000, 0},
      {"31 December 1999", 31, 12, 1999, 2451544},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JulianDay(c.day, c.month, c.year), c.expected);
  }
}

TEST(CmDate, LeapYearsAndMonthLengths) {
  struct Case {
    const char* name;
    int32 year;
    bool leap;
  };
  // 1900 and 2100 are divisible by 100 but not by 400, so they have no 29 February; 2000 and 2400
  // do. These are the years where a plain divide-by-four rule would fail.
  const Case cases[] = {{"1900", 1900, false}, {"1996", 1996, true}, {"1999", 1999, false},
                        {"2000", 2000, true},  {"2004", 2004, true}, {"2100", 2100, false},
                        {"2400", 2400, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsLeapYear(c.year), c.leap);
    EXPECT_EQ(DaysInMonth(2, c.year), c.leap ? 29 : 28);
    EXPECT_EQ(CmDate(1, 1, c.year).isLeapYear(), c.leap);
    EXPECT_EQ(CmDate(31, 12, c.year).dayOfYear(), c.leap ? 366 : 365);
  }
  EXPECT_EQ(DaysInMonth(4, 2001), 30);
  EXPECT_EQ(DaysInMonth(12, 2001), 31);
  // A month outside 1 to 12 has length 0 instead of raising an error.
  EXPECT_EQ(DaysInMonth(0, 2001), 0);
  EXPECT_EQ(DaysInMonth(13, 2001), 0);
  EXPECT_TRUE(IsValidDate(29, 2, 2000));
  EXPECT_FALSE(IsValidDate(29, 2, 2001));
  EXPECT_FALSE(IsValidDate(0, 5, 2001));
}

// Every day from 1901 to 2100 against a plain calendar walk: split and JulianDay are inverses.
TEST(CmDate, SplitAgreesWithCalendarWalk) {
  int32 day = 1, month = 1, year = 1901;
  // The number and the hand-kept calendar date advance together by one day per pass, starting from
  // 1 January 1901. The loop ends when the walk enters 2101, after 73049 days.
  for (int32 julian = 2415386; year <= 2100; ++julian) {
    int32 m = 0, d = 0, y = 0;
    CmDate(julian).split(m, d, y);
    // ASSERT stops at the first wrong day; one slip would otherwise repeat for the rest of the
    // walk. The day number in the message tells where it happened.
    ASSERT_EQ(d, day) << julian;
    ASSERT_EQ(m, month) << julian;
    ASSERT_EQ(y, year) << julian;
    ASSERT_EQ(JulianDay(day, month, year), julian);
    if (++day > referenceDaysInMonth(month, year)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  // Starting from -1 shows that split writes its results for an empty date too; untouched
  // variables would sum to -3.
  int32 m = -1, d = -1, y = -1;
  CmDate().split(m, d, y);
  EXPECT_EQ(m + d + y, 0); // no date has no parts
}

TEST(CmDate, DayNumberInYearConstructor) {
  struct Case {
    const char* name;
    int32 dayNumber;
    uint32 year;
    int32 expected;
  };
  // With a year, day 1 is 1 January, so day 60 of 2000 is 2451545 + 59, the 29th of February.
  // Small years count from 1900: 100 is 2000 and 1 is 1901. Year 0 is different: the number is
  // then an offset from 1 January 1901, so day 0 is that date itself.
  const Case cases[] = {
      {"day 1 of 2000", 1, 2000, 2451545},   {"day 1 of year 100", 1, 100, 2451545},
      {"day 0 after 1901", 0, 0, 2415386},   {"day 366 after 1901", 366, 0, 2415386 + 366},
      {"day 60 of 2000", 60, 2000, 2451604}, {"day 1 of year 1", 1, 1, 2415386},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CmDate(c.dayNumber, c.year).getJulian(), c.expected);
  }
}

TEST(CmDate, NamesAndWeekdays) {
  // Weekdays run from 1 for Monday to 7 for Sunday, which makes this Saturday 6.
  const CmDate saturday(1, 1, 2000);
  EXPECT_EQ(saturday.weekday(), 6);
  EXPECT_STREQ(saturday.weekdayName(), "Saturday");
  EXPECT_STREQ(saturday.monthName(), "January");
  EXPECT_STREQ(CmDate(2, 1, 2000).weekdayName(), "Sunday");
  EXPECT_STREQ(MonthName(12), "December");
  EXPECT_EQ(MonthName(0), nullptr);
  EXPECT_EQ(MonthName(13), nullptr);
  EXPECT_EQ(WeekdayName(8), nullptr);

  struct Case {
    const char* name;
    const char* text;
    int32 month;
    int32 weekday;
  };
  // Names match in full and without regard to case. An abbreviation, a null or a name from the
  // other list gives 0, which is no valid month or weekday.
  const Case cases[] = {
      {"lower case", "january", 1, 0}, {"capitals", "DECEMBER", 12, 0}, {"mixed", "sUnDaY", 0, 7},
      {"abbreviation", "Jan", 0, 0},   {"null", nullptr, 0, 0},         {"monday", "Monday", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MonthIndex(c.text), c.month);
    EXPECT_EQ(WeekdayIndex(c.text), c.weekday);
  }
  EXPECT_EQ(CmDate(5, "march", 2001).getJulian(), JulianDay(5, 3, 2001));
  // An unknown month name gives index 0, and the date ends up empty.
  EXPECT_EQ(CmDate(5, "Marsh", 2001).getJulian(), 0);
}

TEST(CmDate, LastWeekdayBefore) {
  const CmDate sunday(2, 1, 2000);
  // The date itself counts: asking a Sunday for the last Sunday gives the same day, not the one a
  // week earlier. Monday is then the farthest back, six days before.
  EXPECT_EQ(sunday.lastWeekdayBefore(7).getJulian(), sunday.getJulian());
  EXPECT_EQ(sunday.lastWeekdayBefore(6).getJulian(), JulianDay(1, 1, 2000));
  EXPECT_EQ(sunday.lastWeekdayBefore(1).getJulian(), JulianDay(27, 12, 1999));
  EXPECT_EQ(sunday.lastWeekdayBefore("Monday").getJulian(), JulianDay(27, 12, 1999));
  EXPECT_EQ(sunday.lastWeekdayBefore(0).getJulian(), 0);
  EXPECT_EQ(sunday.lastWeekdayBefore(8).getJulian(), 0);
}

TEST(CmDate, DaysOfTheYearAndArithmetic) {
  EXPECT_EQ(CmDate(1, 3, 2001).dayOfYear(), 60);
  EXPECT_EQ(CmDate(1, 3, 2000).dayOfYear(), 61);
  // First days of the months in a common year. In a leap year the entries from March on move up by
  // one, because 29 February comes before them.
  const int32 starts[] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
  for (int32 m = 1; m <= 12; ++m) {
    SCOPED_TRACE(m);
    // The date supplies the year alone here; its own June does not affect the result for month m.
    EXPECT_EQ(CmDate(10, 6, 2001).firstDayOfMonth(m), starts[m - 1]);
    EXPECT_EQ(CmDate(10, 6, 2000).firstDayOfMonth(m), starts[m - 1] + (m >= 3 ? 1 : 0));
    EXPECT_EQ(CmDate(10, m, 2001).firstDayOfOwnMonth(), starts[m - 1]);
  }
  EXPECT_EQ(CmDate(10, 6, 2001).firstDayOfMonth(0), 0);
  EXPECT_EQ(CmDate(10, 6, 2001).firstDayOfMonth(13), 0);
  EXPECT_EQ(CmDate(28, 2, 2000).plusDays(1).getJulian(), JulianDay(29, 2, 2000));
  EXPECT_EQ(CmDate(28, 2, 2001).plusDays(1).getJulian(), JulianDay(1, 3, 2001));
  // The difference comes back as a CmDate whose number is a count of days, not a calendar day. It
  // is 366 because 2000 is a leap year.
  EXPECT_EQ(CmDate(1, 1, 2001).minusDate(CmDate(1, 1, 2000)).getJulian(), 366);
}

TEST(CmDate, SettersKeepOrRefuse) {
  struct Case {
    const char* name;
    int32 day, month, year;
    char part; // 'd', 'm' or 'y'
    int32 value;
    bool ok;
    int32 expected; // the day number afterwards
  };
  // The setters treat an impossible result differently. setDay and setYear answer false and keep
  // the old date, while setMonth on 31 January with month 2 answers true and stores 0. A month
  // outside the calendar, such as 13, is refused and changes nothing.
  const Case cases[] = {
      {"day that exists", 15, 4, 2001, 'd', 30, true, JulianDay(30, 4, 2001)},
      {"day that does not exist", 15, 4, 2001, 'd', 31, false, JulianDay(15, 4, 2001)},
      {"month keeps the day", 15, 4, 2001, 'm', 7, true, JulianDay(15, 7, 2001)},
      {"month without the day stores 0", 31, 1, 2001, 'm', 2, true, 0},
      {"month 13 refused", 31, 1, 2001, 'm', 13, false, JulianDay(31, 1, 2001)},
      {"year keeps the day", 29, 2, 2000, 'y', 2004, true, JulianDay(29, 2, 2004)},
      {"year without 29 February", 29, 2, 2000, 'y', 2001, false, JulianDay(29, 2, 2000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmDate date(c.day, c.month, c.year);
    const bool ok = c.part == 'd'   ? date.setDay(c.value)
                    : c.part == 'm' ? date.setMonth(c.value)
                                    : date.setYear(c.value);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(date.getJulian(), c.expected);
  }
}

TEST(CmDate, TodayIsTheLocalDate) {
  CmDate date;
  EXPECT_EQ(date.setToday(), kResultOk);
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  ASSERT_NE(local, nullptr);
  // Allow the day to turn over between the two readings.
  const int32 expected = JulianDay(local->tm_mday, local->tm_mon + 1, local->tm_year + 1900);
  // Comparing day numbers keeps the tolerance at one day even when midnight also changes the month
  // or the year.
  EXPECT_LE(std::abs(date.getJulian() - expected), 1);
}

TEST(CmDate, ComparisonAndHash) {
  const CmDate a(1, 1, 2000), b(1, 1, 2000), c(2, 1, 2000);
  // Holds the same number as date a, so the comparison below can differ by type alone.
  const CmTime notADate(2451545u);
  EXPECT_TRUE(a.isEqual(&b));
  EXPECT_FALSE(a.isEqual(&c));
  EXPECT_FALSE(a.isEqual(&notADate));
  EXPECT_EQ(a.compare(&c), -1);
  EXPECT_EQ(c.compare(&a), 1);
  EXPECT_EQ(a.compare(&b), 0);
  // The argument is the modulus, so the result stays below it: 45 here.
  EXPECT_EQ(a.hash(100), 2451545 % 100);
}

TEST(CmDate, StreamFormAndShortRead) {
  FMemoryStream stream;
  FArchive archive(&stream);
  ASSERT_TRUE(CmDate(1, 1, 2000).writeTo(archive));
  const uint8 expected[] = {0x59, 0x68, 0x25, 0x00}; // 2451545 = 0x00256859, little-endian
  ASSERT_EQ(stream.getSize(), 4);
  EXPECT_EQ(std::memcmp(stream.getData(), expected, 4), 0);
  // Writing left the position at the end of the stream, so it must go back before the same archive
  // can read.
  stream.rewind();
  CmDate back;
  ASSERT_TRUE(back.readFrom(archive));
  EXPECT_EQ(back.getJulian(), 2451545);

  // Three of the four bytes make the read fail partway. The cast drops const because the stream
  // takes a writable buffer; this test just reads from it.
  FMemoryStream shortStream(const_cast<uint8*>(expected), 3);
  FArchive shortArchive(&shortStream);
  CmDate kept(5, 5, 2005);
  EXPECT_FALSE(kept.readFrom(shortArchive));
  // A failed read leaves the earlier date in place instead of a half-read number.
  EXPECT_EQ(kept.getJulian(), JulianDay(5, 5, 2005));
}

TEST(CmDate, InterfaceAndRegistry) {
  // The created object arrives with a reference that belongs to the caller, which is why the test
  // drops it at the end.
  CmObject* made = FClassRegistry::instance(true)->createObject("CmDate");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isTypeOf("CmObject"));
  EXPECT_EQ(static_cast<CmDate*>(made)->getJulian(), 0);
  made->dropReference();

  CmDate* date = new CmDate(3, 2, 2001);
  IDate* face = nullptr;
  // The query adds a reference of its own, giving 2. Releasing the interface brings the count back
  // to 1, and dropping the creator's reference brings it to 0.
  ASSERT_EQ(date->queryInterface(IID_IDate.data(), reinterpret_cast<void**>(&face)), kResultOk);
  EXPECT_EQ(date->getRefCount(), 2);
  EXPECT_EQ(face->getDay(), 3);
  EXPECT_EQ(face->getMonth(), 2);
  EXPECT_EQ(face->getYear(), 2001);
  char text[CmDate::kTextSize];
  EXPECT_EQ(face->getText(CmDate::kShortDate, text), kResultOk);
  EXPECT_NE(std::strstr(text, "2001"), nullptr);
  // 7 is not a known style, so the call reports kResultFalse instead of falling back to another
  // one.
  EXPECT_EQ(face->getText(7, text), kResultFalse);
  EXPECT_EQ(face->release(), 1);
  EXPECT_EQ(date->dropReference(), 0);

  FUnknown* fresh = CmDate::createInterface();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->release(), 0);
}

// A date written in the system's short style is read back as the same day.
TEST(CmDate, FormatParsesBack) {
  struct Case {
    const char* name;
    int32 day, month, year;
  };
  const Case cases[] = {{"new year 2001", 1, 1, 2001},
                        {"end of a leap February", 29, 2, 2000},
                        {"late in the year", 31, 12, 1999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CmDate date(c.day, c.month, c.year);
    FString text;
    ASSERT_TRUE(date.format(text, CmDate::kShortDate));
    CmDate back;
    // The short style depends on the system's settings, so the test compares the day read back and
    // not a fixed text. The text is printed on failure to show which form was not understood.
    ASSERT_TRUE(back.fromString(text.text())) << text.text();
    EXPECT_EQ(back.getJulian(), date.getJulian());
    FString longText, yearMonth;
    ASSERT_TRUE(date.format(longText, CmDate::kLongDate));
    EXPECT_NE(std::strstr(longText.text(), MonthName(c.month)), nullptr) << longText.text();
    ASSERT_TRUE(date.format(yearMonth, CmDate::kYearMonth));
    EXPECT_NE(std::strstr(yearMonth.text(), std::to_string(c.year).c_str()), nullptr)
        << yearMonth.text();
  }
  // A format that fails, for an empty date or an unknown style, must leave the caller's text
  // alone.
  FString text("unchanged");
  EXPECT_FALSE(CmDate().format(text, CmDate::kShortDate));
  EXPECT_FALSE(CmDate(1, 1, 2001).format(text, 3));
  EXPECT_STREQ(text.text(), "unchanged");
  CmDate kept(1, 1, 2001);
  // Text without a date, empty text and null are all refused, and the date keeps its value.
  EXPECT_FALSE(kept.fromString("no date at all"));
  EXPECT_FALSE(kept.fromString(""));
  EXPECT_FALSE(kept.fromString(nullptr));
  EXPECT_EQ(kept.getJulian(), JulianDay(1, 1, 2001));
}

TEST(CmTime, ClockValuesWithAZoneWithoutDaylightSaving) {
  ZoneScope zone("XXX1"); // one hour west, no daylight saving
  EXPECT_EQ(CmTime::zoneOffset(), 3600);
  EXPECT_FALSE(CmTime::zoneHasDaylight());
  // 23:30 is 84600 seconds, and the zone offset of 3600 makes 88200, which is past the end of the
  // day at 86400. The raw clock therefore reads 0:30 of the next day, while the local getters take
  // the offset off again and still give 23:30 on 1 January.
  const CmTime late(CmDate(1, 1, 1901), 23, 30, 0);
  EXPECT_EQ(late.getValue(), 88200u);
  EXPECT_EQ(late.getDate().getJulian(), 2415386);
  EXPECT_EQ(late.localHour(), 23);
  EXPECT_EQ(late.localMinute(), 30);
  EXPECT_EQ(late.rawHour(), 0);
  EXPECT_EQ(late.rawMinute(), 30);
  // Without a date the value is just the time of day, 37230 seconds, plus the zone offset.
  const CmTime bare(10, 20, 30);
  EXPECT_EQ(bare.getValue(), 3600u + 37230u);
  EXPECT_EQ(bare.localHour(), 10);
  EXPECT_EQ(bare.rawSecond(), 30);
  EXPECT_FALSE(CmTime(CmDate(1, 7, 1999), 12, 0, 0).isDaylightSaving());
}

TEST(CmTime, DaylightSavingRules) {
  ZoneScope zone("UTC0");
  // 4 April 1999 is day 35887 after 1 January 1901; 31 October 1999 is day 36097.
  EXPECT_EQ(CmTime::daylightSavingStart(1999), 35887u * 86400u + 7200u);
  // Daylight saving ends at 1:00 standard time, which a clock running an hour ahead shows as 2:00.
  EXPECT_EQ(CmTime::daylightSavingEnd(1999), 36097u * 86400u + 3600u);
  struct Case {
    const char* name;
    int32 year;
    int32 startDay, startMonth;
    int32 endDay;
  };
  // The start rule depends on the year, so the rows take both sides of the change between 1986 and
  // 1987 and the two exceptional years 1974 and 1975. The end is the last Sunday of October
  // throughout, so the table holds just its day.
  const Case cases[] = {
      {"1999: first Sunday of April", 1999, 4, 4, 31},
      {"1976: last Sunday of April", 1976, 25, 4, 31},
      {"1974: 6 January", 1974, 6, 1, 27},
      {"1975: 23 February", 1975, 23, 2, 26},
      {"1987: first Sunday of April", 1987, 5, 4, 25},
      {"1986: last Sunday of April", 1986, 27, 4, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        CmTime::daylightSavingStart(c.year),
        CmTime::fromStandardTime(CmDate(c.startDay, c.startMonth, c.year), 2, 0, 0).getValue());
    EXPECT_EQ(CmTime::daylightSavingEnd(c.year),
              CmTime::fromStandardTime(CmDate(c.endDay, 10, c.year), 1, 0, 0).getValue());
  }
  // Without daylight saving in the zone nothing lies in it.
  EXPECT_FALSE(CmTime(CmTime::daylightSavingStart(1999)).isDaylightSaving());
}

TEST(CmTime, DaylightSavingInAZoneThatObservesIt) {
  ZoneScope zone("EST5EDT");
  ASSERT_EQ(CmTime::zoneOffset(), 18000);
  ASSERT_TRUE(CmTime::zoneHasDaylight());
  const uint32 start = CmTime::daylightSavingStart(1999);
  const uint32 end = CmTime::daylightSavingEnd(1999);
  // The period includes its start and excludes its end, checked one second to either side of both
  // limits.
  EXPECT_FALSE(CmTime(start - 1).isDaylightSaving());
  EXPECT_TRUE(CmTime(start).isDaylightSaving());
  EXPECT_TRUE(CmTime(end - 1).isDaylightSaving());
  EXPECT_FALSE(CmTime(end).isDaylightSaving());

  // Noon local on 1 July 2000 is 16:00 universal time; the local clock reads it back.
  const CmDate july(1, 7, 2000);
  // Noon in July is on daylight time, four hours behind universal time and not five, which gives
  // 16:00.
  const CmTime noon(july, 12, 0, 0);
  EXPECT_EQ(noon.getValue(),
            static_cast<uint32>(july.getJulian() - 2415386) * 86400u + 16u * 3600u);
  EXPECT_EQ(noon.localHour(), 12);
  EXPECT_EQ(noon.getDate().getJulian(), july.getJulian());
  // In winter the offset is the full five hours, so the stored value falls on 2 January, yet the
  // local date must remain the 1st.
  const CmTime winter(CmDate(1, 1, 2000), 23, 59, 59);
  EXPECT_EQ(winter.localHour(), 23);
  EXPECT_EQ(winter.getDate().getJulian(), JulianDay(1, 1, 2000));
  // Takes the clock time from another value and puts it on the given date; daylight saving is
  // counted once, so the value comes out the same.
  const CmTime copy(july, noon);
  EXPECT_EQ(copy.getValue(), noon.getValue());
}

TEST(CmTime, ComparisonStreamAndInterface) {
  const CmTime a(100u), b(100u), c(200u);
  // Same number as a, different type: equality must refuse it.
  const CmDate notATime(100);
  EXPECT_TRUE(a.isEqual(&b));
  EXPECT_FALSE(a.isEqual(&c));
  EXPECT_FALSE(a.isEqual(&notATime));
  EXPECT_EQ(a.compare(&c), -1);
  EXPECT_EQ(c.compare(&a), 1);
  EXPECT_EQ(c.hash(7), 200 % 7);

  FMemoryStream stream;
  FArchive archive(&stream);
  ASSERT_TRUE(CmTime(0x01020304u).writeTo(archive));
  const uint8 expected[] = {0x04, 0x03, 0x02, 0x01};
  ASSERT_EQ(stream.getSize(), 4);
  EXPECT_EQ(std::memcmp(stream.getData(), expected, 4), 0);
  stream.rewind();
  CmTime back;
  ASSERT_TRUE(back.readFrom(archive));
  EXPECT_EQ(back.getValue(), 0x01020304u);
  FMemoryStream shortStream(const_cast<uint8*>(expected), 2);
  FArchive shortArchive(&shortStream);
  EXPECT_FALSE(back.readFrom(shortArchive));
  EXPECT_EQ(back.getValue(), 0x01020304u);

  // With a zero offset the hour, minute and second given below are also the ones the interface
  // reads back.
  ZoneScope zone("UTC0");
  CmTime* time = new CmTime(CmTime::fromStandardTime(CmDate(3, 2, 2001), 4, 5, 6));
  ITime* face = nullptr;
  ASSERT_EQ(time->queryInterface(IID_ITime.data(), reinterpret_cast<void**>(&face)), kResultOk);
  EXPECT_EQ(face->getHour(), 4);
  EXPECT_EQ(face->getMinute(), 5);
  EXPECT_EQ(face->getSecond(), 6);
  CmDate* date = new CmDate;
  // getDate fills an object supplied by the caller. Null, or an object that is not a date, is
  // answered with kInvalidArgument.
  EXPECT_EQ(face->getDate(static_cast<IDate*>(date)), kResultOk);
  EXPECT_EQ(date->getJulian(), JulianDay(3, 2, 2001));
  EXPECT_EQ(face->getDate(nullptr), kInvalidArgument);
  EXPECT_EQ(face->getDate(static_cast<ITime*>(time)), kInvalidArgument);
  // The counts show that getDate leaves no reference behind, neither on the date it filled nor on
  // the object it refused. The 2 on time is the creator's reference and face.
  EXPECT_EQ(date->getRefCount(), 1);
  EXPECT_EQ(time->getRefCount(), 2);
  date->dropReference();
  EXPECT_EQ(face->release(), 1);
  EXPECT_EQ(time->dropReference(), 0);

  CmObject* made = FClassRegistry::instance(true)->createObject("CmTime");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<CmTime*>(made)->getValue(), 0u);
  made->dropReference();
}

// The local clock read back through the zone offset gives the local clock again.
TEST(CmTime, NowIsTheLocalTimeOfDay) {
  // The Windows clock follows the system's zone, which a TZ setting does not change.
  std::optional<ZoneScope> zone;
  // emplace builds the scope in place, so no temporary restores the old zone early, and it lasts
  // until the test ends.
  if (testsupport::localClockFollowsTimeZone()) zone.emplace("XXX1");
  CmTime now;
  EXPECT_EQ(now.setNow(), kResultOk);
  const std::time_t t = std::time(nullptr);
  const std::tm* local = std::localtime(&t);
  ASSERT_NE(local, nullptr);
  const int32 expected = local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec;
  // The raw second can stand in for the local one because an offset of whole minutes does not
  // change it.
  const int32 got = now.localHour() * 3600 + now.localMinute() * 60 + now.rawSecond();
  // The difference is taken around the clock, so readings on either side of midnight still count
  // as close: 86399 against 1 gives 86398, two seconds apart.
  const int32 apart = (got - expected + 86400) % 86400;
  EXPECT_TRUE(apart <= 2 || apart >= 86398) << got << " " << expected;
  EXPECT_EQ(now.getValue(),
            static_cast<uint32>(got + CmTime::zoneOffset())); // the zone offset is added
}

TEST(CmTime, TextsParseBack) {
  ZoneScope zone("UTC0");
  const CmTime time = CmTime::fromStandardTime(CmDate(2, 1, 2001), 13, 5, 9);
  FString withSeconds, without;
  ASSERT_TRUE(time.formatTime(withSeconds, true));
  ASSERT_TRUE(time.formatTime(without, false));
  // The layout varies with the system's settings, so the test looks for the minutes and seconds
  // alone. In 13:05:09 the text 09 can come from nothing but the seconds, so it must be missing
  // from the short form.
  EXPECT_NE(std::strstr(withSeconds.text(), "05"), nullptr) << withSeconds.text();
  EXPECT_NE(std::strstr(withSeconds.text(), "09"), nullptr) << withSeconds.text();
  EXPECT_EQ(std::strstr(without.text(), "09"), nullptr) << without.text();

  FString date;
  ASSERT_TRUE(time.getDate().format(date, CmDate::kShortDate));
  CmTime parsed;
  // A date, a space and a time parse into one full value, equal to the original.
  ASSERT_TRUE(parsed.fromString((date + " " + withSeconds).text()))
      << (date + " " + withSeconds).text();
  EXPECT_EQ(parsed.getValue(), time.getValue());

  CmTime bare(5u);
  ASSERT_TRUE(bare.fromString(withSeconds.text())) << withSeconds.text();
  // No date is filled in from elsewhere: the result is 47109, the seconds of the day, with a zone
  // offset of 0.
  EXPECT_EQ(bare.getValue(), 13u * 3600u + 5u * 60u + 9u); // a bare time of day

  CmTime kept(77u);
  EXPECT_FALSE(kept.fromString("not a time"));
  // A run of 500 digits is refused like any other text that is no time, and the value stays.
  EXPECT_FALSE(kept.fromString(std::string(500, '1').c_str()));
  EXPECT_EQ(kept.getValue(), 77u);
}
