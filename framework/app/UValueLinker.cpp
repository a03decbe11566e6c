/*
 * Two helpers that act on a set of values without taking references, so the values must outlive
 * their membership. In the linker a change of the master arrives in update, which calls align to
 * push the master's position to the others. The enable group keeps a flag beside each value;
 * restore undoes the latest switchAll.
 */
#include "UValueLinker.h"
#include "FClass.h"
#include "UValueContainer.h"
#include <new>

namespace {
CmObject* newValueLinker() { return new (std::nothrow) UValueLinker; }
} // namespace

CM_DEFINE_CLASS(UValueLinker, CmObject, newValueLinker, 0)

UValueLinker::UValueLinker(const UValueLinker& other)
    : CmObject(other), values_(other.values_), master_(other.master_) {}

UValueLinker::~UValueLinker() {
  // A copied linker has the master but is not its dependent, so only a watching one may
  // unregister.
  if (master_ && watching_) master_->removeDependent(this);
  master_ = nullptr;
  values_.removeAll();
}

void UValueLinker::setMaster(UValue* value) {
  if (master_ && watching_) master_->removeDependent(this);
  master_ = value;
  watching_ = false;
  if (master_) {
    master_->addDependent(this);
    watching_ = true;
  }
  align();
}

void UValueLinker::addValue(UValue* value) {
  if (!value || values_.indexOf(value) >= 0) return;
  if (!values_.add(value)) return;
  align();
}

void UValueLinker::removeValue(UValue* value) {
  int32 i = values_.indexOf(value);
  if (i >= 0) values_.removeAt(i);
}

void UValueLinker::align() {
  if (!master_) return;
  float x = master_->getNormalized();
  for (int32 i = 0; i < values_.count(); ++i) values_.at(i)->setNormalizedNotify(x, true);
}

void UValueLinker::update(CmObject* changedObject, int32 message) {
  if (!master_ || changedObject != master_) return;
  if (message == UValue::kDestroyed) {
    master_->removeDependent(this);
    master_ = nullptr;
    watching_ = false;
    return;
  }
  align();
}

void UValueEnableGroup::addValue(UValue* value) {
  if (!value || !values_.add(value)) return;
  // Takes the value out again, keeping values and flags equally long.
  if (!switched_.add(false)) values_.removeAt(values_.count() - 1);
}

void UValueEnableGroup::addValues(const UValueContainer& container) {
  for (int32 i = 0; i < container.countValues(); ++i) addValue(container.valueAt(i));
}

void UValueEnableGroup::switchAll(bool on) {
  for (int32 i = 0; i < values_.count(); ++i) {
    switched_.at(i) = false;
    UValue* v = values_.at(i);
    // With states on, off, on, switching off flags the first and third, and restore turns just
    // these on again.
    if (v->isEnabled() != on) {
      v->setEnabled(on);
      switched_.at(i) = true;
    }
  }
  state_ = on;
}

void UValueEnableGroup::restore() {
  for (int32 i = 0; i < values_.count(); ++i) {
    // A flagged value had the opposite of state_ before the switch.
    if (switched_.at(i)) values_.at(i)->setEnabled(!state_);
    switched_.at(i) = false;
  }
}
