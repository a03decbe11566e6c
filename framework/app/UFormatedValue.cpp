#include "UFormatedValue.h"
#include "CmTime.h"
#include "FClass.h"
#include "ValueText.h"
#include <new>

namespace {
CmObject* newFormatedValue() { return new (std::nothrow) UFormatedValue; }
} // namespace

CM_DEFINE_CLASS(UFormatedValue, UIntValue, newFormatedValue, 0)

UFormatedValue::UFormatedValue(int32 kind, int32 minimum, int32 maximum)
    : UIntValue(kind == kValueDateTime ? -2147483647 : minimum,
                kind == kValueDateTime ? 2147483647 : maximum),
      kind_(kind) {}

void UFormatedValue::toString(FString& text) const {
  const int32 v = getValue();
  // A time's seconds are unsigned; the value keeps their bits.
  const int64 value = kind_ == kValueDateTime ? int64(static_cast<uint32>(v)) : int64(v);
  FormatValueText(text, value, kind_);
}

void UFormatedValue::setTextNotifying(const char* text) {
  if (kind_ != kValueDateTime) {
    UIntValue::setTextNotifying(text);
    return;
  }
  // A text the parser refuses leaves the time as it was, which is set all the same.
  CmTime time(static_cast<uint32>(getValue()));
  if (text) time.fromString(text);
  setValueNotifying(static_cast<int32>(time.getValue()));
}

void UFormatedValue::setTime(const CmTime& time) { setValue(static_cast<int32>(time.getValue())); }

bool UFormatedValue::getTime(CmTime& time) const {
  if (kind_ != kValueDateTime) return false;
  time.setValue(static_cast<uint32>(getValue()));
  return true;
}
