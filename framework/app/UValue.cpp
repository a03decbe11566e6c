/*
 * Implements the boolean value, the ranged integer value and the adapter that passes a value's
 * notifications to an outside target. A change goes through the virtual setValue, which stores it
 * and calls changed for the dependents; the notifying forms then call notifyCommand, so the
 * command finds the new state already stored. The base code reaches number and range through
 * virtual calls, which lets derived kinds reuse the stepping, text and normalized forms. One flag
 * word holds the boolean state together with the mute, edit and ownership bits.
 */
#include "UValue.h"
#include "FStandIn.h"
#include "CmVariant.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FDependencies.h"
#include "FHostClassEntry.h"
#include "FMessage.h"
#include "FStream.h"
#include "UFloatValue.h"
#include "UTranslator.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

const FUID IID_IValue(0x7996D80C, 0x0C444221, 0xBD9EA6D8, 0x79F33A3E);
const FUID IID_IParameter(0x0466B780, 0xA08611D5, 0xBECC00A0, 0xC9A636BC);
const FUID CID_UValue(0x6F1A9248, 0x4D0548A6, 0x88FCF26A, 0xAF46D307);
const FUID CID_UIntValue(0x5ABBE926, 0xA52F4F46, 0x93593657, 0x5562669A);

namespace {
CmObject* newValue() { return new (std::nothrow) UValue; }
CmObject* newIntValue() { return new (std::nothrow) UIntValue(0, 1); }
CmObject* newIntDefValue() { return new (std::nothrow) UIntDefValue(0, 1, 0); }
CmObject* newPlugTarget() { return new (std::nothrow) UPlugTarget; }

// The host-class factories hand out the new value's IValue (the creator's reference).
FUnknown* hostValue() {
  UValue* v = new (std::nothrow) UValue;
  return v ? v->getInterface() : nullptr;
}
FUnknown* hostIntValue() {
  UIntValue* v = new (std::nothrow) UIntValue(0, 1);
  if (!v) return nullptr;
  v->setStepped(true);
  return v->getInterface();
}
void registerValueHostClasses() {
  FHostClasses::registerHostClass(CID_UValue, &hostValue);
  FHostClasses::registerHostClass(CID_UIntValue, &hostIntValue);
}
FHostClassInit gValueHostClass(&registerValueHostClasses);

// An empty translation counts as none, so a label never turns blank.
const char* translated(const char* english) {
  const char* t = UTranslator::global().translate(english);
  return t && *t ? t : english;
}
} // namespace

CM_DEFINE_CLASS(UValue, CmObject, newValue, 0)
CM_DEFINE_CLASS(UIntValue, UValue, newIntValue, 0)
CM_DEFINE_CLASS(UIntDefValue, UIntValue, newIntDefValue, 0)
CM_DEFINE_CLASS(UPlugTarget, CmObject, newPlugTarget, 0)

int32 TruncateToInt32(double x) {
  // NaN is the one number unequal to itself. It and the out-of-range numbers are caught before the
  // cast, whose result would be undefined for them.
  if (!(x == x)) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32>(x);
}

// With current 10, "5+" gives 15 and "4/" gives 2.5, or 2 in integer steps. Only sums and
// differences truncate the operand first: with current 5 in integer steps, "1.5*" gives 7 but
// "1.5+" gives 6.
bool ApplyOperatorText(const char* text, double current, bool integer, double& result) {
  if (!text) text = "";
  size_t n = std::strlen(text);
  char op = n ? text[n - 1] : '\0';
  char copy[128];
  std::snprintf(copy, sizeof copy, "%s", text);
  // Lets "2,5" be read as 2.5; without this the scan would stop at the comma.
  if (char* comma = std::strchr(copy, ',')) *comma = '.';
  float parsed = 0;
  if (std::sscanf(copy, "%f", &parsed) != 1) parsed = 0;
  double x = parsed;
  // The scan also accepts words such as "inf" and "nan"; they count as 0.
  if (!std::isfinite(x)) x = 0;
  double operand = integer ? std::trunc(x) : x;
  switch (op) {
    case '*': result = current * x; break;
    case '+': result = current + operand; break;
    case '-': result = current - operand; break;
    case '/':
      if (x == 0) return false;
      result = current / x;
      break;
    default: result = x; break;
  }
  if (integer) result = std::trunc(result);
  return true;
}

UValue::UValue() = default;

