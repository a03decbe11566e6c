/*
 * Keeps settings, their editable values and their stored copies in step. A value preference works
 * with up to three values: the live one, a clone for editing and the default taken at
 * construction. Applying an edit copies it into the live value, whose change comes back through
 * update and reaches the setting by a phase 1 callback; phase 0 reads the setting into the value
 * before it is stored. The boolean preference writes to a bool through a pointer, and the path
 * preference holds a path object. The defaults can be saved or loaded only after a key is set.
 */
#include "GPreference.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FInitializer.h"
#include "FNPath.h"
#include "UMenu.h"
#include "UPathSelectorView.h"
#include "UFloatValue.h"
#include "UStringValue.h"

namespace {
CmObject* newPreference() { return new (std::nothrow) GPreference; }
CmObject* newPreferenceValue() { return new (std::nothrow) GPreferenceValue; }
CmObject* newPrefBoolValue() { return new (std::nothrow) GPrefBoolValue; }
CmObject* newPathPreference() { return new (std::nothrow) GPathPreference; }

UValue* valueForKind(int32 kind, const char* name) {
  switch (kind) {
    case GPreferenceValue::kCheckBox:
    case GPreferenceValue::kSchemeCheckBox: return new (std::nothrow) UValue;
    case GPreferenceValue::kText: return new (std::nothrow) UStringValue(name);
    // A password starts empty: its name would be a password everybody knows.
    case GPreferenceValue::kPassword: return new (std::nothrow) UStringValue("");
    default: return new (std::nothrow) UIntValue(0, 1000);
  }
}

// Plain string values only: a kind derived from the string value is stored as a number.
bool isStringValue(const UValue* v) { return v && v->isA("UStringValue"); }
bool isFloatValue(const UValue* v) { return v && v->isTypeOf("UFloatValue"); }

// A value can outlive the preference when others hold references, so its command must not keep
// pointing here. A command that belongs to another object is left alone.
void detach(UValue* v, CmObject* command) {
  if (v && v->getCommand() == command) v->setCommand(nullptr, 0, false);
}

int32 gLayoutWidth = GPreferenceValue::kLayoutWidth;

bool widenForDoubleByteText() {
  if (UMenuItem::isDoubleByteLanguage()) gLayoutWidth = GPreferenceValue::kDoubleByteLayoutWidth;
  return true;
}

FInitializer gPreferenceValueInitializer(&widenForDoubleByteText, "GPreferenceValue", nullptr);

} // namespace

int32 GPreferenceValue::getLayoutWidth() { return gLayoutWidth; }

CM_DEFINE_CLASS(GPreference, GModel, newPreference, 0)
CM_DEFINE_CLASS(GPreferenceValue, GPreference, newPreferenceValue, 0)
CM_DEFINE_CLASS(GPrefBoolValue, GPreferenceValue, newPrefBoolValue, 0)
CM_DEFINE_CLASS(GPathPreference, GPreference, newPathPreference, 0)

GPreference::GPreference(const GPreference& other)
    : GModel(other),
      sortKey_(other.sortKey_),
      group_(other.group_),
      key_(other.key_),
      touched_(other.touched_) {}

UView* GPreference::createEditView(const URect*) { return nullptr; }

void GPreference::setDefaultsKey(const char* group, const char* key) {
  group_ = group ? group : "";
  key_ = key ? key : "";
}

bool GPreference::getStorageKey(FString& out) const {
  // Group and key are joined without a separator: "GApplication" and "Show Tips" give
  // "GApplicationShow Tips". Without a key, out is left untouched.
  if (key_.isEmpty()) return false;
  out = group_;
  out += key_;
  return true;
}

void GPreference::setStorageKey(const char* key) {
  group_ = "";
  key_ = key ? key : "";
}

FDefaults* GPreference::defaultsGroup(bool create) const {
  if (group_.isEmpty()) return nullptr;
  return FDefaultPool::get().findDefaults(group_.text(), 0, create);
}

GPreferenceValue::GPreferenceValue(int32 kind, const char* name, UValue* value)
    : GPreferenceValue(kind, name, nullptr, 0, value) {}

