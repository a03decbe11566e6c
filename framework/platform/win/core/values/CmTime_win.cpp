/*
 * Reads the local clock and the time zone settings, and formats and parses times in the language
 * that FSystemLanguage has as current. The zone queries go through the C runtime, the rest through
 * Windows calls. Formatting and parsing write their results only on success.
 */
#include "CmTime.h"
#include "FSystemLanguage.h"
#include <time.h>
#include <windows.h>

#include <oleauto.h> // after windows.h, which it needs

namespace {
LCID currentLocale() {
  const int32 id = FSystemLanguage::languageIdAt(FSystemLanguage::currentIndex());
  return MAKELCID(MAKELANGID(static_cast<WORD>(id), SUBLANG_DEFAULT), SORT_DEFAULT);
}
} // namespace

// Seconds to add to local standard time to get UTC, so positive west of Greenwich: 18000 for
// UTC-5. Daylight saving is not included.
int32 CmTime::zoneOffset() {
  _tzset();
  return static_cast<int32>(_timezone);
}

// Tells whether the zone has daylight saving at all, not whether it applies now.
bool CmTime::zoneHasDaylight() {
  _tzset();
  return _daylight != 0;
}

uint32 CmTime::platformNow() {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  // Seconds since midnight, at 13:05:09 for instance 46800 + 300 + 9 = 47109.
  return static_cast<uint32>(now.wHour * 3600 + now.wMinute * 60 + now.wSecond);
}

bool CmTime::platformFormatTime(FString& text, int32 hour, int32 minute, int32 second,
                                bool withSeconds) {
  SYSTEMTIME clock = {};
  // A fixed valid date fills the structure; only the time reaches the text.
  clock.wYear = 2000;
  clock.wMonth = 1;
  clock.wDay = 1;
  clock.wHour = static_cast<WORD>(hour);
  clock.wMinute = static_cast<WORD>(minute);
  clock.wSecond = static_cast<WORD>(second);
  char buffer[kTextSize] = {};
  if (GetTimeFormatA(currentLocale(), withSeconds ? 0 : TIME_NOSECONDS, &clock, nullptr, buffer,
                     kTextSize) <= 0)
    return false;
  buffer[kTextSize - 1] = '\0';
  text = buffer;
  return true;
}

bool CmTime::platformParse(const char* text, int32& day, int32& month, int32& year, int32& hour,
                           int32& minute, int32& second) {
  FString source(text);
  if (source.length() > kTextSize) return false;
  char16_t wide[kTextSize + 1] = {};
  if (!source.toWide(wide, kTextSize + 1)) return false;
  DATE value = 0;
  if (FAILED(VarDateFromStr(reinterpret_cast<OLECHAR*>(wide), currentLocale(), 0, &value)))
    return false;
  SYSTEMTIME fields = {};
  if (!VariantTimeToSystemTime(value, &fields)) return false;
  // A text without a date lands on day zero of the OLE date scale, 30 December 1899. "14:30"
  // therefore gives 0, 0, 0 for the date and 14, 30, 0 for the time.
  const bool bareTime = fields.wYear == 1899 && fields.wMonth == 12 && fields.wDay == 30;
  day = bareTime ? 0 : fields.wDay;
  month = bareTime ? 0 : fields.wMonth;
  year = bareTime ? 0 : fields.wYear;
  hour = fields.wHour;
  minute = fields.wMinute;
  second = fields.wSecond;
  return true;
}
