// The base of every control: a view bound to one value. The control holds a reference on
// the value and is its dependent; it follows the value's enabled state and redraws itself
// whenever the value reports a change. When a shared value is destroyed the control binds
// a fresh value of its own. User-interface thread only.
#pragma once
#include "UValue.h"
#include "UView.h"

class UControl : public UView {
public:
  UControl();
  // Binds the value (null: a new own integer value 0..100).
  UControl(const URect& frame, const char* title, UValue* value);
  UControl(const UControl& other);
  ~UControl() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new UControl(*this); }

  void update(CmObject* changedObject, int32 message) override;

  virtual void bindValue(UValue* value);
  virtual void setControlEnabled(bool enabled);
  virtual bool isControlEnabled() const { return value_->isEnabled(); }
  // Whether the control may be picked as the value under the mouse.
  virtual bool offersValueUnderMouse() const { return true; }
  UValue* getValue() const { return value_; }

private:
  void attach(UValue* value);
  UValue* value_ = nullptr;
};
