/*
 * Couples each setting of the integer with a short run of message handling.
 */
#include "UProgressIntValue.h"
#include "FClass.h"
#include "UProgressEvents.h"
#include <new>

namespace {
CmObject* newProgressIntValue() { return new (std::nothrow) UProgressIntValue; }
} // namespace

CM_DEFINE_CLASS(UProgressIntValue, UIntValue, newProgressIntValue, 0)

CmObject* UProgressIntValue::clone() const { return new (std::nothrow) UProgressIntValue(*this); }

void UProgressIntValue::setValue(int32 v) {
  // The value is stored first, so handlers run by the messages see the new one.
  UIntValue::setValue(v);
  processProgressEvents();
}
