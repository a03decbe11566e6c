/*
 * Keeps a control tied to one value. The constructors and bindValue all end in attach, which
 * stores the value and registers the control as its dependent. From then on the value's messages
 * arrive in update, which copies the enabled state and redraws, or binds a fresh value when the
 * old one is destroyed.
 */
#include "UControl.h"
#include "FClass.h"

namespace {
CmObject* newControl() { return new UControl; }
} // namespace

CM_DEFINE_CLASS(UControl, UView, newControl, 0)

UControl::UControl() { attach(nullptr); }

UControl::UControl(const URect& frame, const char* title, UValue* value) : UView(frame, title) {
  if (value) value->addReference();
  attach(value);
  setFlag(kDisabled, !value_->isEnabled());
}

UControl::UControl(const UControl& other) : UView(other) {
  other.value_->addReference();
  attach(other.value_);
}

UControl::~UControl() {
  value_->removeDependent(this);
  value_->dropReference();
}

// Adds no reference to a passed value, so callers do that first; the value made for null already
// carries the one the control keeps.
void UControl::attach(UValue* value) {
  value_ = value ? value : new UIntValue(0, 100);
  value_->addDependent(this);
}

void UControl::bindValue(UValue* value) {
  if (value == value_) return;
  value_->removeDependent(this);
  value_->dropReference();
  if (value) value->addReference();
  attach(value);
  if (hasWindow()) value_->changed(UValue::kChanged);
}

void UControl::update(CmObject* changedObject, int32 message) {
  if (changedObject != value_) return;
  if (message == UValue::kChanged) {
    setEnabled(value_->isEnabled());
    redrawRect(getSizeRect());
  } else if (message == kDestroyed) {
    value_->removeDependent(this);
    if (value_->getRefCount() > 1) value_->dropReference();
    attach(nullptr);
  }
}

void UControl::setControlEnabled(bool enabled) {
  value_->setEnabled(enabled);
  setEnabled(enabled);
}
