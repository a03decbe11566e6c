/*
 * Implements a text value and a value that selects one string from a list by index. The list value
 * owns one reference to each CmString and keeps its integer limits in step with the number of
 * strings, mostly through listChanged. Methods that edit strings announce a change, while those
 * for user input also tell the command. Both classes can be made through the class table or as
 * host classes by id, and both are archived through the archive's stream.
 */
#include "UStringValue.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FHostClassEntry.h"
#include "FStream.h"
#include <new>

const FUID CID_UStringValue(0xFDD71653, 0x030545AD, 0x95DBBBB8, 0x46E2BD74);
const FUID CID_UStringListValue(0x220D8C5A, 0xF2FE42E9, 0xB8B0EBC0, 0x9CC2DE74);
const FUID IID_IStringList(0xDF8E5839, 0x0F8549C9, 0x90CF0650, 0x359F5176);

namespace {
CmObject* newStringValue() { return new (std::nothrow) UStringValue(nullptr); }
CmObject* newStringListValue() { return new (std::nothrow) UStringListValue(nullptr); }
FUnknown* hostStringValue() {
  UStringValue* v = new (std::nothrow) UStringValue(nullptr);
  return v ? v->getInterface() : nullptr;
}
FUnknown* hostStringListValue() {
  UStringListValue* v = new (std::nothrow) UStringListValue(nullptr);
  return v ? v->getInterface() : nullptr;
}
void registerStringHostClasses() {
  FHostClasses::registerHostClass(CID_UStringValue, &hostStringValue);
  FHostClasses::registerHostClass(CID_UStringListValue, &hostStringListValue);
}
// Constructed during static initialisation, with the function that registers both host classes.
FHostClassInit gStringHostClasses(&registerStringHostClasses);

// Null compares as empty text, matching how null is stored elsewhere here.
bool sameText(const FString& a, const char* b) { return a.compare(b ? b : "") == 0; }
} // namespace

CM_DEFINE_CLASS(UStringValue, UValue, newStringValue, 0)
CM_DEFINE_CLASS(UStringListValue, UIntDefValue, newStringListValue, 0)

UStringValue::UStringValue(const char* text) : text_(text ? text : "") {}

void UStringValue::setText(const char* text) {
  if (sameText(text_, text)) return;
  text_ = text ? text : "";
  changed(kChanged);
}

void UStringValue::changeText(const char* text) {
  // setText stays silent for equal text, but the command is told in either case.
  setText(text);
  notifyCommand();
}

void UStringValue::setFrom(UValue* other) {
  // Other kinds of value are ignored, and the command is not told.
  if (other && other->isTypeOf("UStringValue"))
    changeText(static_cast<UStringValue*>(other)->getString().text());
}

bool UStringValue::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  FString text;
  text.readFrom(*stream);
  // The text is stored directly rather than through setText, so the command and the change are
  // sent even when the text read equals the old one.
  text_ = text;
  notifyCommand();
  changed(kChanged);
  return archive.getStatus() == FArchive::kNoError;
}

bool UStringValue::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  text_.writeTo(*stream);
  return archive.getStatus() == FArchive::kNoError;
}

bool UStringValue::storeAttributes(FAttributes& a) const {
  a.setFString("String", text_);
  return true;
}

bool UStringValue::loadAttributes(FAttributes& a) {
  FString text;
  // A missing attribute keeps the present text; the change is announced and true returned all the
  // same.
  if (a.getString("String", text)) text_ = text;
  changed(kChanged);
  return true;
}

UStringListValue::UStringListValue(const char** texts) : UIntDefValue(-1, -1, 0) {
  flags_ = 0x203;
  if (texts) addStrings(texts);
}

// The copy shares the CmString objects and takes its own reference to each. This does not tie the
// lists together, because setString puts a new object in the slot instead of editing the shared
// one. A reference whose string could not be added is given back at once.
UStringListValue::UStringListValue(const UStringListValue& other) : UIntDefValue(other) {
  for (int32 i = 0; i < other.strings_.count(); ++i) {
    CmString* s = other.strings_.at(i);
    s->addReference();
    if (!strings_.add(s)) s->dropReference();
  }
}

UStringListValue::~UStringListValue() { releaseStrings(); }

void UStringListValue::releaseStrings() {
  // References are dropped before the list is emptied, while its pointers can still be reached.
  for (int32 i = 0; i < strings_.count(); ++i) strings_.at(i)->dropReference();
  strings_.removeAll();
}

tresult UStringListValue::queryInterface(const TUID iid, void** obj) {
  if (obj && IID_IStringList.equals(iid)) {
    // list_ is part of this object, so the reference that goes with the returned interface is
    // counted on the whole value.
    addReference();
    *obj = static_cast<IStringList*>(&list_);
    return kResultOk;
  }
  return UIntDefValue::queryInterface(iid, obj);
}

// Fits the limits to the list: three strings allow 0 to 2. An empty list has -1 for both, which
// selectText relies on when it tests the maximum.
void UStringListValue::listChanged() {
  if (strings_.count() == 0) {
    setMin(-1);
    setMax(-1);
  } else {
    setMin(0);
    setMax(strings_.count() - 1);
  }
  changed(kChanged);
}

void UStringListValue::addString(const char* text) {
  CmString* s = new (std::nothrow) CmString(text ? text : "");
  if (!s) return;
  // The list takes over the reference the new string was created with. When adding fails nobody
  // else holds it, so it is dropped here, which the other inserting methods do as well.
  if (!strings_.add(s)) {
    s->dropReference();
    return;
  }
  listChanged();
}

