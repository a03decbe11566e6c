/*
 * Holds the values and their names in two parallel arrays: entry i of one belongs to entry i of
 * the other, and each add or removal here touches both. The typed adders build a value and pass it
 * through addValue, which sets command or tag, to addNamedValue, which stores it. The accessors by
 * name go through getValue and those by tag through findEntry; both are linear searches in which
 * the earliest added match wins. The load and store methods walk the same arrays, use the name as
 * key and pick the format by the value's kind.
 */
#include "UValueContainer.h"
#include "FAttributes.h"
#include "FDefaultPool.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "UFloatValue.h"
#include "UStringValue.h"
#include "UValueProxy.h"
#include <cstring>
#include <new>

namespace {
// The null and empty tests come first, so strcmp runs only on a stored name with text in it. A
// value added without a name therefore matches no search.
bool isNamed(const CmString* s, const char* name) {
  return s && name && *name && !s->isEmpty() && std::strcmp(s->text(), name) == 0;
}
// The type test guards the static_cast. Null passes through as null, so the result of a failed
// search can be handed in directly.
UFloatValue* asFloat(UValue* v) {
  return v && v->isTypeOf("UFloatValue") ? static_cast<UFloatValue*>(v) : nullptr;
}
UStringValue* asString(UValue* v) {
  return v && v->isTypeOf("UStringValue") ? static_cast<UStringValue*>(v) : nullptr;
}
} // namespace

UValueContainer::~UValueContainer() {
  // The arrays hold plain pointers, so the references are dropped one by one before the array is
  // emptied.
  for (int32 i = 0; i < names_.count(); ++i) names_.at(i)->dropReference();
  names_.removeAll();
  for (int32 i = 0; i < values_.count(); ++i) values_.at(i)->dropReference();
  values_.removeAll();
}

// When two values share a name the one added first is answered; the other can still be reached by
// index or tag.
UValue* UValueContainer::getValue(const char* name) {
  for (int32 i = 0; i < names_.count(); ++i)
    if (isNamed(names_.at(i), name)) return values_.at(i);
  return nullptr;
}

// The typed adders pass their new value in unchecked: a failed allocation arrives here as null and
// is answered with null.
UValue* UValueContainer::addValue(UValue* value, CmObject* target, int32 tag, const char* name) {
  if (!value) return nullptr;
  if (target)
    value->setCommand(target, tag, false);
  else
    value->setTag(tag);
  return addNamedValue(value, name);
}

// The caller's reference is used up in both outcomes. After a null answer the caller may touch the
// value only if it holds another reference.
UValue* UValueContainer::addNamedValue(UValue* value, const char* name) {
  if (!value) return nullptr;
  // A null name is stored as an empty string rather than left out, because the names must stay as
  // many as the values.
  CmString* s = new (std::nothrow) CmString(name ? name : "");
  // If the string could not be made, the test stops before the value is added, so there is nothing
  // to take out of the array again.
  if (!s || !values_.add(value)) {
    if (s) s->dropReference();
    value->dropReference();
    return nullptr;
  }
  if (!names_.add(s)) {
    // The value was appended just above, so it is the last entry. Removing it brings both arrays
    // back to equal length before the references are dropped.
    values_.removeAt(values_.count() - 1);
    s->dropReference();
    value->dropReference();
    return nullptr;
  }
  return value;
}

// Makes a plain UValue, the kind that is loaded and stored as an integer.
UValue* UValueContainer::addBoolValue(CmObject* target, int32 tag, const char* name) {
  return addValue(new (std::nothrow) UValue, target, tag, name);
}

UValue* UValueContainer::addCommandValue(const char* category, const char* commandName,
                                         const char* name) {
  // A null command simply becomes a null target, and addValue then takes its branch that sets the
  // tag alone.
  return addBoolValue(GCommandManager::get().findCommand(category, commandName), 0, name);
}

