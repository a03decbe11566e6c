// The attributes of one UI description element as its node reads and writes them: an
// owning list of name and value pairs in document order, with the value syntaxes of the
// description language (integers, points, rectangles, sizes, colours). Names compare
// exactly; the first attribute of a name wins when reading, and setting a name replaces
// the first value of that name or appends. One thread at a time.
#pragma once
#include "FString.h"
#include "FXmlAttribute.h"
#include "UColor.h"
#include "URect.h"
#include <cstring>

class FStreamer;

class UIAttributeList {
public:
  UIAttributeList() = default;
  // A copy of each attribute of the reader's list.
  explicit UIAttributeList(const FXmlAttributeList& source);
  // The reader's list itself, read only and valid as long as that list (the parser hands
  // each element's attributes to its node this way).
  struct Borrow {};
  UIAttributeList(const FXmlAttributeList& source, Borrow);
  UIAttributeList(const UIAttributeList& other);
  UIAttributeList& operator=(const UIAttributeList&) = delete;
  ~UIAttributeList();

  // A new list with a copy of each attribute (null without memory).
  UIAttributeList* clone() const;
  const FXmlAttributeList& items() const { return *view_; }
  int32 count() const { return static_cast<int32>(view_->size()); }
  const char* nameAt(int32 index) const;
  const char* valueAt(int32 index) const;
  void clear();

  // The value text (empty for an empty value), null when absent. (Inline, so that the
  // length of a literal name is known when compiling.)
  const char* getAttribute(const char* name) const {
    if (!name) return nullptr;
    const size_t length = std::strlen(name);
    if (!(present_ & presenceBit(length, name[0]))) return nullptr;
    return valueOf(name, length);
  }
  // The default when absent or unreadable; "#" and hexadecimal digits, else decimal.
  int32 getIntAttribute(const char* name, int32 defaultValue) const {
    return intValue(getAttribute(name), defaultValue);
  }
  // False when absent; else true, and the decimal value when the text is a number.
  bool readIntAttribute(const char* name, int32& target) const {
    return readIntValue(getAttribute(name), target);
  }
  bool getPointAttribute(const char* name, UPoint& point) const {
    return pointValue(getAttribute(name), point);
  }
  // Four integers left, top, right, bottom; "*" stands for 2147483647.
  bool getRectAttribute(const char* name, URect& rect) const {
    return rectValue(getAttribute(name), rect);
  }
  // Four integers left, top, width, height; "*" stands for 2147483647.
  bool getSizeAttribute(const char* name, UPoint& position, int32& width, int32& height) const {
    return sizeValue(getAttribute(name), position, width, height);
  }
  // A colour text, else a colour name of the application scheme; false when neither.
  bool getColorAttribute(const char* name, UColor& color) const {
    return colorValue(getAttribute(name), color);
  }

  // False only when memory ran out.
  bool setAttribute(const char* name, const char* value);
  bool setAttribute(const char* name, const FString& value) {
    return setAttribute(name, value.text());
  }
  bool appendAttribute(const char* name, const char* text, char separator);
  bool setIntAttribute(const char* name, int32 value, bool hexadecimal = false);
  bool setPointAttribute(const char* name, const UPoint& point);
  bool setRectAttribute(const char* name, const URect& rect);
  bool setSizeAttribute(const char* name, const UPoint& position, int32 width, int32 height);
  bool setColorAttribute(const char* name, const UColor& color);
  // Sets every attribute of the other list.
  bool copyAttributes(const UIAttributeList& other);

  // A 32-bit count, then each name and value as framework strings.
  bool writeAttributeList(FStreamer& stream) const;
  // Replaces the content; false at the first string that cannot be read.
  bool readAttributeList(FStreamer& stream);

private:
  FXmlAttribute* find(const char* name) const;
  // The attribute of the name of the given length (the name's strlen).
  FXmlAttribute* find(const char* name, size_t length) const;
  const char* valueOf(const char* name, size_t length) const;
  // The value syntaxes, read from a value text (null: absent).
  static int32 intValue(const char* text, int32 defaultValue);
  static bool readIntValue(const char* text, int32& target);
  static bool pointValue(const char* text, UPoint& point);
  static bool rectValue(const char* text, URect& rect);
  static bool sizeValue(const char* text, UPoint& position, int32& width, int32& height);
  static bool colorValue(const char* text, UColor& color);
  // Takes the attribute into the list (deleted when there is no room); false without memory.
  bool adopt(FXmlAttribute* item);
  // Copies of the attributes appended in order; false when memory ran out.
  bool append(const FXmlAttributeList& source);
  FXmlAttributeList items_;
  // The attributes read: the own ones, or a borrowed list (which is never changed).
  const FXmlAttributeList* view_ = &items_;
  bool borrowed_ = false;
  // A borrowed list of up to kIndexed attributes keeps a key of each name (its length and
  // first byte, 16 bits, four to a word) so that a name is compared only where the keys
  // agree: nodes ask for many absent names.
  static constexpr int32 kIndexed = 16;
  int32 indexed_ = -1; // the number of names kept; -1 when not kept (or not exact case)
  uint64 keys_[kIndexed / 4] = {};
  // One bit for each key present (every bit when the list is not indexed): most absent
  // names are answered without a search.
  static uint64 presenceBit(size_t length, char first) {
    return uint64(1) << ((length * 7 + static_cast<uint8>(first)) & 63);
  }
  uint64 present_ = ~uint64(0);
};