UValue* UValue::orStandIn(UValue* made) {
  if (made) return made;
  return StaticStandIn<UValue>([](UValue& v) { v.setEnabled(false); });
}

// The interface table is left out of the list on purpose of ownership: its default initializer
// binds it to this copy, so calls through it reach the copy and not the source.
UValue::UValue(const UValue& other)
    : CmObject(other), flags_(other.flags_), tag_(other.tag_), command_(other.command_) {
  // A copy that owns the command takes its own reference, so each drops only its own.
  if (command_ && (flags_ & kOwnsCommand)) command_->addReference();
}

// Calls the base's changed directly, so neither the mute flag nor deferral can hold back the
// destroyed message; a deferred one would come after the object is gone.
UValue::~UValue() {
  if (command_ && (flags_ & kOwnsCommand)) command_->dropReference();
  command_ = nullptr;
  CmObject::changed(kDestroyed);
  if (gDependencies) gDependencies->removeDependent(this, nullptr);
}

tresult UValue::queryInterface(const TUID iid, void** obj) {
  if (obj && (IID_IValue.equals(iid) || IID_IParameter.equals(iid))) {
    addReference();
    *obj = static_cast<IValue*>(&interface_);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, obj);
}

IValue* UValue::getValueInterface(CmObject* object) {
  // A wrapper registered for the object's class answers for it. The caller holds one
  // reference to the answer either way; the wrapper itself is let go here.
  if (CmObject* wrapper = FHostClasses::createWrapper(object)) {
    void* answer = nullptr;
    if (wrapper->queryInterface(IID_IValue.data(), &answer) != kResultOk) answer = nullptr;
    wrapper->release();
    return static_cast<IValue*>(answer);
  }
  UValue* v = static_cast<UValue*>(CmObjectCast("UValue", object));
  if (!v) return nullptr;
  v->addReference();
  return v->getInterface();
}

// Muted changes are dropped, not queued: unmuting later announces nothing that happened meanwhile.
void UValue::changed(int32 message) {
  if (flags_ & kMuted) return;
  if (flags_ & kImmediate)
    CmObject::changed(message);
  else
    CmObject::deferChanged(message);
}

bool UValue::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  int32 v = 0;
  if (stream && stream->readInt32(v)) setValue(v);
  return true;
}

bool UValue::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (stream) stream->writeInt32(getValue());
  return archive.getStatus() == FArchive::kNoError && stream;
}

bool UValue::storeAttributes(FAttributes& a) const {
  a.setInt("Value", getValue());
  a.setInt("Min", getMin());
  a.setInt("Max", getMax());
  return true;
}

// The range is loaded before the value because setValue clamps to the current range: with 0..1 in
// place and 0..100 stored, loading a value of 50 first would leave 1. A missing attribute keeps
// what is there.
bool UValue::loadAttributes(FAttributes& a) {
  int64 v = 0;
  if (a.getInt64("Min", v)) setMin(TruncateToInt32(static_cast<double>(v)));
  if (a.getInt64("Max", v)) setMax(TruncateToInt32(static_cast<double>(v)));
  if (a.getInt64("Value", v)) setValue(TruncateToInt32(static_cast<double>(v)));
  return true;
}

// The old command is released last, when the fields already name the new one, so code run by its
// destruction cannot reach it through this value. Ownership is not recorded for a null command.
void UValue::setCommand(CmObject* command, int32 tag, bool owns) {
  CmObject* old = (flags_ & kOwnsCommand) ? command_ : nullptr;
  command_ = command;
  tag_ = tag;
  setFlag(kOwnsCommand, owns && command);
  if (old) old->dropReference();
}

// Any nonzero number turns the value on, so 5 reads back as 1.
void UValue::setValue(int32 v) {
  uint32 next = v ? (flags_ | kOn) : (flags_ & ~kOn);
  if (next == flags_) return;
  flags_ = next;
  changed(kChanged);
}

int32 UValue::clamp(int32 v) const {
  if (v < getMin()) v = getMin();
  if (v > getMax()) v = getMax();
  return v;
}

// The span is taken in double because maximum minus minimum can overflow 32 bits. The product is
// truncated, so on 0..1 a position of 0.99 still gives 0.
void UValue::setNormalized(float x) {
  double span = static_cast<double>(getMax()) - getMin();
  setValue(TruncateToInt32(getMin() + std::trunc(span * x)));
}

void UValue::setNotify(bool notify) { setFlag(kMuted, !notify); }
void UValue::setImmediateNotify(bool immediate) { setFlag(kImmediate, immediate); }

