/*
 * Converts, compares and combines the values of id expressions, and matches texts against wildcard
 * patterns. A value's type says which of its fields counts; toInt64 and toFloat turn the other
 * types into numbers, compare and isEqual fall back on toFloat, and apply builds the operators on
 * these four. MatchesPattern stands apart and works on plain bytes.
 */
#include "QXMValue.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace QXMXmlNodes {

Value Value::fromInteger(int64 value) {
  Value v;
  v.type_ = kInteger;
  v.integer_ = value;
  return v;
}

Value Value::fromFloat(double value) {
  Value v;
  v.type_ = kFloat;
  v.float_ = value;
  return v;
}

Value Value::fromString(const char* text, int32 count) {
  Value v;
  v.type_ = kString;
  v.string_.assign(text ? text : "", count);
  return v;
}

namespace {
// Truncation that stays defined for values outside the 64-bit range and for NaN.
int64 truncateToInt64(double value) {
  if (std::isnan(value)) return 0;
  // The literal is 2^63, one above INT64_MAX, which a double cannot hold exactly; hence >= and not
  // >.
  if (value >= 9.2233720368547758e18) return INT64_MAX;
  if (value <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64>(value);
}
} // namespace

int64 Value::toInt64() const {
  switch (type_) {
  case kInteger: return integer_;
  case kFloat: return truncateToInt64(float_);
  case kString: {
    long long value = 0;
    // Reads the leading integer only: "1e3" gives 1 here but 1000 in toFloat, "12abc" gives 12 and
    // "abc" gives 0.
    return std::sscanf(string_.text(), "%lld", &value) == 1 ? static_cast<int64>(value) : 0;
  }
  default: return 0;
  }
}

double Value::toFloat() const {
  switch (type_) {
  case kInteger: return static_cast<double>(integer_);
  case kFloat: return float_;
  case kString: {
    double value = 0.0;
    return std::sscanf(string_.text(), "%lf", &value) == 1 ? value : 0.0;
  }
  default: return 0.0;
  }
}

FString Value::toString() const {
  FString out;
  switch (type_) {
  case kInteger: out.printf("%lld", static_cast<long long>(integer_)); break;
  // Six significant digits: 1234567.0 prints as 1.23457e+06.
  case kFloat: out.printf("%g", float_); break;
  case kString: out = string_; break;
  default: break;
  }
  return out;
}

int32 Value::compare(const Value& other) const {
  // Text order and number order differ: the texts "10" and "9" give -1, but the text "10" and the
  // integer 9 give 1.
  if (type_ == kString && other.type_ == kString) {
    int r = std::strcmp(string_.text(), other.string_.text());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  double a = toFloat(), b = other.toFloat();
  // A NaN on either side gives 0 here, though isEqual calls the same pair unequal.
  return a < b ? -1 : (a > b ? 1 : 0);
}

bool Value::isEqual(const Value& other) const {
  if (type_ == kString && other.type_ == kString) return std::strcmp(string_.text(), other.string_.text()) == 0;
  if (type_ == other.type_) {
    if (type_ == kEmpty) return true;
    // Compared as integers, since as doubles 9007199254740992 and 9007199254740993 would count as
    // equal.
    if (type_ == kInteger) return integer_ == other.integer_;
  }
  return toFloat() == other.toFloat();
}

Value Value::apply(int32 kind, const Value& left, const Value& right) {
  switch (kind) {
  // Arithmetic yields a float even for two integers, so 7 divided by 2 is 3.5.
  case 1: return fromFloat(left.toFloat() + right.toFloat());
  case 2: return fromFloat(left.toFloat() - right.toFloat());
  case 3: return fromFloat(left.toFloat() * right.toFloat());
  case 4: {
    double divisor = right.toFloat();
    return fromFloat(divisor == 0.0 ? 0.0 : left.toFloat() / divisor);
  }
  case 5: return fromInteger(left.compare(right) > 0 ? 1 : 0);
  case 6: return fromInteger(left.compare(right) < 0 ? 1 : 0);
  case 7: return fromInteger(left.isEqual(right) ? 1 : 0);
  case 8: return fromInteger(left.isEqual(right) ? 0 : 1);
  // Operands are truncated to integers first, so 0.5 counts as false.
  case 9: return fromInteger(left.toInt64() != 0 && right.toInt64() != 0 ? 1 : 0);
  case 10: return fromInteger(left.toInt64() != 0 || right.toInt64() != 0 ? 1 : 0);
  default: return Value();
  }
}

namespace {
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool sameChar(char a, char b, bool exact) { return exact ? a == b : lower(a) == lower(b); }

struct PatternItem {
  char kind; // 'c' literal, '*' any run, '?' zero or one
  char c;
};
} // namespace

bool MatchesPattern(const char* pattern, const char* text, bool exact) {
  if (!pattern) pattern = "";
  if (!text) text = "";
  // A backslash alone also selects the wildcard path, so that its escape is resolved; "**" turns
  // escapes off together with the wildcards.
  const bool wildcard = std::strpbrk(pattern, "*?\\") != nullptr && std::strstr(pattern, "**") == nullptr;
  if (!wildcard) {
    size_t n = std::strlen(pattern);
    if (n != std::strlen(text)) return false;
    for (size_t i = 0; i < n; ++i) {
      if (!sameChar(pattern[i], text[i], exact)) return false;
    }
    return true;
  }
  std::vector<PatternItem> items;
  for (const char* p = pattern; *p; ++p) {
    if (*p == '\\') {
      // ++p consumes the escaped byte; a backslash at the very end is dropped.
      if (p[1]) items.push_back({'c', *++p});
    } else if (*p == '*' || *p == '?') {
      items.push_back({*p, 0});
    } else {
      items.push_back({'c', *p});
    }
  }
  // match[j]: the first i text bytes match the first j pattern items. Linear memory,
  // quadratic time at worst, so no pattern can make matching explode.
  const size_t m = items.size();
  std::vector<char> match(m + 1, 0), nextRow(m + 1, 0);
  match[0] = 1;
  // Against the empty text only a leading run of "*" and "?" matches.
  for (size_t j = 0; j < m; ++j) match[j + 1] = match[j] && items[j].kind != 'c';
  for (const char* t = text; *t; ++t) {
    nextRow[0] = 0;
    // Ascending order matters, since nextRow[j] must already belong to this text byte. For "a?b"
    // and "ab" the rows go from 1000 to 0110 to 0011, and the last entry gives true.
    for (size_t j = 0; j < m; ++j) {
      const PatternItem& item = items[j];
      char v = 0;
      if (item.kind == 'c')
        v = match[j] && sameChar(item.c, *t, exact);
      else if (item.kind == '?')
        v = match[j] || nextRow[j]; // one character taken, or none
      else
        v = match[j] || match[j + 1] || nextRow[j];
      nextRow[j + 1] = v;
    }
    match.swap(nextRow);
  }
  return match[m] != 0;
}

} // namespace QXMXmlNodes
