#include "UTranslatedFormat.h"
#include "UTranslator.h"
#include <cstring>

const char* translateText(const char* english) {
  const char* t = UTranslator::global().translate(english);
  return t ? t : english;
}

namespace {
// The widest field and the longest precision a format may ask for: a translation cannot
// make a formatted text grow beyond what its words need.
constexpr int kMaxField = 100;

// Moves p over a run of digits; false when their number passes kMaxField.
bool skipField(const char*& p) {
  int value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > kMaxField) return false;
  }
  return true;
}
} // namespace

bool formatConversions(const char* format, std::string& out) {
  out.clear();
  if (!format) return true;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    if (!skipField(p)) return false;
    if (*p == '.') {
      ++p;
      if (!skipField(p)) return false;
    }
    std::string length;
    while (*p && std::strchr("hlLqjzt", *p)) length += *p++;
    if (!*p || !std::strchr("diouxXeEfFgGaAcsp", *p)) return false;
    out += length;
    out += *p;
    out += ' ';
  }
  return true;
}

const char* translateFormat(const char* english) {
  const char* translated = translateText(english);
  if (translated == english) return english;
  std::string a, b;
  if (!formatConversions(english, a) || !formatConversions(translated, b) || a != b) return english;
  return translated;
}
