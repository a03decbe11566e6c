/*
 * Keeps one value of changing type in an eight-byte union, where the type bits tell which member
 * is live and whether the variant has to release it. Setters give up the old value, then store the
 * new type and content, and add the owned bit once there is something to release. Arithmetic goes
 * through getFloat, while comparisons treat values of the same type directly where they can and
 * fall back to numbers. The evaluator enters through apply, which maps an operator number to these
 * functions.
 */
#include "CmVariant.h"
#include "CmDelegatingUnknown.h"
#include "CmRegularExpression.h"
#include "CmString.h"
#include "CmTime.h"
#include "FClass.h"
#include "FTaggedValue.h"
#include "FUID.h"
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

CM_DEFINE_CLASS(CmVariant, CmObject, CmVariant::create, 0)

namespace {
// The copy comes from malloc because clear releases owned texts with free. The result is null when
// memory runs out, and the text itself must not be null.
char* duplicate(const char* text) {
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

// Reads one integer the way "%I64d" does (blanks, a sign, digits); 0 without digits.
int64 readInteger(const char* text) {
  if (!text) return 0;
  char* end = nullptr;
  errno = 0;
  // Reading stops at the first character that does not fit, so "12 kg" gives 12, and strtoll
  // clamps numbers outside the 64-bit range to its limits.
  const long long value = std::strtoll(text, &end, 10);
  return end == text ? 0 : static_cast<int64>(value);
}

double readFloat(const char* text) {
  if (!text) return 0.0;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  return end == text ? 0.0 : value;
}

// Truncation toward zero, kept within the 64-bit range.
int64 truncate(double value) {
  // NaN fails both range tests below, so it must be caught first. As a double the upper limit
  // rounds to 2^63, the first value that no longer fits, hence >=; converting such a value
  // directly would be undefined.
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775807.0) return INT64_MAX;
  if (value <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64>(value);
}

} // namespace

CmVariant::CmVariant(int64 value) : type_(kInteger) { value_.integer = value; }
CmVariant::CmVariant(int32 value) : type_(kInteger) { value_.integer = value; }
CmVariant::CmVariant(double value) : type_(kFloat) { value_.number = value; }
// The const is dropped just to fit the union member; without the owned bit, clear never frees this
// text.
CmVariant::CmVariant(const char* text) : type_(kText) { setText(const_cast<char*>(text)); }
// The member defaults make this variant empty before the assignment runs, so its clear finds
// nothing to release.
CmVariant::CmVariant(const CmVariant& other) : CmObject(other) { *this = other; }
CmVariant::~CmVariant() { clear(); }

CmObject* CmVariant::create() { return new (std::nothrow) CmVariant; }
CmObject* CmVariant::clone() const { return new (std::nothrow) CmVariant(*this); }

const char* CmVariant::textValue() const { return getType() == kText ? value_.text : nullptr; }
CmObject* CmVariant::objectValue() const { return getType() == kObject ? value_.object : nullptr; }

void CmVariant::setText(char* text) {
  // Where pointers take four bytes, the rest of the union would otherwise keep bits of the
  // previous value.
  std::memset(value_.bytes, 0, sizeof(value_.bytes));
  value_.text = text;
}

void CmVariant::setObjectPointer(CmObject* object) {
  std::memset(value_.bytes, 0, sizeof(value_.bytes));
  value_.object = object;
}

// Borrowed contents are simply forgotten. An owned pointer is set to null before the object's
// reference is dropped, so that code run by the object's destruction cannot make this variant drop
// it a second time. The bytes of a number stay behind, but the empty type hides them.
void CmVariant::clear() {
  if (type_ & kOwned) {
    if (getType() == kText && value_.text) {
      std::free(value_.text);
      value_.text = nullptr;
    } else if (getType() == kObject && value_.object) {
      CmObject* object = value_.object;
      value_.object = nullptr;
      object->dropReference();
    }
  }
  type_ = kEmpty;
}

// Changes the bit alone and touches no reference or memory. Before setting it, a text must come
// from malloc and an object must have a reference to give away; after clearing it, releasing the
// content is up to the caller.
void CmVariant::setOwned(bool owned) {
  type_ = static_cast<uint16>(owned ? type_ | kOwned : type_ & ~kOwned);
}

void CmVariant::setInt64(int64 value) {
  clear();
  type_ = kInteger;
  value_.integer = value;
}

void CmVariant::setFloat(double value) {
  clear();
  type_ = kFloat;
  value_.number = value;
}

// With copy, the text must not be the one this variant owns, since clear frees it before the copy
// is made. If the copy fails, the value remains a text with a null pointer, which reads as 0 and
// prints as an empty string.
void CmVariant::setString(const char* text, bool copy) {
  clear();
  type_ = kText;
  if (!copy || !text) {
    setText(const_cast<char*>(text));
    return;
  }
  char* owned = duplicate(text);
  setText(owned);
  if (owned) type_ = kText | kOwned;
}

void CmVariant::makeOwned() {
  // The comparison covers the owned bit too, so an already owned text (0x18) is left alone and not
  // copied again. A failed copy keeps the borrowed pointer.
  if (type_ != kText || !value_.text) return;
  char* owned = duplicate(value_.text);
  if (!owned) return;
  setText(owned);
  type_ = kText | kOwned;
}

void CmVariant::setUnknown(FUnknown* unknown) {
  clear();
  type_ = kObject;
  // A null interface, or a wrapper that cannot be allocated, leaves an object value with a null
  // pointer, which differs from an empty value.
  setObjectPointer(nullptr);
  if (!unknown) return;
  // The framework answers the object identity without adding a reference.
  void* identity = nullptr;
  if (unknown->queryInterface(IID_CmObject.data(), &identity) == kResultOk && identity &&
      static_cast<CmObject*>(identity)->isTypeOf("CmObject")) {
    setObjectPointer(static_cast<CmObject*>(identity));
    return;
  }
  // The reference is taken for the wrapper, so it must be given back here when the wrapper cannot
  // be created.
  unknown->addRef();
  auto* wrapper = new (std::nothrow) CmDelegatingUnknown(unknown, nullptr);
  if (!wrapper) {
    unknown->release();
    return;
  }
  setObjectPointer(wrapper);
  type_ = kObject | kOwned;
}

void CmVariant::setObject(CmObject* object, bool owned) {
  clear();
  type_ = kObject;
  setObjectPointer(object);
  if (owned && object) type_ = kObject | kOwned;
}

CmVariant& CmVariant::operator=(const CmVariant& other) {
  // Without this test, clear would release the content that is about to be copied.
  if (this == &other) return *this;
  clear();
  // Ownership is not inherited: the owned bit is left out here and returns when a duplicate or
  // clone really exists. Borrowed contents are copied as well, so the new value does not depend on
  // the lender. A failed copy leaves a null pointer of the same type.
  type_ = other.getType();
  if (type_ == kText && other.value_.text) {
    setText(duplicate(other.value_.text));
    if (value_.text) type_ |= kOwned;
  } else if (type_ == kObject && other.value_.object) {
    setObjectPointer(other.value_.object->clone());
    if (value_.object) type_ |= kOwned;
  } else {
    std::memcpy(value_.bytes, other.value_.bytes, sizeof(value_.bytes));
  }
  return *this;
}

int64 CmVariant::getInt64() const {
  switch (getType()) {
    case kInteger: return value_.integer;
    case kFloat: return truncate(value_.number);
    case kText: return readInteger(value_.text);
    default: return 0;
  }
}

double CmVariant::getFloat() const {
  switch (getType()) {
    case kInteger: return static_cast<double>(value_.integer);
    case kFloat: return value_.number;
    case kText: return readFloat(value_.text);
    default: return 0.0;
  }
}

const char* CmVariant::getString() const { return textValue(); }

CmObject* CmVariant::getObject(const char* className) const {
  CmObject* object = objectValue();
  return object && object->isTypeOf(className) ? object : nullptr;
}

// A null text counts as an empty string and succeeds, while a null object fails. Floats are
// rounded to two decimals, so 3.14159 becomes "3.14".
bool CmVariant::toString(FString& text) const {
  switch (getType()) {
    case kText: text = value_.text ? value_.text : ""; return true;
    case kInteger: text.printf("%" PRId64, value_.integer); return true;
    case kFloat: text.printf("%.2lf", value_.number); return true;
    case kObject: {
      CmObject* object = value_.object;
      if (!object) return false;
      if (object->isTypeOf("CmString")) {
        text = *static_cast<CmString*>(object);
        return true;
      }
      if (object->isTypeOf("CmTime")) {
        const CmTime* time = static_cast<CmTime*>(object);
        FString date, clock;
        time->getDate().format(date, CmDate::kShortDate);
        time->formatTime(clock, false);
        text = date;
        text += " ";
        text += clock;
        return true;
      }
      return false;
    }
    default: return false;
  }
}

// Texts and objects go out by pointer, so the tagged value must not be used after this variant
// changes or ends. An empty variant or a null object leaves it cleared.
void CmVariant::toTaggedValue(FTaggedValue& value) const {
  value.clear();
  switch (getType()) {
    case kInteger: value.setInt(value_.integer); break;
    case kFloat: value.setFloat(value_.number); break;
    case kText: value.setText(value_.text); break;
    case kObject:
      if (value_.object) value.setInterface(static_cast<FUnknown*>(value_.object));
      break;
    default: break;
  }
}

void CmVariant::fromTaggedValue(const FTaggedValue& value) {
  clear();
  // The low four bits choose the type, and any flags above them are ignored. A text is copied, so
  // it outlives the tagged value, but a framework object is merely borrowed by setUnknown.
  switch (value.getType() & 0x0F) {
    case FTaggedValue::kInteger: setInt64(value.getInt()); break;
    case FTaggedValue::kFloat: setFloat(value.getFloat()); break;
    case FTaggedValue::kText: setString(value.getText(), true); break;
    case FTaggedValue::kInterface: setUnknown(value.getInterface()); break;
    default: std::memset(value_.bytes, 0, sizeof(value_.bytes)); break;
  }
}

bool CmVariant::isEqual(const CmObject* otherObject) const {
  if (!otherObject || !otherObject->isTypeOf("CmVariant")) return CmObject::isEqual(otherObject);
  const CmVariant& other = *static_cast<const CmVariant*>(otherObject);
  const uint16 mine = getType(), theirs = other.getType();
  // Empty equals nothing but empty, not even the integer 0. Other mixed types compare as doubles,
  // so the integer 5 equals the text "5.0".
  if (theirs == kEmpty) return mine == kEmpty;
  if (mine == kEmpty) return false;
  if (mine != theirs) return getFloat() == other.getFloat();
  switch (mine) {
    case kFloat: return value_.number == other.value_.number;
    case kText:
      if (value_.text && other.value_.text) return std::strcmp(value_.text, other.value_.text) == 0;
      // At least one pointer is null here; a null text and a zero-length text count as equal.
      return (!value_.text || !*value_.text) && (!other.value_.text || !*other.value_.text);
    case kObject:
      return value_.object && other.value_.object && value_.object->isEqual(other.value_.object);
    // Integers compare in full 64 bits, without the rounding a double brings above 2^53.
    default: return value_.integer == other.value_.integer;
  }
}

int32 CmVariant::compare(const CmObject* otherObject) const {
  if (!otherObject || !otherObject->isTypeOf("CmVariant")) return CmObject::compare(otherObject);
  const CmVariant& other = *static_cast<const CmVariant*>(otherObject);
  if (getType() == other.getType()) {
    if (getType() == kText && value_.text && other.value_.text) {
      const int r = std::strcmp(value_.text, other.value_.text); // strcmp compares as unsigned char
      // The result is reduced to 1, 0 or -1 because the > and < operators test for exactly 1 and
      // -1. For two objects the same depends on what their own compare returns.
      return r > 0 ? 1 : r < 0 ? -1 : 0;
    }
    if (getType() == kObject && value_.object && other.value_.object)
      return value_.object->compare(other.value_.object);
  }
  // Reached for mixed types, numbers, empty values and null pointers. Empty values and objects
  // read as 0.0 here.
  const double a = getFloat(), b = other.getFloat();
  return a == b ? 0 : a > b ? 1 : -1;
}

// The result is a float even for two integers: 2 + 3 gives 5.0, which toString writes as "5.00".
// Texts take part as numbers, so "2" + 1 gives 3.0.
CmVariant operator+(const CmVariant& left, const CmVariant& right) {
  return CmVariant(left.getFloat() + right.getFloat());
}
CmVariant operator-(const CmVariant& left, const CmVariant& right) {
  return CmVariant(left.getFloat() - right.getFloat());
}
CmVariant operator*(const CmVariant& left, const CmVariant& right) {
  return CmVariant(left.getFloat() * right.getFloat());
}

CmVariant operator/(const CmVariant& left, const CmVariant& right) {
  // A divisor of 0 also arises from an empty value, an object or a text without a number.
  const double divisor = right.getFloat();
  return CmVariant(divisor == 0.0 ? 0.0 : left.getFloat() / divisor);
}

CmVariant operator>(const CmVariant& left, const CmVariant& right) {
  return CmVariant(int32(left.compare(&right) == 1));
}
CmVariant operator<(const CmVariant& left, const CmVariant& right) {
  return CmVariant(int32(left.compare(&right) == -1));
}

// As an overloaded operator this evaluates both sides, with no short circuit. Truth is read
// through getInt64, so 0.5 truncates to 0 and counts as false, as does an object.
CmVariant operator&&(const CmVariant& left, const CmVariant& right) {
  return CmVariant(int32(left.getInt64() != 0 && right.getInt64() != 0));
}

CmVariant operator||(const CmVariant& left, const CmVariant& right) {
  return CmVariant(int32(left.getInt64() != 0 || right.getInt64() != 0));
}

// Equality follows isEqual, not compare: an empty value and the integer 0 are unequal here,
// although neither is greater or less than the other.
CmVariant VariantEqual(const CmVariant& left, const CmVariant& right) {
  return CmVariant(int32(left.isEqual(&right)));
}
CmVariant VariantNotEqual(const CmVariant& left, const CmVariant& right) {
  return CmVariant(int32(!left.isEqual(&right)));
}

CmVariant CmVariant::apply(int32 kind, const CmVariant& left, const CmVariant& right) {
  switch (kind) {
    case 1: return left + right;
    case 2: return left - right;
    case 3: return left * right;
    case 4: return left / right;
    case 5: return left > right;
    case 6: return left < right;
    case 7: return VariantEqual(left, right);
    case 8: return VariantNotEqual(left, right);
    case 9: return left && right;
    case 10: return left || right;
    case 11: {
      // getString gives null for anything but a text, so a number or object takes part in the
      // match as an empty string.
      const char* pattern = right.getString();
      const char* text = left.getString();
      const CmRegularExpression expression(pattern ? pattern : "", 0);
      return CmVariant(int32(expression.matches(text ? text : "")));
    }
    case 12: {
      FString a, b;
      // The results are ignored because a failed conversion leaves its string empty: the integer 5
      // joined with an object gives "5", and 1.5 joined with "x" gives "1.50x".
      left.toString(a);
      right.toString(b);
      a += b;
      CmVariant result;
      // The copy is required, since the joined string is a local that ends with this block.
      result.setString(a.text(), true);
      return result;
    }
    default: return CmVariant();
  }
}
