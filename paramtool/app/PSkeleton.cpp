#include "PSkeleton.h"
#include <cstdio>

namespace skeleton {
namespace {
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The length of the well-formed UTF-8 character of an XML character at text (at most
// `left` bytes), or 0 when the bytes there are not one.
size_t utf8Length(const unsigned char* text, size_t left) {
  const unsigned char lead = text[0];
  size_t length;
  uint32_t code;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (text[i] & 0x3Fu);
  }
  // Shortest forms only; no surrogates, nothing above U+10FFFF, not U+FFFE or U+FFFF.
  const uint32_t least = length == 3 ? 0x800u : length == 4 ? 0x10000u : 0x80u;
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
      code == 0xFFFF)
    return 0;
  return length;
}

void appendReference(std::string& out, unsigned char byte) {
  char reference[8];
  std::snprintf(reference, sizeof reference, "&#x%X;", byte);
  out += reference;
}
} // namespace

void appendAttributeText(std::string& out, const char* text, size_t length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; i < length;) {
    const unsigned char c = bytes[i];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t':
      case '\n':
      case '\r': appendReference(out, c); break;
      default:
        if (c < 0x20) {
          out += '?';
        } else if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (const size_t n = utf8Length(bytes + i, length - i)) {
          out.append(text + i, n);
          i += n;
          continue;
        } else {
          appendReference(out, c);
        }
    }
    ++i;
  }
}

std::string trimmed(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string paramLine(int32_t index, const std::string& name, const std::string& label) {
  const std::string n = trimmed(name), l = trimmed(label);
  std::string line = "\t<Param id=\"" + std::to_string(index) + "\" name=\"";
  appendAttributeText(line, n.data(), n.size());
  line += "\" label=\"";
  appendAttributeText(line, l.data(), l.size());
  line += "\"/>\n";
  return line;
}

} // namespace skeleton
