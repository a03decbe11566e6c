/*
 * Turns a document's raw bytes into narrow text in two stages. Decode first settles the encoding
 * from a byte order mark, the zero bytes around a leading "<?", or the XML declaration, then reads
 * every character into a list of code points. Only when the whole document has decoded does
 * AppendNarrow convert that list, so a failed call leaves the output empty. Utf8Character does the
 * strict UTF-8 step and can be called on its own.
 */
#include "QXMDocumentText.h"
#include <cctype>
#include <cstring>

namespace documenttext {
namespace {

enum class Encoding { kUtf8, kUtf16Le, kUtf16Be, kAscii, kLatin1, kWindows1252 };

// windows-1252's characters for the bytes 0x80 to 0x9F (0 where the code page has none).
const char32_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool sameName(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The encoding name of an XML declaration at the start of the ASCII-compatible text, or an
// empty text when there is none (or it names none).
std::string declaredEncoding(const uint8_t* bytes, size_t size) {
  if (size < 6 || std::memcmp(bytes, "<?xml", 5) != 0) return {};
  // Without a closing "?>" the scan stops at the last byte, and the name is searched for in all
  // the text before it.
  size_t end = 5;
  while (end + 1 < size && !(bytes[end] == '?' && bytes[end + 1] == '>')) ++end;
  const std::string declaration(reinterpret_cast<const char*>(bytes), end);
  const size_t key = declaration.find("encoding");
  if (key == std::string::npos) return {};
  // Steps over the 8 letters of "encoding"; blanks may stand on either side of the equals sign.
  size_t at = key + 8;
  while (at < declaration.size() && std::isspace(static_cast<unsigned char>(declaration[at]))) ++at;
  if (at >= declaration.size() || declaration[at] != '=') return {};
  ++at;
  while (at < declaration.size() && std::isspace(static_cast<unsigned char>(declaration[at]))) ++at;
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
  // The closing quote must be of the same kind as the opening one, so encoding='latin1' gives
  // latin1.
  const char quote = declaration[at++];
  const size_t close = declaration.find(quote, at);
  if (close == std::string::npos) return {};
  return declaration.substr(at, close - at);
}

// Matches names without regard to case and sets encoding only on a match; after false the caller's
// value is unchanged.
bool knownEightBit(const std::string& name, Encoding& encoding) {
  for (const char* utf8 : {"UTF-8", "UTF8"})
    if (sameName(name, utf8)) return encoding = Encoding::kUtf8, true;
  for (const char* ascii : {"US-ASCII", "ASCII"})
    if (sameName(name, ascii)) return encoding = Encoding::kAscii, true;
  for (const char* latin1 : {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "Latin1", "Latin-1"})
    if (sameName(name, latin1)) return encoding = Encoding::kLatin1, true;
  for (const char* windows : {"windows-1252", "cp1252"})
    if (sameName(name, windows)) return encoding = Encoding::kWindows1252, true;
  return false;
}

} // namespace

size_t Utf8Character(const uint8_t* text, size_t left, char32_t& code) {
  const uint8_t lead = text[0];
  size_t length;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only characters past
  // U+10FFFF, so they fall through to 0.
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
  // Checked before any continuation byte is read, so a sequence cut off by the end of the text is
  // refused without reading past it.
  if (left < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
    // sign.
    code = (code << 6) | (text[i] & 0x3Fu);
  }
  // The lead byte alone does not rule out every overlong form: E0 80 80 passes the loop with code
  // 0, below the 0x800 that three bytes require.
  const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool Decode(const uint8_t* bytes, size_t size, std::string& out, FString& error, int32_t& line) {
  out.clear();
  error = "";
  line = 1;
  Encoding encoding = Encoding::kUtf8;
  size_t at = 0;
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    at = 3;
  } else if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    encoding = Encoding::kUtf16Le;
    at = 2;
  } else if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    encoding = Encoding::kUtf16Be;
    // With no byte order mark, UTF-16 is recognised by its opening "<?"; at stays 0 because there
    // is nothing to skip.
    at = 2;
  } else if (size >= 4 && bytes[0] == '<' && bytes[1] == 0 && bytes[2] == '?' && bytes[3] == 0) {
    encoding = Encoding::kUtf16Le;
  } else if (size >= 4 && bytes[0] == 0 && bytes[1] == '<' && bytes[2] == 0 && bytes[3] == '?') {
    encoding = Encoding::kUtf16Be;
  }
  const bool sixteen = encoding == Encoding::kUtf16Le || encoding == Encoding::kUtf16Be;
  // The declaration is searched for as single bytes, so UTF-16 text skips this step and its
  // declared name is not consulted.
  if (!sixteen) {
    const std::string declared = declaredEncoding(bytes + at, size - at);
    if (!declared.empty() && !knownEightBit(declared, encoding)) {
      if (sameName(declared, "UTF-16") || sameName(declared, "UTF16"))
        error = "The document is declared as UTF-16 but has no byte order mark!";
      else
        error.printf("The document's encoding \"%s\" is not supported!", declared.c_str());
      return false;
    }
    // A byte order mark says UTF-8; a declaration may only repeat it.
    if (at == 3 && encoding != Encoding::kUtf8) {
      error = "The document starts with a UTF-8 byte order mark but declares another encoding!";
      return false;
    }
  }

