/*
 * Holds strings as UTF-16 units and converts them to and from byte encodings. The create functions
 * pass their bytes through decode, and CFStringGetCString and CFStringGetBytes go back through
 * encode. Both choose their route by encoding: Mac Roman and Windows Latin 1 use lookup tables
 * that iconv fills on first use, and the others go through convert, except that decoding UTF-8 has
 * a decoder of its own. A failed conversion leaves the output empty, so creation answers null and
 * no half-converted string gets out.
 */
#include "CFInternal.h"
#include "QxmUtf8.h"
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <new>
#include <string>
#include <vector>

namespace qxmcf {
namespace {
// The UTF-16 name states its byte order, so iconv neither expects nor writes a byte-order mark. An
// encoding without a name gives null, which convert turns into a failure.
const char* iconvName(CFStringEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingMacRoman: return "MACINTOSH";
    case kCFStringEncodingWindowsLatin1: return "CP1252";
    case kCFStringEncodingASCII: return "ASCII";
    case kCFStringEncodingUnicode: return "UTF-16LE";
    case kCFStringEncodingUTF8: return "UTF-8";
    case kCFStringEncodingShiftJIS_X0213_00: return "SHIFT_JISX0213";
    default: return nullptr;
  }
}

// Converts in as few calls as the output allows: the buffer starts large enough for any of
// the encodings above and doubles when iconv runs out of room. A call that runs out of room
// without taking any input makes no progress (glibc's SHIFT_JISX0213 decoder does so when a
// pair of units meets the end of the room) and fails the conversion instead of looping.
bool convert(const char* from, const char* to, const char* in, size_t inSize, std::string& out) {
  out.clear();
  if (!from || !to) return false;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  constexpr size_t kSlack = 64; // room for a shift state's closing bytes
  // No encoding here gives more than four bytes for one byte taken.
  const size_t limit = inSize * 8 + 4 * kSlack;
  // iconv takes a non-const pointer for historical reasons but only reads the input.
  char* src = const_cast<char*>(in);
  size_t left = inSize;
  bool ok = true;
  std::string buffer;
  size_t used = 0;
  // An allocation failure in this block becomes an ordinary failure, so that iconv_close below is
  // still reached.
  try {
    buffer.resize(inSize * 4 + kSlack);
    while (left > 0) {
      char* dst = &buffer[used];
      size_t room = buffer.size() - used;
      const char* before = src;
      const size_t r = iconv(cd, &src, &left, &dst, &room);
      // iconv lowers room by what it wrote, even when it stops with an error, so used stays right
      // for the next round.
      used = buffer.size() - room;
      if (r == static_cast<size_t>(-1)) {
        if (errno != E2BIG || src == before || buffer.size() >= limit) {
          ok = false;
          break;
        }
        // Resizing may move the buffer, which is why dst is worked out again from used on each
        // round. src and left keep their place in the input.
        buffer.resize(buffer.size() * 2);
        continue;
      }
      if (r > 0) {
        ok = false; // iconv replaced something irreversibly
        break;
      }
    }
    if (ok) {
      // A call without input makes iconv write out whatever it still holds back and return to its
      // initial state. That needs room even when the text filled the buffer exactly.
      if (buffer.size() - used < kSlack) buffer.resize(used + kSlack);
      char* dst = &buffer[used];
      size_t room = buffer.size() - used;
      if (iconv(cd, nullptr, nullptr, &dst, &room) == static_cast<size_t>(-1)) ok = false;
      used = buffer.size() - room;
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  iconv_close(cd);
  if (ok) out.assign(buffer.data(), used);
  return ok;
}
// A single-byte encoding as two tables made once from iconv's own conversions, so that long
// texts convert without a call per character: the unit of every byte (or none) and the byte
// of every unit (or none).
struct ByteTable {
  // For example, CP1252 byte 0x80 becomes the bytes AC 20, which join to the unit 0x20AC; after
  // the way back is checked, toUnit[0x80] is 0x20AC and fromUnit[0x20AC] is 0x80.
  explicit ByteTable(const char* name) : fromUnit(0x10000, -1) {
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      std::string raw;
      if (!convert(name, "UTF-16LE", &byte, 1, raw) || raw.size() != 2) continue;
      const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(raw[0]) |
                                                  (static_cast<unsigned char>(raw[1]) << 8));
      // Only a mapping that goes back to the same byte is used both ways.
      std::string back;
      if (!convert("UTF-16LE", name, raw.data(), 2, back) || back != std::string(1, byte)) continue;
      mapped[b] = true;
      toUnit[b] = unit;
      fromUnit[unit] = static_cast<int16_t>(b);
    }
  }
  // A separate flag is needed because byte 0 maps to unit 0, so a zero in toUnit can't mean "no
  // mapping".
  bool mapped[256] = {};
  char16_t toUnit[256] = {};
  // One entry for every possible char16_t, so a lookup needs no range check. The entries are 16
  // bits wide so that bytes 128 to 255 stay distinct from the -1 that means none.
  std::vector<int16_t> fromUnit;
};

// Each table is a function-local static, built on the first request for its encoding and kept
// until the program ends. Null sends the caller on to iconv.
const ByteTable* byteTable(CFStringEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingMacRoman: {
      static const ByteTable table("MACINTOSH");
      return &table;
    }
    case kCFStringEncodingWindowsLatin1: {
      static const ByteTable table("CP1252");
      return &table;
    }
    default: return nullptr;
  }
}
} // namespace