void UStringListValue::addStrings(const char** texts) {
  if (!texts) return;
  // The array must end with a null pointer. Each string is announced separately by addString.
  for (const char** t = texts; *t; ++t) addString(*t);
}

void UStringListValue::insertSorted(const char* text) {
  CmString* s = new (std::nothrow) CmString(text ? text : "");
  if (!s) return;
  int32 at = strings_.count();
  for (int32 i = 0; i < strings_.count(); ++i) {
    // Stops at the first larger string, so an equal one goes after those already there: "b" added
    // to a, b, c lands at index 2. The list must already be sorted for the result to be sorted.
    if (strings_.at(i)->compare(*s) > 0) {
      at = i;
      break;
    }
  }
  if (!strings_.insertAt(at, s)) {
    s->dropReference();
    return;
  }
  listChanged();
}

void UStringListValue::prependString(const char* text) {
  CmString* s = new (std::nothrow) CmString(text ? text : "");
  if (!s) return;
  if (!strings_.insertAt(0, s)) {
    s->dropReference();
    return;
  }
  // The selection follows its string, which has moved up by one: index 1 of three strings becomes
  // 2 of four. The old index is read before the limits change, and the maximum is raised before
  // the new index is set.
  int32 selected = getValue();
  setMin(0);
  setMax(strings_.count() - 1);
  setValue(selected + 1);
  changed(kChanged);
}

bool UStringListValue::insertAt(int32 index, const char* text) {
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > strings_.count()) return false;
  CmString* s = new (std::nothrow) CmString(text ? text : "");
  if (!s) return false;
  if (!strings_.insertAt(index, s)) {
    s->dropReference();
    return false;
  }
  // Only the limits are adjusted here; unlike prependString, this does not move the selected index
  // along with its string.
  listChanged();
  return true;
}

void UStringListValue::removeAll() {
  releaseStrings();
  listChanged();
}

bool UStringListValue::removeAt(int32 index) {
  if (index < 0 || index >= strings_.count()) return false;
  // The pointer is fetched first because the slot is gone after removeAt, and its reference must
  // still be dropped.
  CmString* s = strings_.at(index);
  strings_.removeAt(index);
  s->dropReference();
  setMax(strings_.count() - 1);
  return true;
}

bool UStringListValue::setString(int32 index, const char* text) {
  if (index < 0 || index >= strings_.count()) return false;
  CmString* old = strings_.at(index);
  // Equal text counts as success without an announcement.
  if (sameText(*old, text)) return true;
  CmString* s = new (std::nothrow) CmString(text ? text : "");
  if (!s) return false;
  // The old string is released only after its replacement exists and is in place, so a failed
  // allocation leaves the list unchanged.
  strings_.at(index) = s;
  old->dropReference();
  changed(kChanged);
  return true;
}

const char* UStringListValue::getString(int32 index) const {
  if (index < 0 || index >= strings_.count()) return nullptr;
  CmString* s = strings_.at(index);
  return s ? s->text() : nullptr;
}

// With duplicates the first match wins; null text finds an empty string.
int32 UStringListValue::indexOfText(const char* text) const {
  for (int32 i = 0; i < strings_.count(); ++i)
    if (sameText(*strings_.at(i), text)) return i;
  return -1;
}

int32 UStringListValue::selectText(const char* text) {
  if (getMax() < 0) return -1;
  int32 i = indexOfText(text);
  if (i >= 0) storeValue(i);
  return i;
}

void UStringListValue::copyStringsTo(UStringListValue& other) const {
  // Unlike the copy constructor, this creates new strings, appended after those the other list
  // has.
  for (int32 i = 0; i < strings_.count(); ++i) other.addString(strings_.at(i)->text());
}

void UStringListValue::toString(FString& text) const {
  // A selection outside the list, as when it is empty, shows as empty text.
  const char* s = getString(getValue());
  text = s ? s : "";
}

void UStringListValue::setTextNotifying(const char* text) {
  int32 i = indexOfText(text);
  // Text that matches no string leaves the selection alone.
  if (i >= 0) setValueNotifying(i);
}

bool UStringListValue::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  int32 count = 0;
  if (!stream || !stream->readInt32(count) || count < 0) return false;
  // A count larger than what is left in the stream is damage, not a list.
  int64 left = archive.remainingBytes();
  // Each string is taken to need at least four bytes: with 40 bytes left, a count of 10 passes and
  // 11 is refused. A negative remainder skips the check.
  if (left >= 0 && count > left / 4) return false;
  for (int32 i = 0; i < count; ++i) {
    FString text;
    if (!text.readFrom(*stream)) return false;
    CmString* s = new (std::nothrow) CmString(text);
    if (!s) return false;
    if (!strings_.add(s)) {
      s->dropReference();
      return false;
    }
  }
  if (strings_.count() > 0) {
    setMin(0);
    setMax(strings_.count() - 1);
  }
  notifyCommand();
  changed(kChanged);
  return archive.getStatus() == FArchive::kNoError;
}

bool UStringListValue::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream || !stream->writeInt32(strings_.count())) return false;
  // Writes the count and then each string in FString's stream form, the order and form readFrom
  // expects.
  for (int32 i = 0; i < strings_.count(); ++i) strings_.at(i)->FString::writeTo(*stream);
  return archive.getStatus() == FArchive::kNoError;
}
