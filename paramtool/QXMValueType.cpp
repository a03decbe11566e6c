#include "QXMValueType.h"
#include <new>

CmObject* QXMValueRange::clone() const { return new (std::nothrow) QXMValueRange(*this); }

QXMValueType::QXMValueType(const QXMValueType& other) : CmObject(other), name(other.name) {
  for (const QXMValueRange* range : other.ranges_) addRange(*range);
}

QXMValueType::~QXMValueType() {
  for (QXMValueRange* range : ranges_) range->dropReference();
}

CmObject* QXMValueType::clone() const { return new (std::nothrow) QXMValueType(*this); }

void QXMValueType::addRange(const QXMValueRange& range) {
  auto* copy = new (std::nothrow) QXMValueRange(range);
  if (!copy) return;
  try {
    ranges_.push_back(copy);
  } catch (const std::bad_alloc&) {
    copy->dropReference();
  }
}

QXMValueRange* QXMValueType::rangeAt(int32 index) const {
  return index >= 0 && index < countRanges() ? ranges_[static_cast<size_t>(index)] : nullptr;
}
