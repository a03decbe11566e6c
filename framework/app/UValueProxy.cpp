/*
 * Forwards the value interface to an exchangeable target. Calls go down to the target, while its
 * messages come back through update and are passed on to the proxy's own dependents. Targets are
 * attached and released in retarget, which keeps reference, dependency and, on request, command in
 * step. The alias uses it without taking the command, and the selector calls setTarget when its
 * index value reports a change. Without a target, writes mostly do nothing and reads give a
 * fallback.
 */
#include "UValueProxy.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newValueProxy() { return new (std::nothrow) UValueProxy(nullptr); }
CmObject* newAliasValue() { return new (std::nothrow) UAliasValue(nullptr); }
} // namespace

CM_DEFINE_CLASS(UValueProxy, UValue, newValueProxy, 0)
CM_DEFINE_CLASS(UAliasValue, UValueProxy, newAliasValue, 0)
CM_DEFINE_CLASS(UValueSelector, UValueProxy, nullptr, 0)

UValueProxy::UValueProxy(UValue* target) {
  // Inside a constructor the call resolves to this class's setTarget, which takes the target's
  // command. UAliasValue therefore builds its base with null and attaches the target itself.
  if (target) setTarget(target);
}

UValueProxy::UValueProxy(const UValueProxy& other) : UValue(other) {
  // The copy's command is the source's own; it is then taken from the target again.
  if (other.target_) retarget(other.target_, true);
}

UValueProxy::~UValueProxy() {
  // Subclasses that keep their command have already let go of the target.
  if (target_) retarget(nullptr, true);
}

void UValueProxy::retarget(UValue* value, bool takeCommand) {
  // Setting the same target again does nothing: no message goes out and the command is not fetched
  // anew.
  if (value == target_) return;
  if (UValue* old = target_) {
    // The proxy stops listening before it gives up its reference, so if that was the last one, the
    // old target's end is not reported back here.
    old->removeDependent(this);
    if (takeCommand) UValue::setCommand(nullptr, 0, false);
    target_ = nullptr;
    old->dropReference();
  }
  target_ = value;
  if (value) {
    value->addReference();
    value->addDependent(this);
    if (takeCommand) UValue::setCommand(value->getCommand(), value->getTag(), false);
  }
  // Sent last, so that dependents reading the proxy in response already see the new target, or the
  // fallbacks when there is none.
  changed(kChanged);
}

void UValueProxy::setTarget(UValue* value) { retarget(value, true); }

// Sets the command on both sides so that proxy and target stay alike; the alias overrides this to
// reach the target only.
void UValueProxy::setTargetCommand(CmObject* command, int32 tag) {
  UValue::setCommand(command, tag, false);
  if (target_) target_->setCommand(command, tag, false);
}

// The proxy's own interfaces take precedence. What only the target offers is answered by the
// target itself, so the caller then holds an interface of the target, not of the proxy.
tresult UValueProxy::queryInterface(const TUID iid, void** obj) {
  tresult r = UValue::queryInterface(iid, obj);
  if (r == kResultOk || !target_) return r;
  return target_->queryInterface(iid, obj);
}

void UValueProxy::update(CmObject* changedObject, int32 message) {
  if (!target_ || changedObject != target_) return;
  if (message == kDestroyed) {
    // The target is going: there is no reference left to drop.
    target_ = nullptr;
    // An alias keeps its own command even when the target goes; a plain proxy had taken its
    // command from the target and lets go of it.
    if (!isA("UAliasValue")) UValue::setCommand(nullptr, 0, false);
    changed(kChanged);
    return;
  }
  // Passes the target's message on to those who depend on the proxy, which is how controls bound
  // to it learn of the change.
  CmObject::changed(message);
}

void UValueProxy::setTag(int32 tag) {
  tag_ = tag;
  if (target_) target_->setTag(tag);
}

void UValueProxy::setValue(int32 v) {
  if (target_) target_->setValue(v);
}
// Value, minimum and maximum fall back to the proxy's own UValue state when there is no target;
// most other reads give a fixed 0 or false.
int32 UValueProxy::getValue() const { return target_ ? target_->getValue() : UValue::getValue(); }
int32 UValueProxy::getMin() const { return target_ ? target_->getMin() : UValue::getMin(); }
void UValueProxy::setMin(int32 m) {
  if (target_) target_->setMin(m);
}
int32 UValueProxy::getMax() const { return target_ ? target_->getMax() : UValue::getMax(); }
void UValueProxy::setMax(int32 m) {
  if (target_) target_->setMax(m);
}
int32 UValueProxy::clamp(int32 v) const { return target_ ? target_->clamp(v) : 0; }
void UValueProxy::setNormalized(float x) {
  if (target_) target_->setNormalized(x);
}
void UValueProxy::setNotify(bool notify) {
  if (target_) target_->setNotify(notify);
  // The setting is also kept in the proxy itself, so it takes hold even while no target is
  // attached.
  UValue::setNotify(notify);
}
void UValueProxy::setImmediateNotify(bool immediate) {
  if (target_) target_->setImmediateNotify(immediate);
  UValue::setImmediateNotify(immediate);
}
void UValueProxy::decrement() {
  if (target_) target_->decrement();
}
void UValueProxy::increment() {
  if (target_) target_->increment();
}
void UValueProxy::setFrom(UValue* other) {
  if (target_) target_->setFrom(other);
}
bool UValueProxy::resetToDefault() { return target_ && target_->resetToDefault(); }
// Without a target the answer is false and out is not written.
bool UValueProxy::getDefault(int32& out) const { return target_ && target_->getDefault(out); }
bool UValueProxy::setDefault(int32 v) { return target_ && target_->setDefault(v); }
void UValueProxy::notifyCommand() {
  if (target_) target_->notifyCommand();
}
void UValueProxy::beginEdit() {
  if (target_) target_->beginEdit();
}
void UValueProxy::endEdit() {
  if (target_) target_->endEdit();
}
bool UValueProxy::isEditWrapped() const { return target_ && target_->isEditWrapped(); }
void UValueProxy::setEditWrapped(bool on) {
  if (target_) target_->setEditWrapped(on);
}
// The one yes-or-no read here that answers true without a target.
bool UValueProxy::isStepped() const { return target_ ? target_->isStepped() : true; }
void UValueProxy::setStepped(bool on) {
  if (target_) target_->setStepped(on);
}
bool UValueProxy::isEditing() const { return target_ && target_->isEditing(); }
void UValueProxy::setEditing(bool on) {
  if (target_) target_->setEditing(on);
}
void UValueProxy::toString(FString& text) const {
  if (target_) target_->toString(text);
}
void UValueProxy::formatText(FString& text, int32 options) const {
  if (target_) target_->formatText(text, options);
}
void UValueProxy::setStyle(int32 style) {
  if (target_) target_->setStyle(style);
}
int32 UValueProxy::getStyle() const { return target_ ? target_->getStyle() : 0; }

