// Texts of numbers as the user interface shows them: sample rates, bit depths, bit rates,
// channel counts, byte sizes, decimals, clock times and durations, dates, and names for
// copies. Unit words pass through the unit-word translator (the English word until one is
// set). The buffer forms write at most kValueTextSize bytes, terminator included.
#pragma once
#include "CmTypes.h"
#include "FString.h"

constexpr int32 kValueTextSize = 128;

// Display kinds of FormatValue.
enum ValueTextKind : int32 {
  kValueNumber = -1,
  kValueSampleRate = 0,
  kValueChannels = 1,
  kValueBitDepth = 2,
  kValueBitRate = 3,
  kValueByteSize = 4,
  kValueDateTime = 5,
  kValueDuration = 6
};

// Turns an English unit word into the current language; the word itself without one.
using UnitWordTranslator = const char* (*)(const char* english);
void SetUnitWordTranslator(UnitWordTranslator translator);
const char* TranslateUnitWord(const char* english);

void FormatSampleRate(char* buffer, float hertz);
void FormatBitDepth(char* buffer, int32 bits);
void FormatBitRate(char* buffer, int32 bitsPerSecond);
void FormatChannels(char* buffer, int32 count);
void FormatByteSize(char* buffer, int64 size);
// decimals < 0: two decimals with trailing zeros (and a bare point) cut; else that many
// decimals, never a negative zero. Expects a finite number.
void FormatFloat(char* buffer, double number, int32 decimals);
void FormatFloatText(FString& text, double number, int32 decimals);
// Unit mode 0 none, 2 the unit word of the leading part, any other "h", "m" or "s".
void FormatClockTime(char* buffer, int32 seconds, bool zeroPadded, int32 unitMode);
void FormatClockTimeHMS(char* buffer, int32 seconds, bool zeroPadded);
void FormatDuration(FString& text, int64 seconds, bool dropSeconds);
// Unit 0 hour, 1 minute, 2 second; the empty text for another unit.
const char* TimeUnitName(int32 unit, bool singular);
// The date (short style) and the time without seconds of time seconds.
void FormatDateTime(FString& text, uint32 seconds);
void FormatValue(char* buffer, int64 value, int32 kind);
void FormatValueText(FString& text, int64 value, int32 kind);
// "Name" -> "Name Copy" -> "Name Copy 2" -> "Name Copy 3".
void MakeCopyName(FString& name);
