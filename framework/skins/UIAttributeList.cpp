/*
 * Keeps the attributes of one UI element and converts their texts to and from numbers, points,
 * rectangles and colours. Lookups go through view_, which is either the list's own items_ or a
 * reader's list it has borrowed and must not change. A borrowed list may carry an index of 16-bit
 * name keys that find scans four at a time; otherwise find walks the list. The typed setters
 * format a text and end in setAttribute, and adopt is where new attributes enter items_.
 */
#include "UIAttributeList.h"
#include "FStreamer.h"
#include "UIKeywords.h"
#include "UScheme.h"
#include <cstdio>
#include <cstring>
#include <new>

UIAttributeList::UIAttributeList(const FXmlAttributeList& source) { append(source); }

namespace {
// The key of a name: its length (below 256) and first byte.
uint64 nameKey(size_t length, char first) {
  // The length fills the low byte and the first character the high one: "size" has length 4 and
  // 's' is 0x73, so its key is 0x7304.
  return static_cast<uint64>(length) | (static_cast<uint64>(static_cast<uint8>(first)) << 8);
}
// A one in each 16-bit lane, so multiplying a key by it repeats the key in all four lanes.
constexpr uint64 kLanes = 0x0001000100010001ULL;
constexpr uint64 kLaneTops = 0x8000800080008000ULL;
} // namespace

UIAttributeList::UIAttributeList(const FXmlAttributeList& source, Borrow)
    : view_(&source), borrowed_(true) {
  const int32 n = static_cast<int32>(source.size());
  // Names compare in the framework's default case mode; the index serves the exact one
  // (the usual mode), a plain byte comparison.
  if (n > kIndexed || !IsExactCaseMode(0)) return;
  // The keys are gathered in locals, so that an early return leaves the members in the state of a
  // list without an index.
  uint64 keys[kIndexed / 4] = {};
  uint64 present = 0;
  for (int32 i = 0; i < n && i < kIndexed; ++i) {
    const FXmlAttribute* a = source[static_cast<size_t>(i)];
    // Lengths up to the first NUL, as the comparison of the texts counts them; a name
    // longer than a byte can count is compared in full, as without the index.
    const size_t length = a ? std::strlen(a->name.text()) : 256;
    // Also the way out for a null entry, whose length was set to 256.
    if (length > 255) return;
    keys[i / 4] |= nameKey(length, a->name.text()[0]) << (16 * (i % 4));
    present |= presenceBit(length, a->name.text()[0]);
  }
  for (int32 w = 0; w < kIndexed / 4; ++w) keys_[w] = keys[w];
  present_ = present;
  indexed_ = n;
}

// The copy owns its attributes even when the other list is borrowed.
UIAttributeList::UIAttributeList(const UIAttributeList& other) { append(other.items()); }

// Takes ownership in every case, so a caller need not delete after a failure. Null gives false,
// which lets the result of a failed allocation be passed straight in.
bool UIAttributeList::adopt(FXmlAttribute* item) {
  if (!item) return false;
  try {
    items_.push_back(item);
  } catch (const std::bad_alloc&) {
    delete item;
    return false;
  }
  return true;
}

bool UIAttributeList::append(const FXmlAttributeList& source) {
  // Every attribute in order, repeated names included (the first of a name is the one read).
  for (const FXmlAttribute* a : source)
    if (a && !adopt(new (std::nothrow) FXmlAttribute(*a))) return false;
  return true;
}

UIAttributeList::~UIAttributeList() { clear(); }