void UValueProxy::setValueNotifying(int32 v) {
  if (!target_) return;
  target_->setValueNotifying(v);
  // The proxy's command is told only when the target has none, with the proxy as sender. An alias
  // with its own command on a target without one thus still reports the change; for a plain proxy
  // both commands are normally the same.
  if (!target_->getCommand() && command_) command_->update(this, kChanged);
}
void UValueProxy::setTextNotifying(const char* text) {
  if (target_) target_->setTextNotifying(text);
}
int32 UValueProxy::getKind() const { return target_ ? target_->getKind() : 0; }
void UValueProxy::setEnabled(bool enabled) {
  if (target_) target_->setEnabled(enabled);
}
bool UValueProxy::isEnabled() const { return target_ && target_->isEnabled(); }
float UValueProxy::getFloatValue() const { return target_ ? target_->getFloatValue() : 0.f; }
void UValueProxy::setFloatValue(float x, bool notify) {
  if (target_) target_->setFloatValue(x, notify);
}
float UValueProxy::getFloatMin() const { return target_ ? target_->getFloatMin() : 0.f; }
float UValueProxy::getFloatMax() const { return target_ ? target_->getFloatMax() : 0.f; }
void UValueProxy::setFloatMin(float x) {
  if (target_) target_->setFloatMin(x);
}
void UValueProxy::setFloatMax(float x) {
  if (target_) target_->setFloatMax(x);
}
float UValueProxy::getNormalized() const { return target_ ? target_->getNormalized() : 0.f; }

UAliasValue::UAliasValue(UValue* target) {
  if (target) setTarget(target);
}

// The base is given no target, since its constructor would replace the command with the target's;
// setTarget below resolves to the alias's version, which leaves it alone.
UAliasValue::UAliasValue(const UAliasValue& other) : UValueProxy(static_cast<UValue*>(nullptr)) {
  // The copy keeps the alias's own command, with its own reference when it is owned.
  flags_ = other.flags_;
  tag_ = other.tag_;
  command_ = other.command_;
  if (command_ && (flags_ & kOwnsCommand)) command_->addReference();
  if (other.target_) setTarget(other.target_);
}

UAliasValue::~UAliasValue() {
  // Has to happen here: the base destructor then finds no target and skips its own release, which
  // would also clear the alias's command.
  if (target_) retarget(nullptr, false);
}

void UAliasValue::setTargetCommand(CmObject* command, int32 tag) {
  if (target_) target_->setCommand(command, tag, false);
}

// The allocation supplies the one reference the selector keeps on its index. The range 0 to 1
// lasts until the first candidate is added.
UValueSelector::UValueSelector() : index_(new (std::nothrow) UIntValue(0, 1)) {
  if (index_) index_->addDependent(this);
}

UValueSelector::UValueSelector(const UValueSelector& other)
    : UValueProxy(other), index_(other.index_) {
  // The copy shares the index value instead of duplicating it, so one change of the index moves
  // both selectors.
  if (index_) {
    index_->addReference();
    index_->addDependent(this);
  }
  for (int32 i = 0; i < other.candidates_.count(); ++i) {
    UValue* v = other.candidates_.at(i);
    v->addReference();
    if (!candidates_.add(v)) v->dropReference();
  }
}

UValueSelector::~UValueSelector() {
  // Only the index and the candidates are released here; the current target has a reference of its
  // own, which the base destructor drops.
  if (index_) {
    index_->removeDependent(this);
    index_->dropReference();
    index_ = nullptr;
  }
  for (int32 i = 0; i < candidates_.count(); ++i) candidates_.at(i)->dropReference();
  candidates_.removeAll();
}

void UValueSelector::addValue(UValue* value) {
  if (!value) return;
  value->addReference();
  if (!candidates_.add(value)) {
    value->dropReference();
    return;
  }
  // The highest index is the last position: three candidates give a range up to 2. The target is
  // not chosen here but in update, when the index reports.
  if (index_) index_->setMax(candidates_.count() - 1);
}

void UValueSelector::update(CmObject* changedObject, int32 message) {
  if (index_ && changedObject == index_) {
    if (message == kDestroyed) return;
    int32 i = index_->getValue();
    // With two candidates, index 1 selects the second, and an index outside the list leaves the
    // selector without a target. Picking the current target again ends early in retarget.
    setTarget(i >= 0 && i < candidates_.count() ? candidates_.at(i) : nullptr);
    return;
  }
  UValueProxy::update(changedObject, message);
}
