/*
 * Keeps two process-wide lists: factories found by class id and wrapper functions found by class
 * name. A static FHostClassInit only queues a function; runPending calls the queued functions
 * later, and those fill the entry list through registerHostClass. createObject and createWrapper
 * search from the front, so of two entries with the same key the earlier one is used. The lists
 * own their entries until releaseAll releases them.
 */
#include "FHostClassEntry.h"
#include "FClass.h"
#include "FHookOrder.h"
#include <algorithm>
#include <new>
#include <vector>

namespace {
// These pointers are null before any constructor runs, so a static FHostClassInit in any source
// file can queue its function whatever the order of static construction.
std::vector<FHostClassInit::Function>* gPending = nullptr;
std::vector<FHostClassEntry*>* gEntries = nullptr;
std::vector<FWrapperEntry*>* gWrappers = nullptr;

// Appends a new entry to its global list, made on first use; the entry is let go when it
// cannot be kept.
template <typename Entry>
bool keepHostEntry(std::vector<Entry*>*& list, Entry* entry) {
  if (!list) list = new (std::nothrow) std::vector<Entry*>;
  if (!list || !entry) {
    if (entry) entry->release();
    return false;
  }
  try {
    list->push_back(entry);
  } catch (const std::bad_alloc&) {
    entry->release();
    return false;
  }
  return true;
}
} // namespace

bool FHostClassEntry::isA(const char* className) const {
  return CmSameClassName(className, "FHostClassEntry");
}

bool FHostClassEntry::isTypeOf(const char* className) const {
  return CmSameClassName(className, "FHostClassEntry") || CmObject::isTypeOf(className);
}

CmObject* FHostClassEntry::clone() const { return new (std::nothrow) FHostClassEntry(*this); }

bool FHostClassEntry::isEqual(const CmObject* other) const {
  // Entries with the same id are equal even when their factories differ.
  if (other && other->isA("FHostClassEntry"))
    return static_cast<const FHostClassEntry*>(other)->classId_ == classId_;
  return other == this;
}

bool FWrapperEntry::isA(const char* className) const {
  return CmSameClassName(className, "FWrapperEntry");
}

bool FWrapperEntry::isTypeOf(const char* className) const {
  return CmSameClassName(className, "FWrapperEntry") || CmObject::isTypeOf(className);
}

CmObject* FWrapperEntry::clone() const { return new (std::nothrow) FWrapperEntry(*this); }

FHostClassInit::FHostClassInit(Function function) {
  if (!gPending) gPending = new (std::nothrow) std::vector<Function>;
  if (!gPending) return;
  // An exception leaving the constructor of a static object would end the program, so without
  // memory the function is left out of the queue instead.
  try {
    gPending->push_back(function);
  } catch (const std::bad_alloc&) {}
}

void FHostClassInit::runPending() {
  std::vector<Function>* pending = gPending;
  // The queue is detached before the loop, so a function that makes another FHostClassInit starts
  // a new queue and does not disturb the one being walked.
  gPending = nullptr;
  if (!pending) return;
  // Entries from before this run keep their places: with 2 present and 3 added, only indexes 2 to
  // 4 are sorted.
  const size_t before = gEntries ? gEntries->size() : 0;
  for (Function f : *pending)
    if (f) f();
  delete pending;
  // The entries of this run in the program's order of the host classes, whatever order the
  // program's parts were built in (registration order among the ids the order leaves out).
  if (gEntries && gEntries->size() > before)
    std::stable_sort(gEntries->begin() + static_cast<long>(before), gEntries->end(),
                     [](const FHostClassEntry* a, const FHostClassEntry* b) {
                       return FHookOrder::hostClassRank(a->getClassId()) <
                              FHookOrder::hostClassRank(b->getClassId());
                     });
}

bool FHostClasses::registerHostClass(const FUID& classId, FHostClassFactory factory) {
  return keepHostEntry(gEntries, new (std::nothrow) FHostClassEntry(classId, factory));
}

FUnknown* FHostClasses::createObject(const FUID& classId) {
  if (!gEntries) return nullptr;
  // The first match decides: when its factory is null the answer is null, and later entries with
  // the same id are not tried.
  for (FHostClassEntry* e : *gEntries)
    if (e->getClassId() == classId) return e->getFactory() ? e->getFactory()() : nullptr;
  return nullptr;
}

bool FHostClasses::registerWrapper(const char* className, FWrapperFunction wrap) {
  // createWrapper calls the stored function without testing it, so a null one must be refused
  // here.
  if (!className || !*className || !wrap) return false;
  FWrapperEntry* entry = nullptr;
  try {
    entry = new (std::nothrow) FWrapperEntry(className, wrap);
  } catch (const std::bad_alloc&) {
    entry = nullptr; // the copy of the name found no memory
  }
  return keepHostEntry(gWrappers, entry);
}

CmObject* FHostClasses::createWrapper(CmObject* object) {
  if (!object || !gWrappers) return nullptr;
  // A class record's parent chain is finite, but a bound keeps a corrupt chain from looping.
  int32 steps = 0;
  // The class chain is the outer loop, so nearness beats registration order: for an object of
  // class C below B below A, with wrappers registered for A and then B, B's wrapper is used.
  for (const FClass* record = object->getClass(); record && steps < 4096;
       record = record->getParent(), ++steps)
    for (FWrapperEntry* e : *gWrappers)
      if (record->isA(e->getWrappedClassName())) return e->getWrapper()(object);
  return nullptr;
}

int32 FHostClasses::wrapperCount() { return gWrappers ? static_cast<int32>(gWrappers->size()) : 0; }

void FHostClasses::releaseAll() {
  if (gWrappers) {
    for (FWrapperEntry* e : *gWrappers) e->release();
    delete gWrappers;
    // Null again, so that later searches find nothing and a later registration starts a new list.
    gWrappers = nullptr;
  }
  if (!gEntries) return;
  for (FHostClassEntry* e : *gEntries) e->release();
  delete gEntries;
  gEntries = nullptr;
}

int32 FHostClasses::count() { return gEntries ? static_cast<int32>(gEntries->size()) : 0; }

const FHostClassEntry* FHostClasses::at(int32 index) {
  return gEntries && index >= 0 && index < count() ? (*gEntries)[static_cast<size_t>(index)]
                                                   : nullptr;
}
