/*
 * Builds one line of the document per parameter: paramLine trims both texts, then
 * appendAttributeText escapes them onto the line. Trimming comes first, so a tab at an end
 * disappears while one inside the text is kept as a reference.
 */
#include "PSkeleton.h"
#include "QXMDocumentText.h"
#include <cstdio>

namespace skeleton {
namespace {
// A fixed set, unlike std::isspace, which depends on the locale and must not be given a negative
// char.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The length of the well-formed UTF-8 character of an XML character at text (at most
// `left` bytes), or 0 when the bytes there are not one (U+FFFE and U+FFFF are no XML
// characters).
size_t utf8Length(const unsigned char* text, size_t left) {
  char32_t code = 0;
  const size_t length = documenttext::Utf8Character(text, left, code);
  // U+FFFE arrives as EF BF BE; with 0 returned here the caller writes each of the three bytes as
  // its own reference.
  return code == 0xFFFE || code == 0xFFFF ? 0 : length;
}

void appendReference(std::string& out, unsigned char byte) {
  // The longest reference, such as "&#xFF;", takes 6 characters and the closing zero, so 8 bytes
  // suffice.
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
          // The whole character is already consumed, so the single step below is skipped.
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
  // An all-blank text has begin equal to end and gives an empty string.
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
