// Values: the small reference-counted objects that hold one setting of the user interface.
// Their dependents (controls, views) are told of every change with message 1. This is the
// part the view tree uses: the boolean root value with its enabled state, and the integer
// value with its range. Changes are announced at once.
// User-interface thread only.
#pragma once
#include "CmObject.h"

class UValue : public CmObject {
public:
  static constexpr int32 kChanged = 1;
  static constexpr uint32 kEnabled = 0x200;

  UValue() = default;
  UValue(const UValue& other) : CmObject(other), flags_(other.flags_) {}
  UValue& operator=(const UValue&) = delete;
  ~UValue() override = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new UValue(*this); }

  bool isEnabled() const { return (flags_ & kEnabled) != 0; }
  // Announces the change when the state differs.
  void setEnabled(bool enabled);
  // The integer state (the boolean value: 1 on, 0 off).
  virtual int32 getIntValue() const { return (flags_ & kOn) ? 1 : 0; }
  virtual void setIntValue(int32 v);
  // The editing entry: what a user's change goes through.
  virtual void setValueNotifying(int32 v) { setIntValue(v); }

protected:
  static constexpr uint32 kOn = 0x100;
  uint32 flags_ = 0x201;
};

class UIntValue : public UValue {
public:
  UIntValue() : UIntValue(0, 1) {}
  UIntValue(int32 minimum, int32 maximum);
  UIntValue(const UIntValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new UIntValue(*this); }

  int32 getIntValue() const override { return value_; }
  // Clamped; announced when it differs.
  void setIntValue(int32 v) override;
  int32 getValue() const { return value_; }
  void setValue(int32 v) { setIntValue(v); }
  int32 getMin() const { return min_; }
  int32 getMax() const { return max_; }
  void setMin(int32 m);
  void setMax(int32 m);
  int32 clamp(int32 v) const;

private:
  int32 value_ = 0;
  int32 min_ = 0;
  int32 max_ = 1;
};
