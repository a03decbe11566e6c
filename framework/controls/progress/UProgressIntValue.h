// The integer value behind a progress bar: every setting handles pending window messages
// for a moment (processProgressEvents), so the bar's window stays responsive.
#pragma once
#include "UValue.h"

class UProgressIntValue : public UIntValue {
public:
  UProgressIntValue() = default;
  UProgressIntValue(int32 minimum, int32 maximum) : UIntValue(minimum, maximum) {}
  UProgressIntValue(const UProgressIntValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  void setValue(int32 v) override;
};