bool decode(const char* bytes, size_t size, CFStringEncoding encoding, std::u16string& out) {
  out.clear();
  // UTF-8 goes through the tree's one decoder; a malformed sequence fails the whole text.
  if (encoding == kCFStringEncodingUTF8) {
    if (qxmutf8::toUtf16(bytes, size, out)) return true;
    out.clear();
    return false;
  }
  if (const ByteTable* table = byteTable(encoding)) {
    out.resize(size);
    for (size_t i = 0; i < size; ++i) {
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (!table->mapped[b]) {
        out.clear();
        return false;
      }
      out[i] = table->toUnit[b];
    }
    return true;
  }
  std::string raw;
  if (!convert(iconvName(encoding), "UTF-16LE", bytes, size, raw)) return false;
  // The bytes are joined by hand, low byte first, so the result doesn't depend on the machine's
  // byte order.
  out.resize(raw.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                   (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
  return true;
}

bool encode(const std::u16string& text, CFStringEncoding encoding, std::string& out) {
  if (const ByteTable* table = byteTable(encoding)) {
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      // Half of a surrogate pair has no entry in a single-byte table, so a character outside the
      // basic plane fails the whole text here.
      const int16_t b = table->fromUnit[text[i]];
      if (b < 0) {
        out.clear();
        return false;
      }
      out[i] = static_cast<char>(b);
    }
    return true;
  }
  std::string raw(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    raw[2 * i] = static_cast<char>(text[i] & 0xFF);
    raw[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return convert("UTF-16LE", iconvName(encoding), raw.data(), raw.size(), out);
}

bool encodeOne(const std::u16string& text, CFStringEncoding encoding, std::string& out) {
  return encode(text, encoding, out);
}
} // namespace qxmcf

CFTypeID CFStringGetTypeID(void) { return qxmcf::kString; }

// The caller owns the answer. Zero bytes give an empty string without looking at the encoding at
// all, while bytes that don't decode give null.
CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean external) {
  if (numBytes < 0 || (!bytes && numBytes > 0)) return nullptr;
  auto* s = new QxmCFString;
  // UTF-16 in its external form: a leading byte-order mark decides the order (machine
  // order without one) and is not part of the text.
  if (encoding == kCFStringEncodingUnicode && external && numBytes >= 2 &&
      ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE))) {
    // The bytes FE FF 00 41 are big-endian and give the single unit 0x0041; FF FE 41 00 gives the
    // same.
    const bool big = bytes[0] == 0xFE;
    for (CFIndex i = 2; i + 1 < numBytes; i += 2)
      s->chars.push_back(static_cast<char16_t>(big ? (bytes[i] << 8) | bytes[i + 1]
                                                   : bytes[i] | (bytes[i + 1] << 8)));
    // An odd count means the last unit is cut in half, so the whole text is refused.
    if (numBytes % 2) {
      delete s;
      return nullptr;
    }
    return s;
  }
  if (numBytes > 0 && !qxmcf::decode(reinterpret_cast<const char*>(bytes),
                                     static_cast<size_t>(numBytes), encoding, s->chars)) {
    delete s;
    return nullptr;
  }
  return s;
}

// The units are not checked, so an unpaired surrogate is kept and only shows up when the string is
// encoded later.
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex count) {
  if (count < 0 || (!chars && count > 0)) return nullptr;
  auto* s = new QxmCFString;
  s->chars.resize(static_cast<size_t>(count));
  for (CFIndex i = 0; i < count; ++i) s->chars[static_cast<size_t>(i)] = chars[i];
  return s;
}

// The text ends at its first zero byte. It is not treated as an external form, so no byte-order
// mark is looked for.
CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* text,
                                      CFStringEncoding encoding) {
  if (!text) return nullptr;
  return CFStringCreateWithBytes(alloc, reinterpret_cast<const UInt8*>(text),
                                 static_cast<CFIndex>(std::strlen(text)), encoding, false);
}

CFIndex CFStringGetLength(CFStringRef string) {
  return string ? static_cast<CFIndex>(string->chars.size()) : 0;
}

