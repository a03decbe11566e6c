/*
 * Keeps values under numeric ids in an ordered array made at the first store. Setters go through
 * lookup, which finds the id or adds an entry for it, and then pass the value on to the entry's
 * cell. Only a newly made entry takes the persistence bits; an existing one keeps its own.
 */
#include "FIntAttributeList.h"
#include "CmOrderedArray.h"
#include "FIntIDAttribute.h"
#include <new>

FIntAttributeList::~FIntAttributeList() {
  if (array_) array_->release();
}

CmOrderedArray* FIntAttributeList::getArray() {
  if (!array_) {
    array_ = new (std::nothrow) CmOrderedArray(0, 10);
    if (array_) array_->setOwnership(CmContainer::kOwning);
  }
  return array_;
}

int32 FIntAttributeList::count() const { return array_ ? array_->count() : 0; }

FIntIDAttribute* FIntAttributeList::at(int32 index) const {
  return array_ ? static_cast<FIntIDAttribute*>(array_->at(index)) : nullptr;
}

int32 FIntAttributeList::indexOf(uint32 id) const {
  if (!array_) return -1;
  // The array searches by comparing entries, so the id is wrapped in a temporary one that lives
  // for this call only.
  FIntIDAttribute key(id);
  return array_->findIndex(&key);
}

FIntIDAttribute* FIntAttributeList::find(uint32 id) const {
  int32 index = indexOf(id);
  return index < 0 ? nullptr : at(index);
}

FIntIDAttribute* FIntAttributeList::lookup(uint32 id, int32 persistence) {
  FIntIDAttribute* found = find(id);
  if (found) return found;
  CmOrderedArray* array = getArray();
  if (!array) return nullptr;
  FIntIDAttribute* made = new (std::nothrow) FIntIDAttribute(id, persistence);
  if (!made) return nullptr;
  if (!array->add(made)) {
    // The array did not take the entry, so the reference from its creation is given back here.
    made->release();
    return nullptr;
  }
  return made;
}

bool FIntAttributeList::setInt(uint32 id, int64 value, int32 persistence) {
  FIntIDAttribute* a = lookup(id, persistence);
  if (!a) return false;
  a->setInt(value);
  return true;
}

bool FIntAttributeList::setFloat(uint32 id, double value, int32 persistence) {
  FIntIDAttribute* a = lookup(id, persistence);
  if (!a) return false;
  a->setFloat(value);
  return true;
}

bool FIntAttributeList::setString(uint32 id, const char* text, bool borrow, int32 persistence) {
  FIntIDAttribute* a = lookup(id, persistence);
  if (!a) return false;
  a->setString(text, borrow);
  return true;
}

bool FIntAttributeList::setPointer(uint32 id, void* pointer, int32 persistence) {
  FIntIDAttribute* a = lookup(id, persistence);
  if (!a) return false;
  a->setPointer(pointer);
  return true;
}

bool FIntAttributeList::setObject(uint32 id, CmObject* object, int32 mode, int32 persistence) {
  if (!object) {
    // The answer is true whether or not the id was stored.
    remove(id);
    return true;
  }
  FIntIDAttribute* a = lookup(id, persistence);
  if (!a) {
    // The reference handed over must not be lost with the entry that could not be made.
    if (mode == kTakeOver) object->release();
    return false;
  }
  uint16 kind = mode == kTakeOver       ? FAttributeValue::kOwned
                : mode == kAddReference ? FAttributeValue::kShared
                                        : 0;
  if (a->getObject() == object) {
    const bool counted =
        (a->getFlags() & (FAttributeValue::kOwned | FAttributeValue::kShared)) != 0;
    // Already held with a reference of its own: a handed-over one is one too many.
    if (counted && mode == kTakeOver) object->release();
    // A counted entry needs no second reference for kAddReference, and a plain request does not
    // take away the one it has.
    if (counted || mode == kPlain) return true;
    // Clearing zeroes the pointer; otherwise setObject would see the object it already holds and
    // ignore the new ownership.
    a->clear(); // a plain pointer: nothing to give back
  }
  a->setObject(object, kind);
  return true;
}

bool FIntAttributeList::remove(uint32 id) {
  int32 index = indexOf(id);
  if (index < 0) return false;
  return array_->removeAt(index);
}

void FIntAttributeList::assign(const FIntAttributeList& other) {
  // Assigning a list to itself would empty the source before it is copied.
  if (&other == this) return;
  if (array_) array_->removeAll();
  if (!other.array_) {
    if (array_) array_->release();
    array_ = nullptr;
    return;
  }
  // An array emptied above is reused; if a missing one cannot be made, the list stays empty.
  CmOrderedArray* array = getArray();
  if (!array) return;
  for (int32 i = 0; i < other.count(); ++i) {
    FIntIDAttribute* source = other.at(i);
    if (!source || (source->getFlags() & FAttributeValue::kMarkerB)) continue;
    CmObject* copy = source->clone();
    // An entry whose clone fails or is refused is left out, and the rest are still copied.
    if (copy && !array->add(copy)) copy->release();
  }
}