GPreferenceValue::GPreferenceValue(int32 kind, const char* name, ChangeCallback callback, int32 tag,
                                   UValue* value)
    : GPreference(name),
      value_(value ? value : valueForKind(kind, name)),
      kind_(kind),
      callback_(callback) {
  // The command and tag are set before the first callback, which may choose its setting by the
  // tag. A value without a callback gets no command here.
  if (value_ && callback_) {
    value_->setCommand(this, tag, false);
    callBack(value_, 0);
  }
  // Cloned after the callback has filled the value, so the default is the setting as it was at
  // construction.
  defaultValue_ = value_ ? static_cast<UValue*>(value_->clone()) : nullptr;
  if (defaultValue_) defaultValue_->setCommand(this, kDefaultTag, false);
}

GPreferenceValue::GPreferenceValue(const GPreferenceValue& other)
    : GPreference(other),
      kind_(other.kind_),
      callback_(other.callback_),
      hint_(other.hint_),
      title_(other.title_) {
  value_ = other.value_ ? static_cast<UValue*>(other.value_->clone()) : nullptr;
  // The clone may still report to the original; its command is moved to the copy so that each
  // preference answers for its own value. An open edit value is not copied.
  if (value_ && value_->getCommand() == &other) value_->setCommand(this, value_->getTag(), false);
  defaultValue_ =
      other.defaultValue_ ? static_cast<UValue*>(other.defaultValue_->clone()) : nullptr;
  if (defaultValue_) defaultValue_->setCommand(this, kDefaultTag, false);
}

GPreferenceValue::~GPreferenceValue() {
  for (UValue** v : {&editValue_, &value_, &defaultValue_}) {
    if (!*v) continue;
    detach(*v, this);
    (*v)->dropReference();
    *v = nullptr;
  }
}

void GPreferenceValue::update(CmObject* changedObject, int32 message) {
  if (message != UValue::kChanged || !value_) return;
  if (changedObject == defaultValue_) {
    int32 tag = value_->getTag();
    // The command is taken off during the copy, so following the default does not cause a phase 1
    // callback. The tag is saved because clearing the command also resets it to 0.
    value_->setCommand(nullptr, 0, false);
    value_->setFrom(defaultValue_);
    value_->setCommand(this, tag, false);
  } else if (changedObject == value_) {
    callBack(value_, 1);
  } else if (changedObject == editValue_ && editValue_ && kind_ == kSchemeCheckBox) {
    // A scheme check box acts at once: this copy changes value_, which comes back here and runs
    // the callback. Other kinds wait for apply.
    value_->setFrom(editValue_);
  }
}

bool GPreferenceValue::storeAttributes(FAttributes& a) const {
  if (isPassword() || !value_) return true;
  if (editValue_) return editValue_->storeAttributes(a) || true;
  callBack(value_, 0);
  value_->storeAttributes(a);
  return true;
}

bool GPreferenceValue::loadAttributes(FAttributes& a) {
  if (isPassword() || !value_) return true;
  // During editing only the edit value is loaded, so the setting stays as it is until apply.
  if (editValue_) {
    editValue_->loadAttributes(a);
    return true;
  }
  value_->loadAttributes(a);
  callBack(value_, 1);
  return true;
}

void GPreferenceValue::restoreDefault() {
  if (editValue_ && kind_ != kSchemeCheckBox) editValue_->setFrom(defaultValue_);
}

void GPreferenceValue::apply() {
  if (editValue_ && kind_ != kSchemeCheckBox && value_) value_->setFrom(editValue_);
}

UValue* GPreferenceValue::makeEditValue() {
  // A second call returns the same clone, so repeated calls share one edit value; closeEditView
  // drops its reference.
  if (editValue_ || !value_) return editValue_;
  editValue_ = static_cast<UValue*>(value_->clone());
  if (editValue_) editValue_->setCommand(this, kEditTag, false);
  return editValue_;
}

void GPreferenceValue::closeEditView() {
  if (!editValue_) return;
  detach(editValue_, this);
  editValue_->dropReference();
  editValue_ = nullptr;
}

// Takes out a password that the defaults group may hold. Setting the key, saving and loading all
// end here for a password, so none of them writes or reads one.
void GPreferenceValue::forgetStoredPassword() const {
  if (!hasDefaultsKey()) return;
  if (FDefaults* g = defaultsGroup(false)) g->remove(key_.text());
}