UValue* UValueContainer::addStringValue(CmObject* target, int32 tag, const char* name) {
  return addValue(new (std::nothrow) UStringValue(nullptr), target, tag, name);
}
UValue* UValueContainer::addStringListValue(CmObject* target, int32 tag, const char* name) {
  return addValue(new (std::nothrow) UStringListValue(nullptr), target, tag, name);
}
// The proxy starts without a target. The command and tag given here last until setTarget attaches
// a value, whose command and tag then replace them.
UValue* UValueContainer::addValueProxy(CmObject* target, int32 tag, const char* name) {
  return addValue(new (std::nothrow) UValueProxy(nullptr), target, tag, name);
}
// Unlike a plain proxy, the alias keeps the command and tag given here when a target is attached
// later.
UValue* UValueContainer::addAliasValue(CmObject* target, int32 tag, const char* name) {
  return addValue(new (std::nothrow) UAliasValue(nullptr), target, tag, name);
}
UValue* UValueContainer::addIntValue(int32 minimum, int32 maximum, CmObject* target, int32 tag,
                                     const char* name) {
  return addValue(new (std::nothrow) UIntValue(minimum, maximum), target, tag, name);
}
UValue* UValueContainer::addIntDefValue(int32 minimum, int32 maximum, int32 defaultValue,
                                        CmObject* target, int32 tag, const char* name) {
  return addValue(new (std::nothrow) UIntDefValue(minimum, maximum, defaultValue), target, tag,
                  name);
}
UValue* UValueContainer::addFloatValue(float minimum, float maximum, CmObject* target, int32 tag,
                                       const char* name) {
  return addValue(new (std::nothrow) UFloatValue(minimum, maximum), target, tag, name);
}
UValue* UValueContainer::addFloatDefValue(float minimum, float maximum, float defaultValue,
                                          CmObject* target, int32 tag, const char* name) {
  return addValue(new (std::nothrow) UFloatDefValue(minimum, maximum, defaultValue), target, tag,
                  name);
}

// An index outside 0 to count - 1 gives null, so the result of a failed indexOfValue can be passed
// straight in.
UValue* UValueContainer::valueAt(int32 index) const {
  return index >= 0 && index < values_.count() ? values_.at(index) : nullptr;
}

// Compares pointers, not contents: two values with equal numbers are still different entries.
int32 UValueContainer::indexOfValue(const UValue* value) const {
  for (int32 i = 0; i < values_.count(); ++i)
    if (values_.at(i) == value) return i;
  return -1;
}

// The container can be filled again afterwards. Pointers obtained from it earlier remain usable
// only where someone else holds a reference.
void UValueContainer::removeAllValues() {
  for (int32 i = 0; i < names_.count(); ++i) names_.at(i)->dropReference();
  names_.removeAll();
  for (int32 i = 0; i < values_.count(); ++i) values_.at(i)->dropReference();
  values_.removeAll();
}

// Null for an unnamed value lets the load and store loops skip it with a single test.
const char* UValueContainer::getValueName(int32 index) const {
  if (index < 0 || index >= names_.count() || names_.at(index)->isEmpty()) return nullptr;
  return names_.at(index)->text();
}

const char* UValueContainer::findValueName(const UValue* value) const {
  int32 i = indexOfValue(value);
  if (i < 0) return nullptr;
  // The index found among the values is used on the names unchecked, which holds because both
  // arrays have the same length.
  return names_.at(i)->isEmpty() ? "" : names_.at(i)->text();
}

