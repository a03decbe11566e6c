/*
 * Formats and reads dates with the Windows locale functions, in the language that FSystemLanguage
 * has as current instead of the user's own locale. Both methods write their results only at the
 * end, so a false return leaves the caller's values untouched.
 */
#include "CmDate.h"
#include "FSystemLanguage.h"
#include <windows.h>

#include <oleauto.h> // after windows.h, which it needs

namespace {
LCID currentLocale() {
  const int32 id = FSystemLanguage::languageIdAt(FSystemLanguage::currentIndex());
  return MAKELCID(MAKELANGID(static_cast<WORD>(id), SUBLANG_DEFAULT), SORT_DEFAULT);
}
constexpr int32 kTextLimit = 100;
} // namespace

bool CmDate::platformFormat(FString& text, int32 style) const {
  // The style is the index into this table and must be 0, 1 or 2.
  static const DWORD kFlags[] = {DATE_SHORTDATE, DATE_LONGDATE, DATE_YEARMONTH};
  int32 m, d, y;
  split(m, d, y);
  // SYSTEMTIME covers just these years.
  if (y < 1601 || y > 30827) return false;
  SYSTEMTIME day = {};
  day.wYear = static_cast<WORD>(y);
  day.wMonth = static_cast<WORD>(m);
  day.wDay = static_cast<WORD>(d);
  day.wDayOfWeek = static_cast<WORD>(weekday() % 7); // Sunday is 0 here
  char buffer[kTextLimit] = {};
  if (GetDateFormatA(currentLocale(), kFlags[style], &day, nullptr, buffer, kTextLimit) <= 0)
    return false;
  buffer[kTextLimit - 1] = '\0';
  text = buffer;
  return true;
}

bool CmDate::platformParse(const char* text, int32& day, int32& month, int32& year) {
  FString source(text);
  // A text of exactly 100 characters still fits, as the wide buffer has one more place for the
  // terminator.
  if (source.length() > kTextLimit) return false;
  char16_t wide[kTextLimit + 1] = {};
  if (!source.toWide(wide, kTextLimit + 1)) return false;
  DATE value = 0;
  // The flag makes the conversion ignore a time of day in the text.
  if (FAILED(VarDateFromStr(reinterpret_cast<OLECHAR*>(wide), currentLocale(), VAR_DATEVALUEONLY,
                            &value)))
    return false;
  SYSTEMTIME fields = {};
  if (!VariantTimeToSystemTime(value, &fields)) return false;
  day = fields.wDay;
  month = fields.wMonth;
  year = fields.wYear;
  return true;
}