void GPreferenceValue::setDefaultsKey(const char* group, const char* key) {
  GPreference::setDefaultsKey(group, key);
  if (isPassword()) {
    forgetStoredPassword();
    return;
  }
  if (!hasDefaultsKey() || !value_) return;
  FDefaults* g = defaultsGroup(true);
  if (!g) return;
  // The setting is read first, so a missing key receives the current setting; the IfAbsent calls
  // keep an existing entry.
  callBack(value_, 0);
  if (isStringValue(value_)) {
    FString text;
    value_->toString(text);
    g->setStringIfAbsent(key_.text(), text.text());
  } else if (isFloatValue(value_)) {
    g->setFloatIfAbsent(key_.text(), static_cast<UFloatValue*>(value_)->getFloat());
  } else {
    g->setIntIfAbsent(key_.text(), value_->getValue());
  }
}

void GPreferenceValue::saveToDefaults() {
  if (isPassword()) {
    forgetStoredPassword();
    return;
  }
  if (!hasDefaultsKey() || !value_) return;
  FDefaults* g = defaultsGroup(true);
  if (!g) return;
  callBack(value_, 0);
  if (isStringValue(value_)) {
    FString text;
    value_->toString(text);
    g->setString(key_.text(), text.text());
  } else if (isFloatValue(value_)) {
    g->setFloat(key_.text(), static_cast<UFloatValue*>(value_)->getFloat());
  } else {
    g->setInt(key_.text(), value_->getValue());
  }
}

void GPreferenceValue::loadFromDefaults() {
  if (isPassword()) {
    forgetStoredPassword();
    return;
  }
  if (!hasDefaultsKey() || !value_) return;
  FDefaults* g = defaultsGroup(false);
  if (!g) return;
  if (isStringValue(value_)) {
    const char* text = g->getString(key_.text());
    if (!text) return;
    // With a callback the stored text goes to the setting through a temporary value and value_ is
    // left alone; the next phase 0 call brings it up to date.
    if (!callback_) {
      static_cast<UStringValue*>(value_)->setText(text);
      return;
    }
    UStringValue* temporary = new (std::nothrow) UStringValue(text);
    if (!temporary) return;
    temporary->setTag(value_->getTag());
    callBack(temporary, 1);
    temporary->dropReference();
    return;
  }
  // The clone keeps the range, which a callback may depend on: a stored "Maximum Undo" of 100000
  // equals the clone's maximum and becomes a depth of -1. Without a callback the value itself is
  // set.
  UValue* target = callback_ ? static_cast<UValue*>(value_->clone()) : value_;
  if (!target) return;
  if (callback_) target->setCommand(nullptr, value_->getTag(), false);
  if (isFloatValue(value_))
    static_cast<UFloatValue*>(target)->setFloat(static_cast<float>(g->getFloat(key_.text())));
  else
    target->setValue(g->getInt(key_.text()));
  if (callback_) {
    callBack(target, 1);
    target->dropReference();
  }
}

GPrefBoolValue::GPrefBoolValue(const char* name, bool* target)
    : GPreferenceValue(kCheckBox, name, nullptr), target_(target) {
  // The base class cloned the default before the target was known, so both values are set from the
  // target here.
  if (defaultValue_) defaultValue_->setValue(targetState() ? 1 : 0);
  if (value_) {
    value_->setValue(targetState() ? 1 : 0);
    // The base constructor sets this command only when there is a callback; here update needs it
    // to carry changes into the target.
    value_->setCommand(this, 0, false);
  }
}

void GPrefBoolValue::update(CmObject* changedObject, int32 message) {
  if (changedObject == value_ && value_ && message == UValue::kChanged) {
    if (callback_)
      callBack(value_, 1);
    else if (target_)
      *target_ = value_->getValue() != 0;
    return;
  }
  GPreferenceValue::update(changedObject, message);
}

bool GPrefBoolValue::storeAttributes(FAttributes& a) const {
  a.setInt("State", editValue_ ? (editValue_->getValue() != 0) : targetState());
  return true;
}

bool GPrefBoolValue::loadAttributes(FAttributes& a) {
  int64 state = 0;
  if (!a.getInt64("State", state)) return true;
  bool on = state != 0;
  if (editValue_) {
    editValue_->setValue(on ? 1 : 0);
  } else {
    if (target_) *target_ = on;
    if (value_) value_->setValue(on ? 1 : 0);
  }
  return true;
}

void GPrefBoolValue::setDefaultsKey(const char* group, const char* key) {
  // GPreferenceValue's version is passed over on purpose: the state written comes from the target
  // and not from value_, and no callback is run.
  GPreference::setDefaultsKey(group, key);
  if (!hasDefaultsKey()) return;
  if (FDefaults* g = defaultsGroup(true)) g->setIntIfAbsent(key_.text(), targetState() ? 1 : 0);
}

