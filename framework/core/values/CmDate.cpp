/*
 * Keeps a calendar date as one Julian day number, with 0 as the result for a date that does not
 * exist. The getters take the number apart with split, and the setters build a new one with
 * rawJulian or JulianDay. JulianDay checks its input and moves years below 100 up by 1900;
 * rawJulian does neither, so its callers must pass a real day. Comparing, hashing and day
 * arithmetic work on the number directly, while text goes through platformFormat and
 * platformParse.
 */
#include "CmDate.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include <cstring>
#include <ctime>
#include <new>

CM_DEFINE_CLASS(CmDate, CmObject, CmDate::create, 0)

const FUID IID_IDate(0xC7C3FC58, 0x10D14FD0, 0x923DBFF3, 0x6627C573);

namespace {
// IID_IDate is defined above this object and so is initialised before it.
FHostClassInit gDateHostClass([] {
  FHostClasses::registerHostClass(IID_IDate, &CmDate::createInterface);
});

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
const char* const kMonthCapitals[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                      "MAY",       "JUNE",     "JULY",     "AUGUST",
                                      "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
const char* const kWeekdayNames[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
const char* const kWeekdayCapitals[] = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                        "FRIDAY", "SATURDAY", "SUNDAY"};
const int32 kDaysPerMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Day of the year on which each month starts in a common year: March is 1 + 31 + 28 = 60. Leap
// years are corrected in firstDayOfMonth.
const int32 kMonthStarts[] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// The day number of a day that exists, years taken as they are.
int32 rawJulian(int32 day, int32 month, int32 year) {
  // Years are counted from March, which puts the leap day at the end; January and February belong
  // to the year before. For 1 January 2000, y is 1999 and the terms are 693960 + 1 + 306 + 36159 +
  // 1721119 = 2451545. Each division must truncate on its own, so the terms cannot be merged.
  const bool early = month <= 2;
  const int64 y = early ? year - 1 : year;
  const int64 m = month;
  const int64 r = (y / 100 * 146097) / 4 + day + (m * 153 - 457 + (early ? 1836 : 0)) / 5 +
                  (y % 100 * 1461) / 4 + 1721119;
  return static_cast<int32>(r);
}

// Gives a 1-based index, and 0 for a null or unknown name. Raising the name to capitals first
// makes the match work whatever the process-wide case mode is.
int32 indexOfName(const char* name, const char* const* capitals, int32 count) {
  if (!name) return 0;
  FString upper(name);
  upper.toUpper();
  for (int32 i = 0; i < count; ++i)
    if (upper.compare(capitals[i], 0) == 0) return i + 1;
  return 0;
}
} // namespace

bool IsLeapYear(int32 year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32 DaysInMonth(int32 month, int32 year) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDaysPerMonth[month - 1];
}

bool IsValidDate(int32 day, int32 month, int32 year) {
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

int32 JulianDay(int32 day, int32 month, int32 year) {
  // Comes before the check so that the leap year test sees the full year: 29 February of year 0 is
  // tested as 1900 and refused. Negative years move too, so -5 becomes 1895.
  if (year < 100) year += 1900;
  if (!IsValidDate(day, month, year)) return 0;
  // Years before the start of the count would give a day number of 0 or less.
  if (year <= 0) return 0;
  return rawJulian(day, month, year);
}

int32 MonthIndex(const char* name) { return indexOfName(name, kMonthCapitals, 12); }
int32 WeekdayIndex(const char* name) { return indexOfName(name, kWeekdayCapitals, 7); }
const char* MonthName(int32 month) {
  return month >= 1 && month <= 12 ? kMonthNames[month - 1] : nullptr;
}
const char* WeekdayName(int32 weekday) {
  return weekday >= 1 && weekday <= 7 ? kWeekdayNames[weekday - 1] : nullptr;
}

CmDate::CmDate(int32 day, int32 month, int32 year) : julian_(JulianDay(day, month, year)) {}

CmDate::CmDate(int32 day, const char* monthName, int32 year)
    : julian_(JulianDay(day, MonthIndex(monthName), year)) {}

// With year 0 the number is an offset from kJan1901. Otherwise it is a 1-based day of the year and
// may run past its end: day 32 of 2001 is 1 February, day 366 is 1 January 2002. Here 100 means
// 2000, whereas JulianDay leaves 100 alone.
CmDate::CmDate(int32 dayNumber, uint32 year) {
  if (year == 0) {
    julian_ = kJan1901 + dayNumber;
    return;
  }
  if (year <= 100) year += 1900;
  if (year > 1000000) return;
  julian_ = rawJulian(1, 1, static_cast<int32>(year)) + dayNumber - 1;
}

CmObject* CmDate::create() { return new (std::nothrow) CmDate; }
CmObject* CmDate::clone() const { return new (std::nothrow) CmDate(*this); }

// Returns nullptr when memory runs out; otherwise the caller gets the object through its IDate
// base.
FUnknown* CmDate::createInterface() {
  auto* date = new (std::nothrow) CmDate;
  return date ? static_cast<IDate*>(date) : nullptr;
}

tresult CmDate::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IDate.equals(iid)) {
    addRef();
    *obj = static_cast<IDate*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

// Reverses rawJulian. Numbers up to 1721119, the day before 1 March of year 0, give zeros in all
// three fields, which is how the getters report an empty date.
void CmDate::split(int32& month, int32& day, int32& year) const {
  if (julian_ <= 1721119) {
    month = day = year = 0;
    return;
  }
  // Peels off centuries (q), years in the century (y) and months from March (m). For 2451545, j is
  // 730426, q 19, y 99, d 307 and m 10, which gives day 1.
  const int64 j = int64(julian_) - 1721119;
  const int64 q = (4 * j - 1) / 146097;
  int64 d = (4 * j - 1 - 146097 * q) / 4;
  const int64 y = (4 * d + 3) / 1461;
  d = (4 * d + 3 - 1461 * y + 4) / 4;
  const int64 m = (5 * d - 3) / 153;
  day = static_cast<int32>(((5 * d - 3) % 153 + 5) / 5);
  year = static_cast<int32>(100 * q + y);
  // Months 10 and 11 counted from March are January and February of the next calendar year, so
  // 1999 with m 10 becomes January 2000.
  if (m < 10) {
    month = static_cast<int32>(m + 3);
  } else {
    month = static_cast<int32>(m - 9);
    ++year;
  }
}

int32 CmDate::day() const {
  int32 m, d, y;
  split(m, d, y);
  return d;
}

int32 CmDate::month() const {
  int32 m, d, y;
  split(m, d, y);
  return m;
}

int32 CmDate::year() const {
  int32 m, d, y;
  split(m, d, y);
  return y;
}

// Monday is 1 and Sunday 7: 2451545 % 7 is 5, so 1 January 2000 gives 6, Saturday. An empty date
// gives 1 as well.
int32 CmDate::weekday() const { return julian_ % 7 + 1; }
const char* CmDate::weekdayName() const { return WeekdayName(weekday()); }
const char* CmDate::monthName() const { return MonthName(month()); }
bool CmDate::isLeapYear() const { return IsLeapYear(year()); }

int32 CmDate::dayOfYear() const {
  const int32 y = year();
  if (y <= 0) return 0;
  // Subtracting the day before 1 January makes 1 January day 1.
  return julian_ - (rawJulian(1, 1, y) - 1);
}

int32 CmDate::firstDayOfMonth(int32 m) const {
  if (m < 1 || m > 12) return 0;
  return kMonthStarts[m - 1] + (m >= 3 && isLeapYear() ? 1 : 0);
}

CmDate CmDate::plusDays(int32 days) const { return CmDate(julian_ + days); }
CmDate CmDate::minusDate(const CmDate& other) const { return CmDate(julian_ - other.julian_); }

CmDate CmDate::lastWeekdayBefore(int32 w) const {
  if (w < 1 || w > 7) return CmDate();
  const int32 v = weekday();
  // Adding 7 keeps the remainder from going negative. From a Wednesday (3), Monday (1) is 2 days
  // back and Friday (5) is 5; asking for Wednesday goes back 0 days, so the date itself counts.
  return CmDate(julian_ - ((v - w + 7) % 7));
}

CmDate CmDate::lastWeekdayBefore(const char* name) const {
  return lastWeekdayBefore(WeekdayIndex(name));
}

bool CmDate::setDay(int32 d) {
  int32 m, old, y;
  split(m, old, y);
  // An empty date has month 0 and fails here, so a day can only be set on an existing date.
  if (!IsValidDate(d, m, y)) return false;
  julian_ = rawJulian(d, m, y);
  return true;
}

bool CmDate::setMonth(int32 m) {
  if (m < 1 || m > 12) return false;
  int32 old, d, y;
  split(old, d, y);
  // A day the new month lacks empties the date: 31 January set to month 2 becomes 0, still with
  // true. The result only tells that m was in range.
  julian_ = IsValidDate(d, m, y) && y > 0 ? rawJulian(d, m, y) : 0;
  return true;
}

bool CmDate::setYear(int32 y) {
  int32 m, d, old;
  split(m, d, old);
  // Uses JulianDay, so 99 means 1999. Moving 29 February to a common year returns false and keeps
  // the old date.
  const int32 julian = JulianDay(d, m, y);
  if (julian == 0) return false;
  julian_ = julian;
  return true;
}

void CmDate::setTodayDate() {
  std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // When the current time cannot be converted, one second after the epoch is tried; if that fails
  // too, the date becomes empty.
  if (!local) {
    now = 1;
    local = std::localtime(&now);
  }
  julian_ = local ? JulianDay(local->tm_mday, local->tm_mon + 1, local->tm_year + 1900) : 0;
}

tresult CmDate::setToday() {
  setTodayDate();
  return kResultOk;
}

bool CmDate::format(FString& text, int32 style) const {
  // Refuses unknown styles and the empty date before text is touched.
  if (style < kShortDate || style > kYearMonth || julian_ == 0) return false;
  return platformFormat(text, style);
}

// The buffer needs kTextSize bytes: longer text is cut to fit, and a failed format leaves an empty
// string.
tresult CmDate::getText(int32 style, char* buffer) {
  if (!buffer) return kResultFalse;
  FString text;
  if (!format(text, style)) {
    buffer[0] = '\0';
    return kResultFalse;
  }
  text.copyTo(buffer, 0, text.length() < kTextSize - 1 ? text.length() : kTextSize - 1);
  return kResultOk;
}

bool CmDate::fromString(const char* text) {
  if (!text) return false;
  int32 d = 0, m = 0, y = 0;
  if (!platformParse(text, d, m, y)) return false;
  // The date changes only after both the parse and this check succeed, so a failure keeps the old
  // value.
  const int32 julian = JulianDay(d, m, y);
  if (julian == 0) return false;
  julian_ = julian;
  return true;
}

bool CmDate::isEqual(const CmObject* other) const {
  // The type test by name is what makes the cast valid; other objects are left to the base class.
  if (other && other->isTypeOf("CmDate"))
    return static_cast<const CmDate*>(other)->julian_ == julian_;
  return CmObject::isEqual(other);
}

int32 CmDate::compare(const CmObject* other) const {
  if (other && other->isTypeOf("CmDate")) {
    const int32 o = static_cast<const CmDate*>(other)->julian_;
    return julian_ > o ? 1 : julian_ < o ? -1 : 0;
  }
  return CmObject::compare(other);
}

int32 CmDate::hash(int32 tableSize) const {
  if (tableSize <= 0) return 0;
  // The unsigned casts keep the result within 0 to tableSize - 1 even for a negative day number.
  // Equal dates hash alike, in step with isEqual.
  return static_cast<int32>(static_cast<uint32>(julian_) % static_cast<uint32>(tableSize));
}
