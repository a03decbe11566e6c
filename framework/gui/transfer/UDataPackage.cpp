/*
 * Holds objects in a sharing array and hands them out by index and class. Plain access returns the
 * stored item, while the converting calls fall back on the process-wide converter when the item is
 * of another class.
 */
#include "UDataPackage.h"
#include "FClass.h"
#include "UConverter.h"
#include <new>

namespace {
CmObject* newDataPackage() { return new (std::nothrow) UDataPackage; }
} // namespace

CM_DEFINE_CLASS(UDataPackage, CmObject, newDataPackage, 0)

UDataPackage::UDataPackage() : items_(0, 10) { items_.setOwnership(CmContainer::kSharing); }

// The copy refers to the same items, not to clones of them.
UDataPackage::UDataPackage(const UDataPackage& other) : CmObject(other), items_(0, 10) {
  items_.setOwnership(CmContainer::kSharing);
  for (int32 i = 0; i < other.items_.count(); ++i) items_.add(other.items_.at(i));
}

CmObject* UDataPackage::clone() const { return new (std::nothrow) UDataPackage(*this); }

void UDataPackage::removeAll() { items_.removeAll(); }

bool UDataPackage::add(CmObject* object) { return object && items_.add(object); }

int32 UDataPackage::count() const { return items_.count(); }

CmObject* UDataPackage::getItem(int32 index, const char* className) const {
  if (index < 0 || index >= items_.count()) return nullptr;
  CmObject* item = items_.at(index);
  if (item && className && !item->isTypeOf(className)) return nullptr;
  return item;
}

CmObject* UDataPackage::getConverted(int32 index, const char* className) const {
  CmObject* item = getItem(index, nullptr);
  if (!item) return nullptr;
  // The added reference puts this case on a par with a newly converted object: the caller releases
  // the result either way.
  if (!className || item->isTypeOf(className)) {
    item->addReference();
    return item;
  }
  return TheConverter().convert(item, className);
}

bool UDataPackage::canGetItem(int32 index, const char* className) const {
  CmObject* item = getItem(index, nullptr);
  if (!item) return false;
  if (!className || item->isTypeOf(className)) return true;
  return TheConverter().canConvert(item, className);
}

void UDataPackage::resolvePaths() {
  for (int32 i = 0; i < items_.count(); ++i) {
    CmObject* item = items_.at(i);
    if (!item || !item->isTypeOf("FPath")) continue;
    // "CmObject" is the root class, so the target class hardly narrows the choice: the first
    // conversion that succeeds for a path wins.
    CmObject* resolved = TheConverter().convert(item, "CmObject");
    if (!resolved) continue;
    // A path that converts to itself stays as it is.
    if (resolved->isTypeOf("FPath") && resolved->isEqual(item)) {
      resolved->dropReference();
      continue;
    }
    items_.replaceAt(i, resolved);
    // The array holds its own reference by now, so the converter's is given up.
    resolved->dropReference();
  }
}
