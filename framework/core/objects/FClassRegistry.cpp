/*
 * Keeps class records in a vector sorted by name, finds them by binary search and creates objects
 * through their factories. Records add themselves while static objects are being built, so the
 * global registry appears on demand. Iterators hold a position in that vector and read it afresh
 * at each step.
 */
#include "FClassRegistry.h"
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// Constant-initialised, so it is already null when the first static record registers, whichever
// source file that record is in.
FClassRegistry* gClassRegistry = nullptr;

CmObject* newClassRegistry() { return new (std::nothrow) FClassRegistry; }
} // namespace

// Registered without its container parent until the container classes join; its parent is
// the root class for now.
CM_DEFINE_CLASS(FClassRegistry, CmObject, newClassRegistry, 0)

FClassRegistry* FClassRegistry::instance(bool create) {
  if (!gClassRegistry && create) gClassRegistry = new (std::nothrow) FClassRegistry;
  return gClassRegistry;
}

FClassRegistry::FClassRegistry() {
  // The first registry built claims the global pointer; later ones stay private.
  if (!gClassRegistry) {
    gClassRegistry = this;
    global_ = true;
  }
}

// Copies the list but not global_, so a clone can be deleted without clearing the global pointer.
FClassRegistry::FClassRegistry(const FClassRegistry& other)
    : CmObject(other), records_(other.records_) {}

FClassRegistry::~FClassRegistry() {
  if (global_ && gClassRegistry == this) gClassRegistry = nullptr;
}

CmObject* FClassRegistry::clone() const { return new (std::nothrow) FClassRegistry(*this); }

// Returns the first position whose name is not less than the given one, or count() if there is
// none. With A, C, E and the name D: C is less, so lo becomes 2; E is not, so hi becomes 2 and the
// answer is 2.
int32 FClassRegistry::lowerBound(const char* name) const {
  int32 lo = 0, hi = count();
  while (lo < hi) {
    int32 mid = (lo + hi) / 2;
    if (std::strcmp(records_[size_t(mid)]->getName(), name) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

bool FClassRegistry::add(FClass* record) {
  if (!record || !record->getName()) return false;
  int32 at = lowerBound(record->getName());
  if (at < count() && std::strcmp(records_[size_t(at)]->getName(), record->getName()) == 0)
    return false;
  try {
    // Inserting at the lower bound keeps the order that the binary search relies on. It also moves
    // later records up by one, so an iterator standing there then points at a different record.
    records_.insert(records_.begin() + at, record);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

FClass* FClassRegistry::find(const char* className) const {
  if (!className) return nullptr;
  int32 at = lowerBound(className);
  if (at < count() && std::strcmp(records_[size_t(at)]->getName(), className) == 0)
    return records_[size_t(at)];
  return nullptr;
}

CmObject* FClassRegistry::createObject(const char* className) const {
  FClass* record = find(className);
  return record ? record->createInstance() : nullptr;
}

FClassIterator* FClassRegistry::newIterator(const char* filterClassName) const {
  return new (std::nothrow) FClassIterator(*this, filterClassName);
}

FClass* FClassRegistry::at(int32 index) const {
  return index >= 0 && index < count() ? records_[size_t(index)] : nullptr;
}

// Copies the filter text, so the caller's string may end early. The registry is held by reference
// and must outlive the iterator.
FClassIterator::FClassIterator(const FClassRegistry& registry, const char* filterClassName)
    : registry_(registry) {
  if (filterClassName) {
    size_t n = std::strlen(filterClassName) + 1;
    filter_ = static_cast<char*>(std::malloc(n));
    if (filter_) std::memcpy(filter_, filterClassName, n);
  }
}

FClassIterator::~FClassIterator() { std::free(filter_); }

bool FClassIterator::passes(int32 index) const {
  FClass* record = registry_.at(index);
  // isTypeOf climbs the parents, so a base class name also lets its derived classes through.
  return record && record->isTypeOf(filter_);
}

FClass* FClassIterator::first() {
  index_ = 0;
  while (index_ < registry_.count() && !passes(index_)) ++index_;
  return current();
}

FClass* FClassIterator::last() {
  index_ = registry_.count() - 1;
  while (index_ >= 0 && !passes(index_)) --index_;
  return current();
}

FClass* FClassIterator::next() {
  // A new iterator stands at -1, so next() without first() yields the first match.
  do {
    ++index_;
  } while (index_ < registry_.count() && !passes(index_));
  // Repeated calls at the end stay at count(), so one previous() reaches the last match again.
  if (index_ > registry_.count()) index_ = registry_.count();
  return current();
}

FClass* FClassIterator::previous() {
  do {
    --index_;
  } while (index_ >= 0 && !passes(index_));
  // The mirror case: the position rests at -1, from where next() finds the first match.
  if (index_ < -1) index_ = -1;
  return current();
}

FClass* FClassIterator::current() const { return registry_.at(index_); }