int32 UValueContainer::getIntValue(const char* name) {
  UValue* v = getValue(name);
  // A missing value and a held 0 read the same here; use getValue to tell them apart.
  return v ? v->getValue() : 0;
}
void UValueContainer::setIntValue(const char* name, int32 x) {
  if (UValue* v = getValue(name)) v->setValue(x);
}
// Goes through setValueNotifying, whereas setIntValue uses the plain setValue.
void UValueContainer::changeIntValue(const char* name, int32 x) {
  if (UValue* v = getValue(name)) v->setValueNotifying(x);
}
// There is no conversion between kinds: an integer value of 5 found under the name still reads as
// 0 here.
float UValueContainer::getFloatValue(const char* name) {
  UFloatValue* f = asFloat(getValue(name));
  return f ? f->getFloat() : 0.f;
}
void UValueContainer::setFloatValue(const char* name, float x) {
  if (UFloatValue* f = asFloat(getValue(name))) f->setFloat(x);
}
void UValueContainer::setStringValue(const char* name, const char* text) {
  if (UStringValue* s = asString(getValue(name))) s->setText(text);
}
void UValueContainer::setValueEnabled(const char* name, bool on) {
  if (UValue* v = getValue(name)) v->setEnabled(on);
}
// On false the caller's text is left as it was.
bool UValueContainer::getValueText(const char* name, FString& text) {
  UValue* v = getValue(name);
  if (!v) return false;
  v->toString(text);
  return true;
}
void UValueContainer::setValueText(const char* name, const char* text) {
  if (UValue* v = getValue(name)) v->setTextNotifying(text);
}
void UValueContainer::toggleValue(const char* name) {
  // 0 becomes 1 and any other number becomes 0, so a value of 5 goes to 0 first and to 1 on the
  // next call.
  if (UValue* v = getValue(name)) v->setValueNotifying(v->getValue() == 0 ? 1 : 0);
}

// Tags need not be unique. Several values made by addCommandValue are each added with tag 0, and a
// search for 0 stops at the first entry that has it.
UValue* UValueContainer::findEntry(int32 tag) const {
  for (int32 i = 0; i < values_.count(); ++i)
    if (values_.at(i)->getTag() == tag) return values_.at(i);
  return nullptr;
}
// Only the first value with the tag is examined, so a proxy that comes after another value with
// the same tag is not found.
UValue* UValueContainer::findProxy(int32 tag) const {
  UValue* v = findEntry(tag);
  return v && v->isTypeOf("UValueProxy") ? v : nullptr;
}
int32 UValueContainer::getValueOf(int32 tag) const {
  UValue* v = findEntry(tag);
  return v ? v->getValue() : 0;
}
void UValueContainer::setValueOf(int32 tag, int32 x) {
  if (UValue* v = findEntry(tag)) v->setValue(x);
}
void UValueContainer::changeValueOf(int32 tag, int32 x) {
  if (UValue* v = findEntry(tag)) v->setValueNotifying(x);
}
float UValueContainer::getNormalizedOf(int32 tag) const {
  UValue* v = findEntry(tag);
  return v ? v->getNormalized() : 0.f;
}
void UValueContainer::setNormalizedOf(int32 tag, float x) {
  if (UValue* v = findEntry(tag)) v->setNormalized(x);
}
// The answer for no match is -1, not the 0 of getFloatValue, and a held -1 cannot be told from it.
float UValueContainer::getFloatOf(int32 tag) const {
  UFloatValue* f = asFloat(findEntry(tag));
  return f ? f->getFloat() : -1.f;
}
void UValueContainer::setFloatOf(int32 tag, float x) {
  if (UFloatValue* f = asFloat(findEntry(tag))) f->setFloat(x);
}
void UValueContainer::setStringOf(int32 tag, const char* text) {
  if (UStringValue* s = asString(findEntry(tag))) s->setText(text);
}
void UValueContainer::setEnabledOf(int32 tag, bool on) {
  if (UValue* v = findEntry(tag)) v->setEnabled(on);
}
bool UValueContainer::getTextOf(int32 tag, FString& text) const {
  UValue* v = findEntry(tag);
  if (!v) return false;
  v->toString(text);
  return true;
}
void UValueContainer::setTextOf(int32 tag, const char* text) {
  if (UValue* v = findEntry(tag)) v->setTextNotifying(text);
}
void UValueContainer::toggleOf(int32 tag) {
  if (UValue* v = findEntry(tag)) v->setValueNotifying(v->getValue() == 0 ? 1 : 0);
}

// Works by index, so unnamed values are switched too.
void UValueContainer::enableAll(bool on) {
  for (int32 i = 0; i < values_.count(); ++i) values_.at(i)->setEnabled(on);
}

