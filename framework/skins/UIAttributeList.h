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

  // The value text (empty for an empty value), null when absent.
  const char* getAttribute(const char* name) const;
  // The default when absent or unreadable; "#" and hexadecimal digits, else decimal.
  int32 getIntAttribute(const char* name, int32 defaultValue) const;
  // False when absent; else true, and the decimal value when the text is a number.
  bool readIntAttribute(const char* name, int32& target) const;
  bool getPointAttribute(const char* name, UPoint& point) const;
  // Four integers left, top, right, bottom; "*" stands for 2147483647.
  bool getRectAttribute(const char* name, URect& rect) const;
  // Four integers left, top, width, height; "*" stands for 2147483647.
  bool getSizeAttribute(const char* name, UPoint& position, int32& width, int32& height) const;
  // A colour text, else a colour name of the application scheme; false when neither.
  bool getColorAttribute(const char* name, UColor& color) const;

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
  // Takes the attribute into the list (deleted when there is no room); false without memory.
  bool adopt(FXmlAttribute* item);
  // Copies of the attributes appended in order; false when memory ran out.
  bool append(const FXmlAttributeList& source);
  FXmlAttributeList items_;
  // The attributes read: the own ones, or a borrowed list (which is never changed).
  const FXmlAttributeList* view_ = &items_;
  bool borrowed_ = false;
};
