#include "UValue.h"
#include "FClass.h"

namespace {
CmObject* newValue() { return new UValue; }
CmObject* newIntValue() { return new UIntValue(0, 1); }
} // namespace

CM_DEFINE_CLASS(UValue, CmObject, newValue, 0)
CM_DEFINE_CLASS(UIntValue, UValue, newIntValue, 0)

void UValue::setEnabled(bool enabled) {
  if (enabled == isEnabled()) return;
  flags_ = enabled ? (flags_ | kEnabled) : (flags_ & ~kEnabled);
  changed(kChanged);
}

void UValue::setIntValue(int32 v) {
  uint32 next = v ? (flags_ | kOn) : (flags_ & ~kOn);
  if (next == flags_) return;
  flags_ = next;
  changed(kChanged);
}

UIntValue::UIntValue(int32 minimum, int32 maximum) : value_(minimum), min_(minimum), max_(maximum) {
  flags_ = 0x202;
}

int32 UIntValue::clamp(int32 v) const {
  if (v > max_) return max_;
  if (v < min_) return min_;
  return v;
}

void UIntValue::setIntValue(int32 v) {
  v = clamp(v);
  if (v == value_) return;
  value_ = v;
  changed(kChanged);
}

void UIntValue::setMin(int32 m) {
  if (m == min_) return;
  min_ = m;
  if (max_ < m) max_ = m;
  if (value_ < m)
    setIntValue(m);
  else
    changed(kChanged);
}

void UIntValue::setMax(int32 m) {
  if (m == max_) return;
  max_ = m;
  if (value_ > m)
    setIntValue(m);
  else
    changed(kChanged);
}
