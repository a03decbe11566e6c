/*
 * Turns wall-clock seconds counted from 1 January 1904 into US English date and time texts, and
 * parses such texts back into the fields of a LongDateRec. Formatting goes through civilFromDays
 * and a fixed buffer to toPascal; parsing walks a Reader over the caller's characters, which need
 * no terminator. The parsers take a cache argument but read nothing from it, so no InitDateCache
 * call has to come first. The only state kept between calls is the pair of cache counters behind
 * the QxmShim hooks.
 */
#include "DateTimeUtils.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace {
const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};
const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};

// Days since 1 January 1904 to the civil date (proleptic Gregorian).
void civilFromDays(long long days, int& y, int& m, int& d, int& weekday) {
  const long long since1970 = days - 24107; // 1 January 1904 is 24107 days before 1 January 1970
  // Moves the origin to 1 March of year 0, so that a leap day ends its year and the month lengths
  // follow one formula. Day 0 (1 January 1904) gives zz 695361, era 4, doe 110973, yoe 303, doy
  // 306 and mp 10, hence d 1, m 1 and y 303 + 1600 + 1 = 1904.
  const long long zz = since1970 + 719468;
  // Division truncates toward zero, so a negative zz is first lowered by 146096 to round down to
  // its 400-year block.
  const long long era = (zz >= 0 ? zz : zz - 146096) / 146097;
  const long long doe = zz - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  // The + 7 lifts the remainder of a negative day count, so the index into kDays can't fall below
  // 0.
  weekday = static_cast<int>(((since1970 % 7) + 7 + 4) % 7); // 1 January 1970 was a Thursday
}

void toPascal(const char* text, Str255 result) {
  size_t n = std::strlen(text);
  // The length byte can tell no more than 255, so longer text is cut; no terminator is written.
  if (n > 255) n = 255;
  result[0] = static_cast<unsigned char>(n);
  std::memcpy(result + 1, text, n);
}

struct Reader {
  const char* p;
  const char* end;
  void blanks() {
    while (p < end && (*p == ' ' || *p == '\t' || *p == ',')) ++p;
  }
  // Stops after maxDigits digits and leaves the rest unread: a month written 123 yields 12, and
  // the caller then fails on the missing separator.
  bool number(int& value, int maxDigits, int* digits = nullptr) {
    if (p >= end || !std::isdigit(static_cast<unsigned char>(*p))) return false;
    value = 0;
    int n = 0;
    for (; p < end && std::isdigit(static_cast<unsigned char>(*p)) && n < maxDigits; ++n)
      value = value * 10 + (*p++ - '0');
    if (digits) *digits = n;
    return true;
  }
  // A year: one written with one or two digits falls in 1930 to 2029, as the system's
  // default window of two-digit years has it; longer ones stand as written.
  bool year(int& value) {
    int digits = 0;
    if (!number(value, 4, &digits)) return false;
    // 29 becomes 2029 and 30 becomes 1930; 005 has three digits and stays 5.
    if (digits <= 2) value += value < 30 ? 2000 : 1900;
    return true;
  }
  // A name whose first three letters or whole word are given; answers its index or -1.
  int name(const char* const* names, int count) {
    const char* start = p;
    while (p < end && std::isalpha(static_cast<unsigned char>(*p))) ++p;
    const size_t n = static_cast<size_t>(p - start);
    if (n >= 3)
      for (int i = 0; i < count; ++i)
        if (n <= std::strlen(names[i]) && strncasecmp(start, names[i], n) == 0) return i;
    // Puts the word back, so that one which is no weekday can still be tried as a month.
    p = start;
    return -1;
  }
};
} // namespace

// Midnight of 1 January 1970 on the local clock gives 24107 * 86400 = 2082844800.
void GetDateTime(unsigned long* secs) {
  if (!secs) return;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) {
    *secs = 0;
    return;
  }
  // The wall clock as if it were universal time, counted from 1904.
  const long long days = static_cast<long long>(timegm(&local)) / 86400 + 24107;
  *secs = static_cast<unsigned long>(days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 +
                                     local.tm_sec);
}

void DateString(long dateTime, DateForm longFlag, Str255 result, Handle) {
  if (!result) return;
  long long days = dateTime / 86400;
  // Rounds down for times before 1904: -1 belongs to day -1, 31 December 1903, where the plain
  // division gives day 0.
  if (dateTime < 0 && dateTime % 86400) --days;
  int y, m, d, w;
  civilFromDays(days, y, m, d, w);
  char text[128];
  if (longFlag == longDate)
    std::snprintf(text, sizeof(text), "%s, %s %d, %d", kDays[w], kMonths[m - 1], d, y);
  else if (longFlag == abbrevDate)
    std::snprintf(text, sizeof(text), "%.3s, %.3s %d, %d", kDays[w], kMonths[m - 1], d, y);
  else
    std::snprintf(text, sizeof(text), "%d/%d/%d", m, d, y);
  toPascal(text, result);
}