UIAttributeList* UIAttributeList::clone() const {
  auto* copy = new (std::nothrow) UIAttributeList;
  // A copy that ran out of memory halfway is thrown away rather than returned short.
  if (copy && !copy->append(items())) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// Deletes the own attributes only, never borrowed ones. The list then views its own empty items
// again and can be changed, and present_ has every bit set so that getAttribute rules out no name.
void UIAttributeList::clear() {
  for (FXmlAttribute* a : items_) delete a;
  items_.clear();
  view_ = &items_;
  borrowed_ = false;
  indexed_ = -1;
  present_ = ~uint64(0);
}

const char* UIAttributeList::nameAt(int32 index) const {
  return index >= 0 && index < count() ? (*view_)[static_cast<size_t>(index)]->name.text()
                                       : nullptr;
}

const char* UIAttributeList::valueAt(int32 index) const {
  return index >= 0 && index < count() ? (*view_)[static_cast<size_t>(index)]->value.text()
                                       : nullptr;
}

FXmlAttribute* UIAttributeList::find(const char* name) const {
  return name ? find(name, std::strlen(name)) : nullptr;
}

// Needs a name that is not null and its exact strlen. The first attribute in order wins, in the
// indexed search as in the plain ones.
FXmlAttribute* UIAttributeList::find(const char* name, size_t length) const {
  if (indexed_ >= 0) {
    // The index is kept only when every name has at most 255 bytes, so a longer one cannot be
    // there.
    if (length > 255) return nullptr;
    const uint64 wanted = nameKey(length, name[0]) * kLanes;
    for (int32 w = 0; w * 4 < indexed_; ++w) {
      // Lanes equal to the key become zero; the marks may also fall on a lane above a zero
      // one, which the comparison below sorts out.
      const uint64 x = keys_[w] ^ wanted;
      // A lane of zero gives 0 - 1 = 0xFFFF, whose top bit stays set; the lowest mark is at bit 15
      // of its lane, so dividing its bit number by 16 gives the lane.
      uint64 marks = (x - kLanes) & ~x & kLaneTops;
      while (marks) {
        const int32 i = w * 4 + __builtin_ctzll(marks) / 16;
        marks &= marks - 1;
        // Unused lanes of the last word hold zero and can match an empty name; marks come in
        // rising order, so nothing after this one counts either.
        if (i >= indexed_) break;
        FXmlAttribute* a = (*view_)[static_cast<size_t>(i)];
        const char* n = a->name.text();
        if (n[0] == name[0] && std::strlen(n) == length && std::memcmp(n, name, length) == 0)
          return a;
      }
    }
    return nullptr;
  }
  // Names compare in the framework's default case mode; exact (the usual mode) is a plain
  // byte comparison.
  if (IsExactCaseMode(0)) {
    for (FXmlAttribute* a : *view_) {
      const char* n = a->name.text();
      if (n[0] == name[0] && std::strcmp(n, name) == 0) return a;
    }
    return nullptr;
  }
  for (FXmlAttribute* a : *view_)
    if (a->name.compare(name) == 0) return a;
  return nullptr;
}

const char* UIAttributeList::valueOf(const char* name, size_t length) const {
  const FXmlAttribute* a = find(name, length);
  return a ? a->value.text() : nullptr;
}

int32 UIAttributeList::intValue(const char* text, int32 defaultValue) {
  int32 value = defaultValue;
  // The default is returned by itself, so that nothing a failed scan left in value gets out.
  if (!uivalues::scanIntOrHex(text, value)) return defaultValue;
  return value;
}

bool UIAttributeList::readIntValue(const char* text, int32& target) {
  if (!text) return false;
  int32 pos = 0, value = 0;
  // A text that is no number still counts as present: the result is true and target keeps its
  // value.
  if (uivalues::scanDecimal(text, pos, value)) target = value;
  return true;
}

bool UIAttributeList::pointValue(const char* text, UPoint& point) {
  // The numbers are scanned into a local array, so the point stays as it was when the text is not
  // accepted.
  int32 v[2];
  if (!uivalues::scanList(text, v, 2, false)) return false;
  point = UPoint(v[0], v[1]);
  return true;
}

bool UIAttributeList::rectValue(const char* text, URect& rect) {
  int32 v[4];
  if (!uivalues::scanList(text, v, 4, true)) return false;
  rect = URect(v[0], v[1], v[2], v[3]);
  return true;
}

bool UIAttributeList::sizeValue(const char* text, UPoint& position, int32& width, int32& height) {
  int32 v[4];
  if (!uivalues::scanList(text, v, 4, true)) return false;
  position = UPoint(v[0], v[1]);
  width = v[2];
  height = v[3];
  return true;
}

// Tries a colour text first, then a name with a scheme index, then the scheme's own lookup, so a
// text that parses as a colour hides a scheme colour of the same name.
bool UIAttributeList::colorValue(const char* text, UColor& color) {
  if (!text) return false;
  UColor parsed;
  if (UColor::fromText(text, parsed)) {
    color = parsed;
    return true;
  }
  const UScheme* scheme = UScheme::getDefault();
  const int32 index = UScheme::colorIndexOf(text);
  if (index >= 0) {
    color = scheme->getColor(index);
    return true;
  }
  return scheme->lookupColor(text, color);
}

bool UIAttributeList::setAttribute(const char* name, const char* value) {
  // find also returns attributes of a borrowed list, so this test is what keeps the reader's list
  // unchanged.
  if (!name || borrowed_) return false;
  if (FXmlAttribute* a = find(name)) {
    a->value = value ? value : "";
    return true;
  }
  return adopt(new (std::nothrow) FXmlAttribute(name, value ? value : ""));
}

bool UIAttributeList::appendAttribute(const char* name, const char* text, char separator) {
  if (borrowed_) return false;
  FXmlAttribute* a = find(name);
  if (!a) return setAttribute(name, text);
  if (text && *text) {
    // The separator goes only between two texts: "a" and "b" with a comma give "a,b", while an
    // empty value simply becomes "b".
    if (!a->value.isEmpty()) a->value += separator;
    a->value += text;
  }
  return true;
}

bool UIAttributeList::setIntAttribute(const char* name, int32 value, bool hexadecimal) {
  char text[24];
  if (hexadecimal)
    std::snprintf(text, sizeof(text), "#%X", static_cast<unsigned>(value));
  else
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
  return setAttribute(name, text);
}

bool UIAttributeList::setPointAttribute(const char* name, const UPoint& point) {
  char text[32];
  std::snprintf(text, sizeof(text), "%d,%d", static_cast<int>(point.h), static_cast<int>(point.v));
  return setAttribute(name, text);
}

bool UIAttributeList::setRectAttribute(const char* name, const URect& rect) {
  // Four numbers of at most 11 characters, three commas and the NUL need 48 bytes.
  char text[64];
  std::snprintf(text, sizeof(text), "%d,%d,%d,%d", static_cast<int>(rect.left),
                static_cast<int>(rect.top), static_cast<int>(rect.right),
                static_cast<int>(rect.bottom));
  return setAttribute(name, text);
}

bool UIAttributeList::setSizeAttribute(const char* name, const UPoint& position, int32 width,
                                       int32 height) {
  char text[64];
  std::snprintf(text, sizeof(text), "%d,%d,%d,%d", static_cast<int>(position.h),
                static_cast<int>(position.v), static_cast<int>(width), static_cast<int>(height));
  return setAttribute(name, text);
}

bool UIAttributeList::setColorAttribute(const char* name, const UColor& color) {
  char text[16];
  UColor::toText(color, text);
  return setAttribute(name, text);
}

bool UIAttributeList::copyAttributes(const UIAttributeList& other) {
  bool ok = true;
  // setAttribute stands before ok, so the remaining attributes are still set after one fails. Of a
  // name repeated in the other list, the last value stays.
  for (const FXmlAttribute* a : other.items())
    ok = setAttribute(a->name.text(), a->value.text()) && ok;
  return ok;
}

bool UIAttributeList::writeAttributeList(FStreamer& stream) const {
  if (!stream.writeInt32(count())) return false;
  for (const FXmlAttribute* a : items())
    if (!a->name.writeTo(stream) || !a->value.writeTo(stream)) return false;
  return true;
}

bool UIAttributeList::readAttributeList(FStreamer& stream) {
  // Clearing also ends a borrow, so the attributes read below go into the own list. After a
  // failure those read so far remain.
  clear();
  int32 n = 0;
  if (!stream.readInt32(n) || n < 0) return false;
  for (int32 i = 0; i < n; ++i) {
    FString name, value;
    if (!name.readFrom(stream) || !value.readFrom(stream)) return false;
    if (!adopt(new (std::nothrow) FXmlAttribute(name.text(), value.text()))) return false;
  }
  return true;
}
