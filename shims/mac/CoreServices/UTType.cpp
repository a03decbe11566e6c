/*
 * Translates between file-name extensions, MIME types, Mac file types and type identifiers through
 * one static table. Each lookup first has classOf turn the tag class into 0, 1 or 2. Creating an
 * identifier then searches the table by tag, while both copy calls share tagsOf, which searches by
 * identifier. An unlisted extension travels inside its identifier behind kDynamicPrefix, so
 * nothing has to be remembered for the way back.
 */
#include "UTType.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {
// The first MIME type and the first extension are the preferred ones, so their order matters. An
// osType of 0 means that the type has no Mac file type.
struct KnownType {
  const char* identifier;
  std::vector<const char*> mimeTypes;
  uint32_t osType;
  std::vector<const char*> extensions;
};

// Puts the first character in the highest byte: "TEXT" becomes 0x54455854. The casts through
// unsigned char keep a negative char from spreading its sign bits over the other bytes.
constexpr uint32_t fourCC(const char (&c)[5]) {
  return static_cast<uint32_t>(static_cast<unsigned char>(c[0])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(c[1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(c[2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(c[3]));
}

// Tags must be written in lower case here, because a lookup lowers the asked tag but not the
// table's. If two entries shared a tag, the first would win.
const std::vector<KnownType>& knownTypes() {
  static const std::vector<KnownType> table = {
      {"public.plain-text", {"text/plain"}, fourCC("TEXT"), {"txt", "text"}},
      {"public.xml", {"text/xml", "application/xml"}, 0, {"xml"}},
      {"public.png", {"image/png"}, fourCC("PNGf"), {"png"}},
      {"public.jpeg", {"image/jpeg"}, fourCC("JPEG"), {"jpg", "jpeg"}},
      {"com.microsoft.bmp", {"image/bmp"}, fourCC("BMPf"), {"bmp"}},
      {"com.microsoft.waveform-audio",
       {"audio/wav", "audio/x-wav"},
       fourCC("WAVE"),
       {"wav", "wave"}},
      {"public.aiff-audio", {"audio/aiff", "audio/x-aiff"}, fourCC("AIFF"), {"aiff", "aif"}},
      {"public.mp3", {"audio/mpeg"}, fourCC("MPG3"), {"mp3"}},
      {"com.adobe.pdf", {"application/pdf"}, fourCC("PDF "), {"pdf"}},
  };
  return table;
}

const char kDynamicPrefix[] = "dyn.ext.";

std::string text(CFStringRef s) {
  if (!s) return {};
  // The size is the worst case for UTF-8 plus one byte for the terminator.
  const CFIndex size =
      CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
  std::vector<char> buffer(static_cast<size_t>(size), 0);
  if (!CFStringGetCString(s, buffer.data(), size, kCFStringEncodingUTF8)) return {};
  return buffer.data();
}

std::string lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

CFStringRef make(const std::string& s) {
  return CFStringCreateWithCString(nullptr, s.c_str(), kCFStringEncodingUTF8);
}

// Compares pointers first, which settles the shared constants cheaply, then the text, so that an
// equal string made elsewhere is accepted too. The result is -1 for null or an unknown class.
int classOf(CFStringRef tagClass) {
  for (int i = 0; i < 3; ++i)
    if (tagClass == QxmUTTagClass(i)) return i;
  const std::string name = text(tagClass);
  if (name == "public.filename-extension") return 0;
  if (name == "public.mime-type") return 1;
  if (name == "com.apple.ostype") return 2;
  return -1;
}

uint32_t osTypeOf(const std::string& s) {
  // The length counts UTF-8 bytes; anything but four gives 0, the table's mark for no file type.
  if (s.size() != 4) return 0;
  uint32_t v = 0;
  for (char c : s) v = v << 8 | static_cast<unsigned char>(c);
  return v;
}

// Every tag of a class of an identifier, in preference order.
std::vector<std::string> tagsOf(const std::string& identifier, int tagClass) {
  std::vector<std::string> out;
  // sizeof counts the terminator, so one is taken off to compare eight characters. "dyn.ext.foo"
  // has the single extension "foo" and no tag of another class.
  if (identifier.compare(0, sizeof kDynamicPrefix - 1, kDynamicPrefix) == 0) {
    if (tagClass == 0) out.push_back(identifier.substr(sizeof kDynamicPrefix - 1));
    return out;
  }
  for (const KnownType& t : knownTypes()) {
    if (identifier != t.identifier) continue;
    if (tagClass == 0)
      out.assign(t.extensions.begin(), t.extensions.end());
    else if (tagClass == 1)
      out.assign(t.mimeTypes.begin(), t.mimeTypes.end());
    else if (tagClass == 2 && t.osType) {
      std::string code;
      // Undoes fourCC from the high byte down, so a trailing space as in "PDF " is kept.
      for (int shift = 24; shift >= 0; shift -= 8)
        code.push_back(static_cast<char>((t.osType >> shift) & 0xFF));
      out.push_back(code);
    }
  }
  return out;
}
} // namespace

CFStringRef QxmUTTagClass(int which) {
  static const CFStringRef classes[3] = {make("public.filename-extension"),
                                         make("public.mime-type"), make("com.apple.ostype")};
  return which >= 0 && which < 3 ? classes[which] : nullptr;
}

CFStringRef UTTypeCreatePreferredIdentifierForTag(CFStringRef tagClass, CFStringRef tag,
                                                  CFStringRef) {
  const int kind = classOf(tagClass);
  const std::string value = text(tag);
  if (kind < 0 || value.empty()) return nullptr;
  // Mac file types are case-sensitive and stay as given; extensions and MIME types are not, so
  // "TXT" finds public.plain-text.
  const std::string key = kind == 2 ? value : lower(value);
  for (const KnownType& t : knownTypes()) {
    if (kind == 0 && std::any_of(t.extensions.begin(), t.extensions.end(),
                                 [&](const char* e) { return key == e; }))
      return make(t.identifier);
    if (kind == 1 && std::any_of(t.mimeTypes.begin(), t.mimeTypes.end(),
                                 [&](const char* m) { return key == m; }))
      return make(t.identifier);
    // The test for a nonzero osType keeps a tag of the wrong length, which osTypeOf turns into 0,
    // from matching an entry without a file type such as public.xml.
    if (kind == 2 && t.osType && t.osType == osTypeOf(key)) return make(t.identifier);
  }
  // Only an extension has an identifier of its own outside the table; one with a path
  // separator or a dot is no extension.
  if (kind == 0 && key.find_first_of("/.") == std::string::npos) return make(kDynamicPrefix + key);
  return nullptr;
}

CFStringRef UTTypeCopyPreferredTagWithClass(CFStringRef identifier, CFStringRef tagClass) {
  // A null identifier becomes an empty string and an unknown class -1; both yield no tags and so a
  // null answer.
  const std::vector<std::string> tags = tagsOf(text(identifier), classOf(tagClass));
  return tags.empty() ? nullptr : make(tags.front());
}

CFArrayRef UTTypeCopyAllTagsWithClass(CFStringRef identifier, CFStringRef tagClass) {
  const std::vector<std::string> tags = tagsOf(text(identifier), classOf(tagClass));
  if (tags.empty()) return nullptr;
  std::vector<CFStringRef> strings;
  for (const std::string& t : tags) strings.push_back(make(t));
  CFArrayRef array = CFArrayCreate(nullptr, reinterpret_cast<const void**>(strings.data()),
                                   static_cast<CFIndex>(strings.size()), nullptr);
  for (CFStringRef s : strings) CFRelease(s);
  return array;
}

CFStringRef UTCreateStringForOSType(uint32_t type) {
  char code[5] = {static_cast<char>((type >> 24) & 0xFF), static_cast<char>((type >> 16) & 0xFF),
                  static_cast<char>((type >> 8) & 0xFF), static_cast<char>(type & 0xFF), 0};
  // The length is passed explicitly, so a zero byte within the type does not end the string. Mac
  // Roman gives every byte value a character.
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(code), 4,
                                 kCFStringEncodingMacRoman, false);
}
