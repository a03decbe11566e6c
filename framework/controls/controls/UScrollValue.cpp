/*
 * Registers the scroll value's class with its factory and announces a visible size that really
 * changes.
 */
#include "UScrollValue.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newScrollValue() { return new (std::nothrow) UScrollValue; }
} // namespace

CM_DEFINE_CLASS(UScrollValue, UIntValue, newScrollValue, 0)

void UScrollValue::setVisibleSize(int32 n) {
  if (n == visibleSize_) return;
  visibleSize_ = n;
  changed(kChanged);
}
