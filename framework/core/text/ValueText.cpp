/*
 * Turns numbers into display text, either in a caller's buffer of kValueTextSize bytes or in an
 * FString. FormatValueText picks the formatter by kind and lets it fill a local buffer, except
 * that dates and durations write the string directly; FormatValue takes the same path and copies
 * the result out. Translated unit words depend on one shared translator pointer, read on each call
 * without a lock. MakeCopyName stands apart and works on names.
 */
#include "ValueText.h"
#include "CmTime.h"
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
UnitWordTranslator gTranslator = nullptr;

// The null check here lets formatters that only call put go without their own. snprintf cuts a
// long text and still terminates it.
template <class... A>
void put(char* buffer, const char* format, A... args) {
  if (!buffer) return;
  std::snprintf(buffer, kValueTextSize, format, args...);
}
} // namespace

void SetUnitWordTranslator(UnitWordTranslator translator) { gTranslator = translator; }

const char* TranslateUnitWord(const char* english) {
  // A translator may return null for a word it does not know; the English word then stands in.
  const char* text = gTranslator ? gTranslator(english) : nullptr;
  return text ? text : english;
}

void FormatSampleRate(char* buffer, float hertz) {
  put(buffer, "%.3f kHz", static_cast<double>(hertz) / 1000.0);
}

void FormatBitDepth(char* buffer, int32 bits) {
  if (bits == 32)
    put(buffer, "%s", "32 bit float");
  else
    put(buffer, "%d bit", bits);
}

void FormatBitRate(char* buffer, int32 bitsPerSecond) {
  // Integer division drops the remainder: 1411200 gives "1411 kBit/s".
  put(buffer, "%ld kBit/s", static_cast<long>(bitsPerSecond / 1000));
}

void FormatChannels(char* buffer, int32 count) {
  if (count == 1)
    put(buffer, "%s", TranslateUnitWord("Mono"));
  else if (count == 2)
    put(buffer, "%s", TranslateUnitWord("Stereo"));
  else
    put(buffer, "%d %s", count, TranslateUnitWord("Channels"));
}

void FormatByteSize(char* buffer, int64 size) {
  static const char* const kUnits[] = {"Bytes", "KB", "MB", "GB"};
  double value = static_cast<double>(size);
  int32 divisions = 0;
  // The comparison is strict, so 1024 stays "1024 Bytes" while 1536 becomes "1.50 KB". Three
  // divisions reach the last unit; larger sizes just get a larger GB number.
  while (value > 1024.0 && divisions < 3) {
    value /= 1024.0;
    ++divisions;
  }
  if (divisions == 0)
    put(buffer, "%d %s", static_cast<int>(value), TranslateUnitWord(kUnits[0]));
  else
    put(buffer, "%.2f %s", value, TranslateUnitWord(kUnits[divisions]));
}

void FormatFloat(char* buffer, double number, int32 decimals) {
  if (!buffer) return;
  if (decimals < 0) {
    put(buffer, "%.2lf", number);
    // Cuts from the right: "2.50" becomes "2.5" and "2.00" becomes "2", but "2.05" stays because
    // its last digit is not 0.
    char* point = std::strchr(buffer, '.');
    if (point && point[1] && point[2] == '0') {
      point[2] = '\0';
      if (point[1] == '0') point[0] = '\0';
    }
    return;
  }
  // A small negative number that would round to zero loses its sign first: -0.004 with 2 decimals
  // scales to 0.4, below 0.5, and prints "0.00" instead of "-0.00".
  if (number < 0 && -number * std::pow(10.0, decimals) < 0.5) number = 0.0;
  char format[32];
  std::snprintf(format, sizeof(format), "%%.%dlf", decimals);
  std::snprintf(buffer, kValueTextSize, format, number);
}

void FormatFloatText(FString& text, double number, int32 decimals) {
  char buffer[kValueTextSize];
  FormatFloat(buffer, number, decimals);
  text = buffer;
}

const char* TimeUnitName(int32 unit, bool singular) {
  switch (unit) {
    case 0: return TranslateUnitWord(singular ? "hour" : "hours");
    case 1: return TranslateUnitWord(singular ? "minute" : "minutes");
    case 2: return TranslateUnitWord(singular ? "second" : "seconds");
    default: return "";
  }
}

// The largest nonzero part leads and smaller ones follow with two digits: 3725 gives "1:02:05", 65
// gives "1:05" and 5 gives "5", or "05" when zero padded. The unit names the leading part only, so
// 65 in unit mode 2 reads "1:05 minute".
void FormatClockTime(char* buffer, int32 seconds, bool zeroPadded, int32 unitMode) {
  if (!buffer) return;
  const int32 hours = seconds / 3600;
  const int32 minutes = seconds % 3600 / 60;
  const int32 rest = seconds % 60;
  int32 unit = 0;
  int32 leading = 0;
  if (hours) {
    put(buffer, zeroPadded ? "%.2d:%.2d:%.2d" : "%d:%.2d:%.2d", hours, minutes, rest);
    unit = 0;
    leading = hours;
  } else if (minutes) {
    put(buffer, zeroPadded ? "%.2d:%.2d" : "%d:%.2d", minutes, rest);
    unit = 1;
    leading = minutes;
  } else {
    put(buffer, zeroPadded ? "%.2d" : "%d", rest);
    unit = 2;
    leading = rest;
  }
  if (unitMode == 0) return;
  static const char* const kShort[] = {"h", "m", "s"};
  const char* word = unitMode == 2 ? TimeUnitName(unit, leading == 1) : kShort[unit];
  const size_t used = std::strlen(buffer);
  // Appends behind the digits, with the size reduced by what they use so the write stays within
  // kValueTextSize.
  std::snprintf(buffer + used, kValueTextSize - used, " %s", word);
}