namespace {
// Reads one value of its kind from the group's entry of the key; true when it was there.
bool loadValueFromDefaults(UValue* v, FDefaults& defaults, const char* k) {
  // The value is null when loadValue or storeValue found nothing under the name; that ends here as
  // false.
  if (!v || !k || !*k) return false;
  if (UStringValue* s = asString(v)) {
    const char* text = defaults.getString(k);
    if (!text) return false;
    s->changeText(text);
    return true;
  }
  if (UFloatValue* f = asFloat(v)) {
    // The entry is read as a double and narrowed to the float the value holds.
    double x = 0;
    if (!defaults.getFloat(k, x)) return false;
    f->changeFloat(static_cast<float>(x));
    return true;
  }
  // The integer case comes last because it takes whatever is neither string nor float. If the
  // entry is missing, the value keeps its number.
  int32 i = 0;
  if (!defaults.getInt(k, i)) return false;
  v->setValueNotifying(i);
  return true;
}

bool storeValueInDefaults(UValue* v, FDefaults& defaults, const char* k) {
  if (!v || !k || !*k) return false;
  if (UStringValue* s = asString(v)) return defaults.setString(k, s->getString().text());
  if (UFloatValue* f = asFloat(v)) return defaults.setFloat(k, f->getFloat());
  return defaults.setInt(k, v->getValue());
}
} // namespace

bool UValueContainer::loadValue(const char* name, FDefaults& defaults, const char* key) {
  // Only a null key falls back to the name. An empty key is passed on as it is and refused, so the
  // answer is false.
  return loadValueFromDefaults(getValue(name), defaults, key ? key : name);
}

// Each value under its own name: of two values with one name, both are read.
bool UValueContainer::loadAllValues(FDefaults& defaults) {
  for (int32 i = 0; i < values_.count(); ++i) {
    const char* name = getValueName(i);
    if (!name) continue;
    // Values handled before the missing entry keep what they loaded. With entries for the first
    // and third of three named values, the first is loaded, the second ends the loop and the third
    // is not reached.
    if (!loadValueFromDefaults(values_.at(i), defaults, name)) return false;
  }
  return true;
}

bool UValueContainer::storeValue(const char* name, FDefaults& defaults, const char* key) {
  return storeValueInDefaults(getValue(name), defaults, key ? key : name);
}

bool UValueContainer::storeAllValues(FDefaults& defaults) {
  // Values of one name write to the same key in list order, the later one last.
  for (int32 i = 0; i < values_.count(); ++i)
    if (const char* name = getValueName(i)) storeValueInDefaults(values_.at(i), defaults, name);
  return true;
}

bool UValueContainer::loadAllAttributes(FAttributes& a) {
  for (int32 i = 0; i < values_.count(); ++i) {
    const char* name = getValueName(i);
    if (!name) continue;
    UValue* v = values_.at(i);
    if (UStringValue* s = asString(v)) {
      FString text;
      if (a.getString(name, text)) s->changeText(text.text());
    } else if (UFloatValue* f = asFloat(v)) {
      double x = 0;
      if (a.getDouble(name, x)) f->changeFloat(static_cast<float>(x));
    } else {
      int64 x = 0;
      // The cast to double is exact for each number in the 32-bit range, so such an entry is not
      // altered on its way to the truncation.
      if (a.getInt64(name, x)) v->setValueNotifying(TruncateToInt32(static_cast<double>(x)));
    }
  }
  return true;
}

bool UValueContainer::storeAllAttributes(FAttributes& a) {
  for (int32 i = 0; i < values_.count(); ++i) {
    const char* name = getValueName(i);
    if (!name) continue;
    UValue* v = values_.at(i);
    if (UStringValue* s = asString(v))
      a.setFString(name, s->getString());
    else if (UFloatValue* f = asFloat(v))
      a.setDouble(name, f->getFloat());
    else
      a.setInt(name, v->getValue());
  }
  return true;
}