void TimeString(long dateTime, unsigned char wantSeconds, Str255 result, Handle) {
  if (!result) return;
  long s = dateTime % 86400;
  // Agrees with the rounding in DateString: -1 becomes 86399, which is 11:59:59 PM of the day
  // before.
  if (s < 0) s += 86400;
  const int hour = static_cast<int>(s / 3600), minute = static_cast<int>(s % 3600 / 60),
            second = static_cast<int>(s % 60);
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int h12 = hour % 12 == 0 ? 12 : hour % 12;
  char text[64];
  if (wantSeconds)
    std::snprintf(text, sizeof(text), "%d:%.2d:%.2d %s", h12, minute, second,
                  hour < 12 ? "AM" : "PM");
  else
    std::snprintf(text, sizeof(text), "%d:%.2d %s", h12, minute, hour < 12 ? "AM" : "PM");
  toPascal(text, result);
}

namespace {
int gDateCacheFailures = 0;
int gDateCacheFills = 0;
} // namespace

void QxmShimFailDateCacheFills(int count) { gDateCacheFailures = count; }
int QxmShimDateCacheFills(void) { return gDateCacheFills; }

OSErr InitDateCache(DateCachePtr theCache) {
  // Counted before the failure test, so refused fills show in QxmShimDateCacheFills too.
  ++gDateCacheFills;
  if (gDateCacheFailures > 0) {
    --gDateCacheFailures;
    return -108; // memFullErr
  }
  if (theCache) std::memset(theCache, 0, sizeof(*theCache));
  return 0;
}

// Accepts "M/D/Y" (also with "-" or "."), and "[Weekday,] Month D[,] Y".
StringToDateStatus StringToDate(Ptr textPtr, long textLen, DateCachePtr, long* lengthUsed,
                                LongDateRec* dateTime) {
  if (lengthUsed) *lengthUsed = 0;
  if (!textPtr || textLen < 0 || !dateTime) return dateTimeNotFound;
  Reader r{textPtr, textPtr + textLen};
  r.blanks();
  int month = 0, day = 0, year = 0;
  if (r.name(kDays, 7) >= 0) r.blanks();
  const int named = r.name(kMonths, 12);
  if (named >= 0) {
    month = named + 1;
    r.blanks();
    if (!r.number(day, 2)) return dateTimeNotFound;
    r.blanks();
    if (!r.year(year)) return dateTimeNotFound;
  } else {
    if (!r.number(month, 2)) return dateTimeNotFound;
    if (r.p >= r.end || (*r.p != '/' && *r.p != '-' && *r.p != '.')) return dateTimeNotFound;
    const char sep = *r.p++;
    // The second separator must repeat the first: 3/4/05 is read, 3/4-05 is not.
    if (!r.number(day, 2) || r.p >= r.end || *r.p++ != sep || !r.year(year))
      return dateTimeNotFound;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) return dateTimeInvalid;
  // Nothing is stored until the checks have passed, so a failed parse leaves the record as it was
  // and lengthUsed at 0.
  dateTime->year = static_cast<int16_t>(year);
  dateTime->month = static_cast<int16_t>(month);
  dateTime->day = static_cast<int16_t>(day);
  // Taken before trailing blanks are skipped. Text after those blanks gives leftOverChars, with
  // the fields filled all the same.
  if (lengthUsed) *lengthUsed = r.p - textPtr;
  r.blanks();
  return r.p < r.end ? leftOverChars : 0;
}

// Accepts "H:MM[:SS] [AM|PM]".
StringToDateStatus StringToTime(Ptr textPtr, long textLen, DateCachePtr, long* lengthUsed,
                                LongDateRec* dateTime) {
  if (lengthUsed) *lengthUsed = 0;
  if (!textPtr || textLen < 0 || !dateTime) return dateTimeNotFound;
  Reader r{textPtr, textPtr + textLen};
  r.blanks();
  int hour = 0, minute = 0, second = 0;
  if (!r.number(hour, 2) || r.p >= r.end || *r.p++ != ':' || !r.number(minute, 2))
    return dateTimeNotFound;
  if (r.p < r.end && *r.p == ':') {
    ++r.p;
    if (!r.number(second, 2)) return dateTimeNotFound;
  }
  // Kept so that blanks not followed by AM or PM stay out of lengthUsed: "3:05 x" reports 4.
  const char* before = r.p;
  r.blanks();
  if (r.end - r.p >= 2 && (r.p[1] == 'M' || r.p[1] == 'm') && std::strchr("AaPp", r.p[0])) {
    if (hour < 1 || hour > 12) return dateTimeInvalid;
    const bool pm = r.p[0] == 'P' || r.p[0] == 'p';
    // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
    hour = hour % 12 + (pm ? 12 : 0);
    r.p += 2;
  } else {
    r.p = before;
  }
  if (hour > 23 || minute > 59 || second > 59) return dateTimeInvalid;
  dateTime->hour = static_cast<int16_t>(hour);
  dateTime->minute = static_cast<int16_t>(minute);
  dateTime->second = static_cast<int16_t>(second);
  if (lengthUsed) *lengthUsed = r.p - textPtr;
  r.blanks();
  return r.p < r.end ? leftOverChars : 0;
}