void UValue::decrement() {
  if (getValue() == getMin()) return;
  setValueNotifying(getValue() - 1);
}

void UValue::increment() {
  if (getValue() == getMax()) return;
  setValueNotifying(getValue() + 1);
}

void UValue::setFrom(UValue* other) {
  if (other) setValueNotifying(other->getValue());
}

// Already at the default, it succeeds without telling anyone. An edit-wrapped value going from 3
// to 0 sends the begin message, tells the command at 3 and at 0, sends the end message and tells
// it at 0 again. The wrap state is read once so that begin and end stay paired.
bool UValue::resetToDefault() {
  int32 d = 0;
  if (!getDefault(d)) return false;
  if (d == getValue()) return true;
  bool wrapped = isEditWrapped();
  if (wrapped) {
    beginEdit();
    setValueNotifying(getValue());
  }
  setValueNotifying(d);
  if (wrapped) {
    endEdit();
    setValueNotifying(d);
  }
  return true;
}

bool UValue::getDefault(int32&) const { return false; }
bool UValue::setDefault(int32) { return false; }

void UValue::notifyCommand() {
  if (command_) command_->update(this, kChanged);
}

void UValue::sendEditMessage(const char* name) {
  if (!(flags_ & kSendsEdits) || !command_) return;
  FMessage* m = new (std::nothrow) FMessage(name);
  if (!m) return;
  m->setObject("Value", this, false);
  command_->handleMessage(*m);
  m->dropReference();
}

// The flag changes before the message goes out, so a command asking isEditing in its handler sees
// the new state. Brackets are not counted: one endEdit closes them all.
void UValue::beginEdit() {
  flags_ |= kEditing;
  sendEditMessage("BeginEdit");
}

void UValue::endEdit() {
  flags_ &= ~kEditing;
  sendEditMessage("EndEdit");
}

void UValue::textForNormalized(float x, FString& text) {
  bool wasMuted = isMuted();
  if (!wasMuted) setNotify(false);
  float old = getNormalized();
  setNormalized(x);
  toString(text);
  setNormalized(old);
  if (!wasMuted) setNotify(true);
}

// Really sets the value for a moment, muted and without the command. As setValue clamps, a number
// outside the range yields the text of the nearest end: 50 on 0..10 shows as 10. A value that was
// already muted stays so.
void UValue::textForValue(int32 v, FString& text) {
  bool wasMuted = isMuted();
  if (!wasMuted) setNotify(false);
  int32 old = getValue();
  setValue(v);
  toString(text);
  setValue(old);
  if (!wasMuted) setNotify(true);
}

void UValue::toString(FString& text) const { text = translated((flags_ & kOn) ? "On" : "Off"); }

void UValue::formatText(FString& text, int32) const { toString(text); }

void UValue::setStyle(int32 style) {
  flags_ = (flags_ & ~kStyleMask) | (static_cast<uint32>(style) & kStyleMask);
}

// The command is told even when setValue found no difference, so choosing the same value again
// still reaches it.
void UValue::setValueNotifying(int32 v) {
  setValue(v);
  notifyCommand();
}

// Only an exact match with the translated "On" switches on; other text, and null, switch off.
void UValue::setTextNotifying(const char* text) {
  setValueNotifying(text && std::strcmp(text, translated("On")) == 0 ? 1 : 0);
}

// Sends dependents the same message as a value change, so they must look at the enabled state too.
void UValue::setEnabled(bool enabled) {
  if (enabled == ((flags_ & kEnabled) != 0)) return;
  setFlag(kEnabled, enabled);
  changed(kChanged);
}

void UValue::setFloatValue(float x, bool notify) { setValueNotify(TruncateToInt32(x), notify); }

// An empty range has no position and reports 0, which avoids dividing by zero.
float UValue::getNormalized() const {
  double span = static_cast<double>(getMax()) - getMin();
  if (span == 0) return 0.f;
  return static_cast<float>((static_cast<double>(getValue()) - getMin()) / span);
}

void UValue::setValueNotify(int32 v, bool notify) {
  setValue(v);
  if (notify) notifyCommand();
}

void UValue::setNormalizedNotify(float x, bool notify) {
  setNormalized(x);
  if (notify) notifyCommand();
}

