/*
 * Reads the clock and time zone, and turns times of day into text and back through the system's
 * formatter and parser. Parsing looks for a date first and then for a time in what remains.
 */
#include "CmTime.h"
#include "DateCache_mac.h"
#include <cstring>
#include <ctime>

namespace {
// Seconds since 1 January 1904 of a wall-clock time of day on that day.
long clockSeconds(int32 hour, int32 minute, int32 second) {
  return static_cast<long>(hour) * 3600 + minute * 60 + second;
}
} // namespace

// Seconds west of UTC in standard time: a zone five hours behind gives 18000.
int32 CmTime::zoneOffset() {
  tzset();
  return static_cast<int32>(timezone);
}

// Tells whether the zone has daylight time at all, not whether it applies now.
bool CmTime::zoneHasDaylight() {
  tzset();
  return daylight != 0;
}

uint32 CmTime::platformNow() {
  unsigned long secs = 0;
  GetDateTime(&secs);
  // Drops whole days: 90061 leaves 3661, which is 01:01:01.
  return static_cast<uint32>(secs % 86400);
}

bool CmTime::platformFormatTime(FString& text, int32 hour, int32 minute, int32 second,
                                bool withSeconds) {
  Str255 result = {};
  TimeString(clockSeconds(hour, minute, second), withSeconds ? 1 : 0, result, nullptr);
  if (result[0] == 0) return false;
  // Byte 0 of a Str255 is its length, so the text starts at byte 1.
  text.assign(reinterpret_cast<const char*>(result + 1),
              result[0] < kTextSize - 1 ? result[0] : kTextSize - 1);
  return true;
}

bool CmTime::platformParse(const char* text, int32& day, int32& month, int32& year, int32& hour,
                           int32& minute, int32& second) {
  char buffer[kTextSize + 1];
  const size_t n = std::strlen(text);
  if (n >= sizeof(buffer)) return false;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  DateCacheRecord* cache = SharedDateCache();
  if (!cache) return false;
  LongDateRec fields = {};
  long used = 0;
  StringToDateStatus status = StringToDate(buffer, static_cast<long>(n), cache, &used, &fields);
  day = month = year = 0;
  long rest = 0;
  // Without a date, rest stays 0 and the time is read from the start.
  if (status >= 0) {
    day = fields.day;
    month = fields.month;
    year = fields.year;
    rest = used;
  }
  status = StringToTime(buffer + rest, static_cast<long>(n) - rest, cache, &used, &fields);
  if (status < 0 || status & leftOverChars) {
    // A date alone is midnight of that day.
    if (day == 0 || status != dateTimeNotFound) return false;
    hour = minute = second = 0;
    return true;
  }
  hour = fields.hour;
  minute = fields.minute;
  second = fields.second;
  return true;
}
