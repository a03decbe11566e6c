// A value of a control's own, made for the control base's shared-value form: the base takes
// its reference and the creator's is dropped when the full expression ends, so the control
// holds the only one. Used as UControl(frame, title, UOwnValue(initial, minimum, maximum)).
#pragma once
#include "UValue.h"

class UOwnValue {
public:
  UOwnValue(int32 initial, int32 minimum, int32 maximum)
      : value_(new (std::nothrow) UIntValue(minimum, maximum)) {
    if (value_) value_->setValue(initial);
  }
  UOwnValue(int32 initial, int32 minimum, int32 maximum, int32 defaultValue)
      : value_(new (std::nothrow) UIntDefValue(minimum, maximum, defaultValue)) {
    if (value_) value_->setValue(initial);
  }
  // A plain boolean value (minimum 0, maximum 1).
  UOwnValue() : value_(new (std::nothrow) UValue) {}
  UOwnValue(const UOwnValue&) = delete;
  UOwnValue& operator=(const UOwnValue&) = delete;
  ~UOwnValue() {
    if (value_) value_->dropReference();
  }
  operator UValue*() const { return value_; }

private:
  UValue* value_;
};