void CFStringGetCharacters(CFStringRef string, CFRange range, UniChar* buffer) {
  // A range that reaches outside the string copies nothing and leaves the buffer as it was; it is
  // not shortened to fit.
  if (!string || !buffer || range.location < 0 || range.length <= 0 ||
      static_cast<size_t>(range.location + range.length) > string->chars.size())
    return;
  for (CFIndex i = 0; i < range.length; ++i)
    buffer[i] = string->chars[static_cast<size_t>(range.location + i)];
}

// An index outside the string gives 0, which can't be told from a real U+0000 in the text.
UniChar CFStringGetCharacterAtIndex(CFStringRef string, CFIndex index) {
  if (!string || index < 0 || static_cast<size_t>(index) >= string->chars.size()) return 0;
  return string->chars[static_cast<size_t>(index)];
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
  if (!string || !buffer || bufferSize <= 0) return false;
  std::string out;
  if (!qxmcf::encode(string->chars, encoding, out)) return false;
  // The closing zero needs room too: five encoded bytes need a bufferSize of 6. Text that doesn't
  // fit is refused before the buffer is touched, not cut short.
  if (static_cast<CFIndex>(out.size()) + 1 > bufferSize) return false;
  std::memcpy(buffer, out.data(), out.size());
  buffer[out.size()] = '\0';
  return true;
}

// Converts one character at a time, so it can stop at a character boundary and tell the caller how
// many units were taken; the next call can go on from there. Without a buffer it only counts the
// bytes needed, and maxBufLen is ignored.
CFIndex CFStringGetBytes(CFStringRef string, CFRange range, CFStringEncoding encoding,
                         UInt8 lossByte, Boolean, UInt8* buffer, CFIndex maxBufLen,
                         CFIndex* usedBufLen) {
  CFIndex converted = 0;
  CFIndex used = 0;
  if (string && range.location >= 0 && range.length >= 0 &&
      static_cast<size_t>(range.location + range.length) <= string->chars.size()) {
    CFIndex i = range.location;
    const CFIndex end = range.location + range.length;
    while (i < end) {
      CFIndex units = 1;
      char16_t c = string->chars[static_cast<size_t>(i)];
      // A surrogate pair has to be encoded as a whole. If it has no form in the encoding, one
      // lossByte stands for both units: used grows by 1 and converted by 2.
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < end) units = 2;
      std::u16string one = string->chars.substr(static_cast<size_t>(i), static_cast<size_t>(units));
      std::string bytes;
      if (encoding == kCFStringEncodingUnicode) {
        for (char16_t u : one) {
          bytes.push_back(static_cast<char>(u & 0xFF));
          bytes.push_back(static_cast<char>(u >> 8));
        }
      } else if (!qxmcf::encodeOne(one, encoding, bytes)) {
        // A lossByte of 0 means no substitution: the conversion stops before the character that
        // can't be encoded.
        if (lossByte == 0) break;
        bytes.assign(1, static_cast<char>(lossByte));
      }
      if (buffer) {
        if (used + static_cast<CFIndex>(bytes.size()) > maxBufLen) break;
        std::memcpy(buffer + used, bytes.data(), bytes.size());
      }
      used += static_cast<CFIndex>(bytes.size());
      converted += units;
      i += units;
    }
  }
  if (usedBufLen) *usedBufLen = used;
  return converted;
}

// An upper bound without the closing zero. In UTF-8 a single unit takes at most three bytes, and a
// surrogate pair takes four, less than the six allowed for its two units.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingUTF8: return length * 3;
    case kCFStringEncodingUnicode:
    case kCFStringEncodingShiftJIS_X0213_00: return length * 2;
    default: return length;
  }
}

// Folds ASCII letters only, and towards upper case, which affects order: '_' (0x5F) comes before
// 'a' (0x61) as it stands, but after it once 'a' is folded to 0x41.
static char16_t foldCase(char16_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
}

// Compares unit by unit, without regard to language; if one text begins with the other, the
// shorter comes first. A null string counts as empty, so null and "" are equal.
CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFOptionFlags options) {
  const std::u16string empty;
  const std::u16string& x = a ? a->chars : empty;
  const std::u16string& y = b ? b->chars : empty;
  const bool fold = (options & kCFCompareCaseInsensitive) != 0;
  size_t n = x.size() < y.size() ? x.size() : y.size();
  for (size_t i = 0; i < n; ++i) {
    char16_t p = fold ? foldCase(x[i]) : x[i];
    char16_t q = fold ? foldCase(y[i]) : y[i];
    if (p != q) return p < q ? kCFCompareLessThan : kCFCompareGreaterThan;
  }
  if (x.size() == y.size()) return kCFCompareEqualTo;
  return x.size() < y.size() ? kCFCompareLessThan : kCFCompareGreaterThan;
}