  std::u32string characters;
  // No encoding here yields more than one character per byte, so size is enough room.
  characters.reserve(size);
  auto fail = [&](const char* what) {
    error.printf("The document is not valid %s text!", what);
    return false;
  };
  while (at < size) {
    char32_t code = 0;
    switch (encoding) {
      case Encoding::kUtf8: {
        const size_t length = Utf8Character(bytes + at, size - at, code);
        // A length of 0 must end the loop, since at would no longer advance.
        if (length == 0) return fail("UTF-8");
        at += length;
        break;
      }
      case Encoding::kUtf16Le:
      case Encoding::kUtf16Be: {
        auto unit = [&](size_t i) -> char32_t {
          return encoding == Encoding::kUtf16Le ? bytes[i] | (bytes[i + 1] << 8)
                                                : (bytes[i] << 8) | bytes[i + 1];
        };
        if (size - at < 2) return fail("UTF-16");
        code = unit(at);
        at += 2;
        // A low surrogate is valid only after a high one, and the branch below consumes those
        // pairs whole.
        if (code >= 0xDC00 && code <= 0xDFFF) return fail("UTF-16");
        if (code >= 0xD800 && code <= 0xDBFF) {
          if (size - at < 2) return fail("UTF-16");
          const char32_t low = unit(at);
          if (low < 0xDC00 || low > 0xDFFF) return fail("UTF-16");
          at += 2;
          // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        break;
      }
      case Encoding::kAscii:
        code = bytes[at++];
        if (code >= 0x80) return fail("US-ASCII");
        break;
      // ISO-8859-1 byte values are the code points themselves.
      case Encoding::kLatin1: code = bytes[at++]; break;
      case Encoding::kWindows1252:
        code = bytes[at++];
        // Only this range differs from ISO-8859-1: 0x80 becomes 0x20AC, while 0x81 has no
        // character and fails.
        if (code >= 0x80 && code <= 0x9F) {
          code = kWindows1252High[code - 0x80];
          if (code == 0) return fail("windows-1252");
        }
        break;
    }
    // The markup reader works on bytes: a zero would end its texts early.
    if (code == 0) return fail(sixteen ? "UTF-16" : "XML");
    // Counted after the character has passed its checks, so a failure reports the line it stands
    // on. CR LF counts once, and a lone CR not at all.
    if (code == '\n') ++line;
    characters.push_back(code);
  }
  line = 1;
  out.reserve(characters.size());
  AppendNarrow(characters, out);
  return true;
}

} // namespace documenttext
