/*
 * Copies value ranges and value types, each type holding range copies of its own.
 */
#include "QXMValueType.h"
#include <new>

CmObject* QXMValueRange::clone() const { return new (std::nothrow) QXMValueRange(*this); }

// Starts from the default constructor, which makes the list own its ranges, then copies range by
// range.
QXMValueType::QXMValueType(const QXMValueType& other) : QXMValueType() {
  name = other.name;
  for (int32 i = 0; i < other.countRanges(); ++i) addRange(*other.rangeAt(i));
}

CmObject* QXMValueType::clone() const { return new (std::nothrow) QXMValueType(*this); }

void QXMValueType::addRange(const QXMValueRange& range) {
  auto* copy = new (std::nothrow) QXMValueRange(range);
  if (copy && !ranges_.add(copy)) copy->dropReference();
}

QXMValueRange* QXMValueType::rangeAt(int32 index) const {
  return static_cast<QXMValueRange*>(ranges_.at(index));
}
