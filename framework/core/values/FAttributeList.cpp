/*
 * Stores attribute values under text names in one array, made when first needed and searched from
 * the front. Setters go through lookup, which finds or appends the entry, and then hand the value
 * to that entry, whose cell keeps the type and the references; getters go through find. Lists
 * joined by shareArray see each other's stores and removals, while copying and assigning build a
 * separate array of clones.
 */
#include "FAttributeList.h"
#include "CmArray.h"
#include "CmString.h"
#include "FStringIDAttribute.h"
#include <cstring>
#include <new>

namespace {
CmArray* newEntryArray() {
  CmArray* array = new (std::nothrow) CmArray(0, 10);
  if (array) array->setOwnership(CmContainer::kOwning);
  return array;
}

// A null name counts as the empty name, so strcmp is not handed the caller's null.
bool sameName(const FStringIDAttribute* entry, const char* name) {
  return std::strcmp(entry->getNameText(), name ? name : "") == 0;
}
} // namespace

FAttributeList::FAttributeList(const FAttributeList& other) {
  if (!other.array_) return;
  const int32 n = other.array_->count();
  for (int32 i = 0; i < n; ++i) {
    auto* entry = static_cast<FStringIDAttribute*>(other.array_->at(i));
    if (!entry || (entry->getFlags() & FAttributeValue::kMarkerB)) continue;
    CmObject* copy = entry->clone();
    if (!copy) continue;
    // The array is made only once there is a clone to store, so a source whose entries are all
    // skipped leaves array_ null. A clone the array refuses is given back here.
    CmArray* array = getArray();
    if (!array || !array->add(copy)) copy->dropReference();
  }
}

FAttributeList& FAttributeList::operator=(const FAttributeList& other) {
  if (this != &other) {
    // The clones are made before the old array goes. The new array is then taken away from the
    // temporary, whose destructor would otherwise drop the reference this list now holds. Lists
    // that shared an array are separate afterwards.
    FAttributeList copy(other);
    releaseArray();
    array_ = copy.array_;
    copy.array_ = nullptr;
  }
  return *this;
}

FAttributeList::~FAttributeList() { releaseArray(); }

CmArray* FAttributeList::getArray() {
  if (!array_) array_ = newEntryArray();
  return array_;
}

void FAttributeList::shareArray(FAttributeList& other) {
  CmArray* array = other.getArray();
  if (array == array_) return;
  // This list needs a reference of its own, since both lists drop one when they end. If the
  // other's array could not be made, this list still gives up its old one and ends empty.
  if (array) array->addReference();
  releaseArray();
  array_ = array;
}

void FAttributeList::releaseArray() {
  if (array_) array_->dropReference();
  array_ = nullptr;
}

int32 FAttributeList::count() const { return array_ ? array_->count() : 0; }

FStringIDAttribute* FAttributeList::at(int32 index) const {
  return array_ ? static_cast<FStringIDAttribute*>(array_->at(index)) : nullptr;
}

int32 FAttributeList::indexOf(const char* name) const {
  if (!array_) return -1;
  const int32 n = array_->count();
  for (int32 i = 0; i < n; ++i) {
    auto* entry = static_cast<FStringIDAttribute*>(array_->at(i));
    if (entry && sameName(entry, name)) return i;
  }
  return -1;
}

FStringIDAttribute* FAttributeList::find(const char* name) const { return at(indexOf(name)); }

// The markers matter only for a new entry; a name already stored keeps the ones it has.
FStringIDAttribute* FAttributeList::lookup(const char* name, int32 markers) {
  FStringIDAttribute* entry = find(name);
  if (entry) return entry;
  CmArray* array = getArray();
  if (!array) return nullptr;
  entry = new (std::nothrow) FStringIDAttribute(name, markers);
  if (!entry) return nullptr;
  if (!array->add(entry)) {
    entry->dropReference();
    return nullptr;
  }
  return entry;
}

bool FAttributeList::setInt(const char* name, int64 value, int32 markers) {
  FStringIDAttribute* entry = lookup(name, markers);
  if (!entry) return false;
  entry->setInt(value);
  return true;
}