void FormatClockTimeHMS(char* buffer, int32 seconds, bool zeroPadded) {
  put(buffer, zeroPadded ? "%.2d:%.2d:%.2d" : "%d:%.2d:%.2d", seconds / 3600, seconds % 3600 / 60,
      seconds % 60);
}

void FormatDuration(FString& text, int64 seconds, bool dropSeconds) {
  // Up to and including 60 the text is plain seconds, so 60 reads "60 seconds" and 0 still yields
  // a text, which the loop below would leave empty.
  if (seconds <= 60) {
    text.printf("%d %s", static_cast<int>(seconds), TimeUnitName(2, seconds == 1));
    return;
  }
  const int64 hours = seconds / 3600;
  const int64 minutes = seconds % 3600 / 60;
  int64 rest = seconds % 60;
  // Seconds are dropped only beside hours: 3725 becomes "1 hour, 2 minutes", while 125 keeps "2
  // minutes, 5 seconds".
  if (hours && dropSeconds) rest = 0;
  const int64 parts[] = {hours, minutes, rest};
  text = "";
  for (int32 unit = 0; unit < 3; ++unit) {
    if (!parts[unit]) continue;
    FString part;
    part.printf("%" PRId64 " %s", parts[unit], TimeUnitName(unit, parts[unit] == 1));
    if (!text.isEmpty()) text += ", ";
    text += part;
  }
}

void FormatDateTime(FString& text, uint32 seconds) {
  const CmTime time(seconds);
  FString date, clock;
  time.getDate().format(date, CmDate::kShortDate);
  time.formatTime(clock, false);
  text = date;
  text += " ";
  text += clock;
}

void FormatValueText(FString& text, int64 value, int32 kind) {
  char buffer[kValueTextSize];
  // An unknown kind writes nothing, so this makes its result the empty text.
  buffer[0] = '\0';
  switch (kind) {
    case kValueNumber: put(buffer, "%" PRId64, value); break;
    case kValueSampleRate: FormatSampleRate(buffer, static_cast<float>(value)); break;
    case kValueChannels: FormatChannels(buffer, static_cast<int32>(value)); break;
    case kValueBitDepth: FormatBitDepth(buffer, static_cast<int32>(value)); break;
    case kValueBitRate: FormatBitRate(buffer, static_cast<int32>(value)); break;
    case kValueByteSize: FormatByteSize(buffer, value); break;
    case kValueDateTime: FormatDateTime(text, static_cast<uint32>(value)); return;
    case kValueDuration: FormatDuration(text, value, true); return;
    default: break;
  }
  text = buffer;
}

void FormatValue(char* buffer, int64 value, int32 kind) {
  if (!buffer) return;
  FString text;
  FormatValueText(text, value, kind);
  // Stops one short of the buffer size to leave room for the terminator.
  const int32 n = text.length() < kValueTextSize - 1 ? text.length() : kValueTextSize - 1;
  text.copyTo(buffer, 0, n);
}

void MakeCopyName(FString& name) {
  const char* word = TranslateUnitWord("Copy");
  // Case mode 1 makes the search exact, so "copy" in small letters does not count as the word.
  const int32 at = name.findLast(word, -1, 1);
  FString copy(name);
  if (at < 0) {
    copy += " ";
    copy += word;
    name = copy;
    return;
  }
  // This points into the block of name, so name must stay unchanged until the final assignment.
  const char* text = name.text();
  // Only a word set off by white space is cut from the name. "MyCopy" is kept whole and becomes
  // "MyCopy Copy 2".
  if (at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1]))) {
    int32 end = at;
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    copy = FString(text, end);
  }
  // The number after the word, white space skipped; 2 when there is none.
  const char* p = text + at + std::strlen(word);
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Starting at 1 makes the increment below give 2 when no digits follow.
  int64 number = 1;
  if (std::isdigit(static_cast<unsigned char>(*p))) {
    number = 0;
    // The limit is tested before each digit, so at most one more digit follows a value below
    // 0x7fffffff and the int64 cannot overflow.
    while (std::isdigit(static_cast<unsigned char>(*p)) && number < 0x7fffffff)
      number = number * 10 + (*p++ - '0');
    if (negative) number = -number;
  }
  char tail[64];
  std::snprintf(tail, sizeof(tail), "%" PRId64, number + 1);
  copy += " ";
  copy += word;
  copy += " ";
  copy += tail;
  name = copy;
}
