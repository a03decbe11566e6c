#include "UTranslatedFormat.h"
#include "UTranslator.h"
#include <cstring>

const char* translateText(const char* english) {
  const char* t = UTranslator::global().translate(english);
  return t ? t : english;
}

bool formatConversions(const char* format, std::string& out) {
  out.clear();
  if (!format) return true;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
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
