/*
 * Converts durations, calendar days and colours between their integers and the text a user sees or
 * types. Each class formats in toString and parses in setTextNotifying, which hands the result to
 * setValueNotifying. Unreadable text sets a duration to 0 but leaves a day or a colour as it was.
 */
#include "USecondsValue.h"
#include "CmDate.h"
#include "FClass.h"
#include <cstdio>
#include <new>

namespace {
CmObject* newSecondsValue() { return new (std::nothrow) USecondsValue(0); }
CmObject* newDateValue() { return new (std::nothrow) UDateValue(0); }
CmObject* newColorValue() { return new (std::nothrow) UColorValue; }
} // namespace

CM_DEFINE_CLASS(USecondsValue, UIntValue, newSecondsValue, 0)
CM_DEFINE_CLASS(UDateValue, UIntValue, newDateValue, 0)
CM_DEFINE_CLASS(UColorValue, UIntValue, newColorValue, 0)

void USecondsValue::setDisplayMode(int32 mode) {
  if (mode == mode_) return;
  mode_ = mode;
  changed(kChanged);
}

// 3725 seconds give "01:02:05" in modes 0 and 1, and "62:05" in mode 2; 125 seconds give "02:05"
// in mode 1.
void USecondsValue::formatSeconds(int32 seconds, int32 mode, FString& text) {
  int32 hours = seconds / 3600;
  int32 minutes = (seconds / 60) % 60;
  int32 secs = seconds % 60;
  if (mode == 2)
    text.printf("%02d:%02d", static_cast<int>(seconds / 60), static_cast<int>(secs));
  else if (mode == 1 && hours == 0)
    text.printf("%02d:%02d", static_cast<int>(minutes), static_cast<int>(secs));
  else
    text.printf("%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                static_cast<int>(secs));
}

// The count of numbers read decides what the first one means: "1:02:05" is 3725 seconds, "2:05" is
// 125 and "5" is 5. The sum is made in double because the hours times 3600 can exceed an int.
void USecondsValue::setTextNotifying(const char* text) {
  int a = 0, b = 0, c = 0;
  int n = text ? std::sscanf(text, "%d:%d:%d", &a, &b, &c) : 0;
  double seconds = 0;
  if (n == 3)
    seconds = c + b * 60.0 + a * 3600.0;
  else if (n == 2)
    seconds = b + a * 60.0;
  else if (n == 1)
    seconds = a;
  setValueNotifying(TruncateToInt32(seconds));
}

UDateValue::UDateValue(int32 formatStyle)
    : UIntValue(JulianDay(1, 1, 1601), JulianDay(31, 12, 32767)), style_(formatStyle) {
  CmDate today;
  today.setTodayDate();
  setValue(today.getJulian());
  setStepped(true);
}

void UDateValue::setFormatStyle(int32 style) {
  if (style == style_) return;
  style_ = style;
  changed(kChanged);
}

void UDateValue::toString(FString& text) const {
  CmDate day(getValue());
  // A day that cannot be formatted shows as empty text.
  if (!day.format(text, style_)) text = "";
}

void UDateValue::setTextNotifying(const char* text) {
  // The parser starts from the current day, and a failed parse returns before anything is stored.
  CmDate day(getValue());
  if (!text || !day.fromString(text)) return;
  int32 v = day.getJulian();
  setValueNotifying(v < 0 ? 2147483647 : v);
}

void UColorValue::toString(FString& text) const {
  // Padding to six digits keeps the channels in place: 255 shows as "#0000FF".
  text.printf("#%06X", static_cast<unsigned>(getValue()));
}

void UColorValue::setTextNotifying(const char* text) {
  if (!text || !*text) return;
  // -1 marks unreadable text, so a typed "-1" is ignored too. "#FF8000" gives 16744448.
  int v = -1;
  if (text[0] == '#') {
    unsigned hex = 0;
    if (std::sscanf(text + 1, "%X", &hex) == 1) v = static_cast<int>(hex);
  } else if (std::sscanf(text, "%d", &v) != 1) {
    v = -1;
  }
  if (v == -1) return;
  setValueNotifying(v);
}
