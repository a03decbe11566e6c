/*
 * Keeps start-up hooks in a sorted list and runs them front to back, stopping at the first that
 * fails. The constructor inserts the hook, and runAll or releaseAll destroys the list. listed_
 * records whether the destructor still has to take the hook off it.
 */
#include "FPreInitializer.h"
#include "FHookList.h"
#include "FHookOrder.h"
#include <utility>

using PreList = FHookList<FPreInitializer>;

FPreInitializer::FPreInitializer(FHookFunction function, const char* name, int32 order)
    : function_(function), name_(name), order_(order) {
  // Sorted by order number, then by the program's order of the names, after the hooks that
  // compare equal.
  listed_ = PreList::insertRanked(this, [](const FPreInitializer* hook) {
    // Pairs compare the order number first and the name's rank second: (5, 2) comes after (5, 1)
    // but before (6, 0).
    return std::make_pair(hook->order_, FHookOrder::preInitializerRank(hook->name_));
  });
}

// The copy keeps listed_ false: it is not on the list and will not be run.
FPreInitializer::FPreInitializer(const FPreInitializer& other)
    : CmObject(other), function_(other.function_), name_(other.name_), order_(other.order_) {}

FPreInitializer::~FPreInitializer() {
  if (listed_) PreList::remove(this);
}

CmObject* FPreInitializer::clone() const { return new (std::nothrow) FPreInitializer(*this); }

int32 FPreInitializer::compare(const CmObject* other) const {
  // Hooks of this kind are compared with each other only.
  const FPreInitializer* o = static_cast<const FPreInitializer*>(other);
  if (!o) return CmObject::compare(other);
  if (order_ == o->order_) return 0;
  return order_ > o->order_ ? 1 : -1;
}

bool FPreInitializer::runAll() {
  std::vector<FPreInitializer*>* l = PreList::list();
  if (!l) return true;
  bool result = true;
  for (FPreInitializer* hook : *l) {
    // Cleared for all hooks before any runs, because the list is destroyed even when a failure
    // leaves some unrun, and their destructors must not call remove then.
    hook->listed_ = false;
  }
  for (FPreInitializer* hook : *l) {
    result = hook->function_ ? hook->function_() : true;
    if (!result) break;
  }
  PreList::destroy();
  return result;
}

void FPreInitializer::releaseAll() {
  if (std::vector<FPreInitializer*>* l = PreList::list())
    for (FPreInitializer* hook : *l) hook->listed_ = false;
  PreList::destroy();
}

int32 FPreInitializer::countPending() { return PreList::count(); }

const FPreInitializer* FPreInitializer::pendingAt(int32 index) { return PreList::at(index); }