bool FAttributeList::setFloat(const char* name, double value, int32 markers) {
  FStringIDAttribute* entry = lookup(name, markers);
  if (!entry) return false;
  entry->setFloat(value);
  return true;
}

bool FAttributeList::setString(const char* name, const char* text, int32 borrow, int32 markers) {
  FStringIDAttribute* entry = lookup(name, markers);
  if (!entry) return false;
  // The text may lie in the entry's own string: measure it before it is replaced.
  const size_t length = text ? std::strlen(text) : 0;
  entry->setString(text, (borrow & 1) != 0);
  if (borrow & 1) return true;
  // A copy that could not be made (empty, or the old text kept) is no stored text.
  const CmString* stored = entry->getStringObject();
  // With "abc" to store and an old "xy" left in place, 2 is not 3 and the answer is false.
  return stored && static_cast<size_t>(stored->length()) == length;
}

bool FAttributeList::setObject(const char* name, CmObject* object, int32 ownership, int32 markers) {
  if (!object) {
    remove(name);
    return true;
  }
  const uint16 bits = ownership == kOwned    ? FAttributeValue::kOwned
                      : ownership == kShared ? FAttributeValue::kShared
                                             : 0;
  FStringIDAttribute* entry = lookup(name, markers);
  if (!entry) {
    // The caller has handed its reference over whatever the outcome, so it is dropped on failure
    // too.
    if (bits == FAttributeValue::kOwned) object->dropReference();
    return false;
  }
  if (entry->getObject() == object && (entry->getFlags() & FAttributeValue::kObject)) {
    // The cell ignores the object it already holds; a reference handed over for it must
    // not be lost. When the cell counts no reference, the handed one becomes the cell's.
    if (bits == FAttributeValue::kOwned) {
      if (entry->getFlags() & (FAttributeValue::kShared | FAttributeValue::kOwned)) {
        object->dropReference();
      } else {
        // Detaching zeroes the pointer; with it still in place the cell would see the same object
        // and ignore the new ownership.
        entry->detachObject();
        entry->setObject(object, FAttributeValue::kOwned);
      }
    }
    return true;
  }
  entry->setObject(object, bits);
  return true;
}

bool FAttributeList::setUnknown(const char* name, FUnknown* unknown, int32 ownership,
                                int32 markers) {
  if (!unknown) {
    remove(name);
    return true;
  }
  FStringIDAttribute* entry = lookup(name, markers);
  if (!entry) return false;
  entry->setUnknown(unknown, ownership == kShared ? FAttributeValue::kShared : 0);
  return true;
}

CmObject* FAttributeList::getObject(const char* name, const char* className) const {
  FStringIDAttribute* entry = find(name);
  if (!entry) return nullptr;
  CmObject* object = nullptr;
  if (entry->getFlags() & FAttributeValue::kObject)
    object = entry->getObject();
  else if (entry->getFlags() & FAttributeValue::kUnknown)
    object = CmObjectFromUnknown(entry->getUnknown(), "CmObject");
  if (!object) return nullptr;
  if (className && !object->isTypeOf(className)) return nullptr;
  return object;
}

// A stored entry answers true even when its value does not convert: a double 2.5 reads as 0, since
// the cell converts texts but not doubles. For a missing name, value is left untouched.
bool FAttributeList::getInt(const char* name, int64& value) const {
  FStringIDAttribute* entry = find(name);
  if (!entry) return false;
  value = entry->getInt();
  return true;
}

bool FAttributeList::getFloat(const char* name, double& value) const {
  FStringIDAttribute* entry = find(name);
  if (!entry) return false;
  value = entry->getFloat();
  return true;
}

// The answer 0.0 stands for a missing name as well as a stored zero; getFloat tells them apart.
double FAttributeList::getFloatValue(const char* name) const {
  FStringIDAttribute* entry = find(name);
  return entry ? entry->getFloat() : 0.0;
}

bool FAttributeList::remove(const char* name) {
  int32 index = indexOf(name);
  if (index < 0) return false;
  // An index of 0 or more proves that array_ is not null, as indexOf answers -1 without an array.
  return array_->removeAt(index);
}
