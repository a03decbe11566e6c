// A set of keywords that a text viewer shows in a colour of their own: exact, case-sensitive
// words in a hash table of 20 buckets that owns its strings, and the colour (standard colour
// 18, blue, at first).
#pragma once
#include "CmHashTable.h"
#include "CmObject.h"
#include "UColor.h"

class UKeywordList : public CmObject {
public:
  static constexpr int32 kBuckets = 20;
  static constexpr int32 kDefaultColor = 18;

  UKeywordList();
  // The texts of a null-terminated array.
  explicit UKeywordList(const char* const* texts);
  UKeywordList(const UKeywordList& other);
  ~UKeywordList() override = default;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UKeywordList"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UKeywordList(*this); }

  // A copy of the text (false when it could not be kept).
  bool addKeyword(const char* text);
  void addKeywords(const char* const* texts);
  // Whether the text is one of the keywords, looked up without copying it.
  bool contains(const char* text) const;
  int32 count() const { return words_.count(); }

  const UColor& getColor() const { return color_; }
  void setColor(const UColor& color) { color_ = color; }

private:
  CmHashTable words_{kBuckets};
  UColor color_;
};