void GPrefBoolValue::saveToDefaults() {
  if (!hasDefaultsKey()) return;
  if (FDefaults* g = defaultsGroup(true)) g->setInt(key_.text(), targetState() ? 1 : 0);
}

void GPrefBoolValue::loadFromDefaults() {
  if (!hasDefaultsKey()) return;
  FDefaults* g = defaultsGroup(false);
  if (!g) return;
  bool on = g->getInt(key_.text()) != 0;
  if (target_) *target_ = on;
  if (value_) value_->setValue(on ? 1 : 0);
}

GPathPreference::GPathPreference(const char* name, FNPath* path)
    : GPreference(name), path_(path ? path : new (std::nothrow) FNPath(FNPath::kFolder)) {
  // A path given by the caller is shared and needs a reference of its own; one made here already
  // has the reference that the destructor drops.
  if (path_ && path) path_->addReference();
  if (path_) defaultPath_ = new (std::nothrow) FNPath(*path_);
}

GPathPreference::GPathPreference(const GPathPreference& other)
    : GPreference(other), path_(other.path_) {
  // The copy shares the path object, so a change made through one preference shows in the other,
  // while each has its own default. That default is first made from the path, then overwritten
  // with the original's default.
  if (path_) {
    path_->addReference();
    defaultPath_ = new (std::nothrow) FNPath(*path_);
  }
  if (defaultPath_ && other.defaultPath_) *defaultPath_ = *other.defaultPath_;
}

GPathPreference::~GPathPreference() {
  if (defaultPath_) defaultPath_->dropReference();
  if (path_) path_->dropReference();
}

FNPath* GPathPreference::shownPath() const {
  auto* view = static_cast<UPathSelectorView*>(CmObjectCast("UPathSelectorView", editView_));
  return view ? view->getPath() : nullptr;
}

bool GPathPreference::storeAttributes(FAttributes& a) const {
  if (FNPath* shown = shownPath())
    shown->storeAttributes(a);
  else if (path_)
    path_->storeAttributes(a);
  return true;
}

bool GPathPreference::loadAttributes(FAttributes& a) {
  // While shown, the view shows the current path again (the attributes are not read).
  if (auto* view = static_cast<UPathSelectorView*>(CmObjectCast("UPathSelectorView", editView_))) {
    if (path_ && view->getPath()) *view->getPath() = *path_;
    view->setPath(view->getPath());
    view->invalidate();
    return true;
  }
  if (path_) path_->loadAttributes(a);
  return true;
}

void GPathPreference::restoreDefault() {
  // Takes effect at once, unlike a value preference, where restoring waits for apply.
  if (path_ && defaultPath_) *path_ = *defaultPath_;
  if (auto* view = static_cast<UPathSelectorView*>(CmObjectCast("UPathSelectorView", editView_))) {
    if (defaultPath_ && view->getPath()) *view->getPath() = *defaultPath_;
    view->setPath(view->getPath());
    view->invalidate();
  }
}

void GPathPreference::apply() {
  // The contents are assigned and the pointer kept, so others holding the same path object see the
  // new path.
  if (FNPath* shown = shownPath())
    if (path_) *path_ = *shown;
}

void GPathPreference::setDefaultsKey(const char* group, const char* key) {
  GPreference::setDefaultsKey(group, key);
  if (!hasDefaultsKey() || !path_) return;
  FDefaults* g = defaultsGroup(true);
  if (!g || g->getObject(key_.text(), "FNPath")) return;
  // A clone is stored, so later changes of path_ reach the defaults only through saveToDefaults.
  g->setObject(key_.text(), path_->clone());
}

void GPathPreference::saveToDefaults() {
  if (!hasDefaultsKey() || !path_) return;
  if (FDefaults* g = defaultsGroup(true)) g->setObject(key_.text(), path_->clone());
}

void GPathPreference::loadFromDefaults() {
  if (!hasDefaultsKey() || !path_) return;
  FDefaults* g = defaultsGroup(false);
  if (!g) return;
  // Only an object of the path class is taken, whatever class the file named.
  if (auto* stored = static_cast<FNPath*>(g->getObject(key_.text(), "FNPath"))) *path_ = *stored;
}
