#include "CmDate.h"
#include "DateCache_mac.h"
#include <cstring>

namespace {
constexpr int32 kJan1904 = 2416481;
constexpr int32 kMaxText = 99;
} // namespace

// The date formatter has no year-and-month form; that style is the month name and the year.
bool CmDate::platformFormat(FString& text, int32 style) const {
  if (style == kYearMonth) {
    text.printf("%s %d", monthName(), year());
    return true;
  }
  Str255 result = {};
  DateString(static_cast<long>(julian_ - kJan1904) * 86400,
             style == kLongDate ? longDate : shortDate, result, nullptr);
  if (result[0] == 0) return false;
  text.assign(reinterpret_cast<const char*>(result + 1),
              result[0] < kMaxText ? result[0] : kMaxText);
  return true;
}

bool CmDate::platformParse(const char* text, int32& day, int32& month, int32& year) {
  char buffer[kTextSize];
  const size_t n = std::strlen(text);
  if (n >= sizeof(buffer)) return false;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  DateCacheRecord* cache = SharedDateCache();
  if (!cache) return false;
  LongDateRec fields = {};
  long used = 0;
  // Any status but 0 (text left over, fields out of the usual order, no date) is no date.
  if (StringToDate(buffer, static_cast<long>(n), cache, &used, &fields) != 0) return false;
  day = fields.day;
  month = fields.month;
  year = fields.year;
  return true;
}