// setTextNotifying ends by telling the command, so the pointer is hidden during a silent call;
// dependents still hear. Using setCommand here instead would drop an owned command.
void UValue::setTextNotify(const char* text, bool notify) {
  if (!text) return;
  if (notify) {
    setTextNotifying(text);
    return;
  }
  CmObject* command = command_;
  command_ = nullptr;
  setTextNotifying(text);
  command_ = command;
}

void UValue::getText(char* buffer) const {
  if (!buffer) return;
  FString text;
  toString(text);
  std::snprintf(buffer, 128, "%s", text.text());
}

// A null buffer asks for the room needed, terminator included: "Off" reports 4. Longer text is cut
// to fit.
void UValue::getTextSized(char* buffer, int32* size) const {
  FString text;
  toString(text);
  if (!buffer) {
    if (size) *size = text.length() + 1;
    return;
  }
  // Without a size the caller's buffer is taken to be the getText buffer (128 bytes):
  // an unbounded copy could run past it.
  int32 room = size ? *size : 128;
  if (room <= 0) return;
  std::snprintf(buffer, static_cast<size_t>(room), "%s", text.text());
}

// The value owns the wrapper. A null target, or no memory for the wrapper, leaves the value
// without a command.
void UValue::setPlugTarget(FUnknown* target, int32 tag) {
  UPlugTarget* wrapper = target ? new (std::nothrow) UPlugTarget(target) : nullptr;
  setCommand(wrapper, tag, true);
}

void UValue::yesNoText(FString& text) const { text = translated((flags_ & kOn) ? "Yes" : "No"); }

UIntValue::UIntValue(int32 minimum, int32 maximum) : value_(minimum), min_(minimum), max_(maximum) {
  // Enabled with the range style, where the base starts with the toggle style.
  flags_ = 0x202;
}

// Clamping comes before the comparison, so setting 50 on a 0..10 value already at 10 announces
// nothing.
void UIntValue::setValue(int32 v) {
  v = clamp(v);
  if (v == value_) return;
  value_ = v;
  changed(kChanged);
}

// The maximum is raised before the value is set, since clamping lets the maximum win. Setting 20
// on a range of 0..10 with value 5 gives 20..20 and value 20, with one announcement that covers
// both changes.
void UIntValue::setMin(int32 m) {
  if (m == min_) return;
  min_ = m;
  if (max_ < m) max_ = m;
  if (value_ < m)
    setValue(m);
  else
    changed(kChanged);
}

void UIntValue::setMax(int32 m) {
  if (m == max_) return;
  max_ = m;
  if (value_ > m)
    setValue(m);
  else
    changed(kChanged);
}

// Adding 0.5 before truncating rounds: 0.25 on 0..10 gives 3, where the base form would give 2.
void UIntValue::setNormalized(float x) {
  double span = static_cast<double>(max_) - min_;
  setValue(TruncateToInt32(min_ + std::trunc(span * x + 0.5)));
}

void UIntValue::toString(FString& text) const { text.printf("%ld", static_cast<long>(value_)); }

// A division by zero leaves the value alone and the command untold; other results are clamped by
// setValue.
void UIntValue::setTextNotifying(const char* text) {
  double result = 0;
  if (!ApplyOperatorText(text, value_, true, result)) return;
  setValueNotifying(TruncateToInt32(result));
}

// The tag is read at the time of the call, so a later setTag takes effect without wrapping the
// target again.
void UPlugTarget::update(CmObject* changedObject, int32) {
  UValue* v = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!v || !target_) return;
  static_cast<IValueTarget*>(target_)->valueChanged(v->getInterface(), v->getTag());
}

// Numbers are set plainly, without telling the command; text goes through the interface's setText,
// the editing entry, which can tell it.
void CmVariant::toValue(UValue& value) const {
  switch (getType()) {
    // Keeps the low 32 bits, so 4294967301 arrives as 5 and is not held at the largest integer.
    case kInteger: value.setValue(static_cast<int32>(static_cast<uint32>(getInt64()))); return;
    case kFloat: {
      const double number = getFloat();
      // A float value takes the number directly, because the integer path below would cut off its
      // fraction.
      if (value.isTypeOf("UFloatValue")) {
        static_cast<UFloatValue&>(value).setFloat(static_cast<float>(number));
        return;
      }
      value.setValue(TruncateToInt32(number));
      return;
    }
    case kText: {
      const char* text = getString();
      value.getInterface()->setText(text ? text : "");
      return;
    }
    default: {
      FString text;
      toString(text);
      value.getInterface()->setText(text.text());
      return;
    }
  }
}
