// The value of an id expression: empty, a 64-bit integer, a double or a text. A small
// stand-in with the conversion rules of the framework's variant: integers and floats
// convert into each other (floats truncated), texts are read as numbers the way the
// C library reads them ("%lf", "%lld"), everything else is 0. Plain value type.
#pragma once
#include "FString.h"

namespace QXMXmlNodes {

class Value {
public:
  enum Type : int32 { kEmpty, kInteger, kFloat, kString };

  Value() = default;
  static Value fromInteger(int64 value);
  static Value fromFloat(double value);
  static Value fromString(const char* text, int32 count = -1);

  Type getType() const { return type_; }
  bool isEmpty() const { return type_ == kEmpty; }
  int64 toInt64() const;
  double toFloat() const;
  // The text of a string value; numbers in their shortest printed form; empty otherwise.
  FString toString() const;
  const FString& getString() const { return string_; }

  // -1, 0 or 1: two texts byte by byte, anything else as floats.
  int32 compare(const Value& other) const;
  // Values of different types compare as floats, two texts byte for byte.
  bool isEqual(const Value& other) const;

  // The arithmetic, comparison and logic operators 1 to 10; the empty value for any other kind.
  static Value apply(int32 kind, const Value& left, const Value& right);

private:
  Type type_ = kEmpty;
  int64 integer_ = 0;
  double float_ = 0.0;
  FString string_;
};

// Whole-text pattern match: "*" any run, "?" zero or one character, "\" makes the next
// character literal; a pattern without wildcards, or one that holds "**", is compared
// literally. Case-insensitive (ASCII) unless exact is set.
bool MatchesPattern(const char* pattern, const char* text, bool exact);

} // namespace QXMXmlNodes
