/*
 * Runs the start-up hooks in passes until all have run or one fails. A hook made by its own
 * constructor enters a shared list by the rank of its name; runAll works on a copy of that list
 * and puts off hooks whose prerequisite is not done yet. listed_ tells the destructor whether the
 * hook must still be taken off the list, so it is cleared before the list is destroyed.
 */
#include "FInitializer.h"
#include "FClass.h"
#include "FHookList.h"
#include "FHookOrder.h"
#include <cstring>

using InitList = FHookList<FInitializer>;

namespace {
bool gInitialized = false;

CmObject* newInitializer() { return new (std::nothrow) FInitializer; }

// Null matches nothing, not even another null, whereas compareNames treats null as an empty name.
bool sameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

int32 compareNames(const char* a, const char* b) {
  int r = std::strcmp(a ? a : "", b ? b : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
} // namespace

CM_DEFINE_CLASS(FInitializer, CmObject, newInitializer, 0)

FInitializer::FInitializer() { addToList(); }

FInitializer::FInitializer(Function function, const char* name, const char* prerequisite)
    : function_(function), name_(name), prerequisite_(prerequisite) {
  addToList();
}

// listed_ stays false in a copy, so a clone is neither run by runAll nor removed from the list by
// its destructor.
FInitializer::FInitializer(const FInitializer& other)
    : CmObject(other),
      function_(other.function_),
      name_(other.name_),
      prerequisite_(other.prerequisite_) {}

FInitializer::~FInitializer() {
  if (listed_) InitList::remove(this);
}

// In the program's order of the names (registration order within one name).
void FInitializer::addToList() {
  listed_ = InitList::insertRanked(
      this, [](const FInitializer* hook) { return FHookOrder::initializerRank(hook->name_); });
}

CmObject* FInitializer::clone() const { return new (std::nothrow) FInitializer(*this); }

int32 FInitializer::compare(const CmObject* other) const {
  // Hooks of this kind are compared with each other only.
  const FInitializer* o = static_cast<const FInitializer*>(other);
  if (!o) return CmObject::compare(other);
  if (sameName(o->prerequisite_, name_)) return 0;
  if (o->prerequisite_) return compareNames(o->prerequisite_, name_);
  if (prerequisite_) return compareNames(prerequisite_, o->name_);
  // The other hook's name comes first: "A" compared with "B", both without a prerequisite, gives
  // 1.
  return compareNames(o->name_, name_);
}

bool FInitializer::isInitialized() { return gInitialized; }

bool FInitializer::runAll() {
  // Set before any hook runs and kept when one fails, so the terminators still run after a
  // start-up that broke off.
  gInitialized = true;
  std::vector<FInitializer*>* global = InitList::list();
  if (!global) return true;
  for (FInitializer* hook : *global) hook->listed_ = false;

  std::vector<FInitializer*> pending(*global);
  std::vector<FInitializer*> deferred;
  std::vector<FInitializer*> done;
  bool force = false;
  bool result = true;
  while (result) {
    deferred.clear();
    for (FInitializer* hook : pending) {
      // For the list B (needs A), A, C (needs X), the first pass runs A, the second runs B, the
      // third puts off C alone and so sets force, and the fourth runs C.
      if (hook->prerequisite_ && !force) {
        bool found = false;
        for (FInitializer* d : done) found = found || sameName(d->name_, hook->prerequisite_);
        if (!found) {
          deferred.push_back(hook);
          continue;
        }
      }
      if (hook->function_ && !hook->function_()) {
        result = false;
        break;
      }
      // A hook without a function also counts as done, so other hooks can name it as their
      // prerequisite.
      done.push_back(hook);
    }
    if (!result || deferred.empty()) break;
    if (deferred.size() == pending.size()) force = true; // no progress: run the rest in order
    pending.swap(deferred);
  }
  InitList::destroy();
  return result;
}

void FInitializer::releaseAll() {
  if (std::vector<FInitializer*>* l = InitList::list())
    for (FInitializer* hook : *l) hook->listed_ = false;
  InitList::destroy();
}

int32 FInitializer::countPending() { return InitList::count(); }

const FInitializer* FInitializer::pendingAt(int32 index) { return InitList::at(index); }
