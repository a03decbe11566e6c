#include "FNameSanitizer.h"
#include <cstring>

namespace {
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool isForbiddenInFileName(unsigned char c) {
  return isControl(c) || std::strchr("/\\:*?\"<>|", c) != nullptr;
}

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isNameStart(unsigned char c) { return isLetter(c) || c == '_'; }
bool isNameChar(unsigned char c) { return isNameStart(c) || isDigit(c) || c == '-' || c == '.'; }

int32 hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
} // namespace

bool FNameSanitizer::isSafeFileName(const char* name) {
  if (!name || !*name) return false;
  const size_t n = std::strlen(name);
  if (name[0] == ' ' || name[0] == '.' || name[n - 1] == ' ' || name[n - 1] == '.') return false;
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (isForbiddenInFileName(c)) return false;
    if (c == '.' && name[i + 1] == '.') return false;
  }
  return true;
}

FString FNameSanitizer::toFileName(const char* name) {
  FString out;
  const char* p = name ? name : "";
  // Leading blanks and dots go.
  while (*p == ' ' || *p == '.') ++p;
  while (*p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '.' && p[1] == '.') {
      // A run of dots becomes one '_'.
      while (*p == '.') ++p;
      out += '_';
      continue;
    }
    out += isForbiddenInFileName(c) ? '_' : static_cast<char>(c);
    ++p;
  }
  // Trailing blanks and dots go.
  int32 end = out.length();
  while (end > 0 && (out.text()[end - 1] == ' ' || out.text()[end - 1] == '.')) --end;
  FString trimmed(out.text(), end);
  if (trimmed.length() == 0) trimmed = "_";
  return trimmed;
}

bool FNameSanitizer::isPlainXmlName(const char* name) {
  if (!name || !isNameStart(static_cast<unsigned char>(name[0]))) return false;
  for (const char* p = name; *p; ++p) {
    if (!isNameChar(static_cast<unsigned char>(*p))) return false;
    if (p[0] == '_' && p[1] == 'x') return false;
  }
  return true;
}

FString FNameSanitizer::toXmlName(const char* name) {
  if (isPlainXmlName(name)) return FString(name);
  static const char kHex[] = "0123456789ABCDEF";
  FString out;
  const char* text = name ? name : "";
  if (!*text) return FString("_x00_");
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    const bool first = p == text;
    const bool keep = (first ? isNameStart(c) : isNameChar(c)) && !(c == '_' && p[1] == 'x');
    if (keep) {
      out += static_cast<char>(c);
    } else {
      out += "_x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      out += '_';
    }
  }
  return out;
}

FString FNameSanitizer::decodeXmlName(const char* xmlName) {
  FString out;
  const char* p = xmlName ? xmlName : "";
  if (std::strcmp(p, "_x00_") == 0) return out;
  while (*p) {
    if (p[0] == '_' && p[1] == 'x' && p[2] && p[3] && p[4] == '_') {
      const int32 high = hexValue(p[2]);
      const int32 low = hexValue(p[3]);
      if (high >= 0 && low >= 0 && (high | low) != 0) {
        out += static_cast<char>(high * 16 + low);
        p += 5;
        continue;
      }
    }
    out += *p++;
  }
  return out;
}
