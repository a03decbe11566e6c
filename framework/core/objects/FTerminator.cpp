/*
 * Runs the shut-down hooks from a shared ranked list that each one enters when constructed with
 * its own function or by default. runAll asks FInitializer::isInitialized first, and destroys the
 * list whether or not the hooks were run.
 */
#include "FTerminator.h"
#include "FClass.h"
#include "FHookList.h"
#include "FHookOrder.h"
#include "FInitializer.h"

using TermList = FHookList<FTerminator>;

namespace {
CmObject* newTerminator() { return new (std::nothrow) FTerminator; }
} // namespace

CM_DEFINE_CLASS(FTerminator, CmObject, newTerminator, 0)

FTerminator::FTerminator() { addToList(); }

FTerminator::FTerminator(Function function, const char* name) : function_(function), name_(name) {
  addToList();
}

// A copy is not entered in the list, so listed_ stays false and only the original is run.
FTerminator::FTerminator(const FTerminator& other)
    : CmObject(other), function_(other.function_), name_(other.name_) {}

FTerminator::~FTerminator() {
  if (listed_) TermList::remove(this);
}

// In the program's order of the names (registration order within one name).
void FTerminator::addToList() {
  listed_ = TermList::insertRanked(
      this, [](const FTerminator* hook) { return FHookOrder::terminatorRank(hook->name_); });
}

CmObject* FTerminator::clone() const { return new (std::nothrow) FTerminator(*this); }

bool FTerminator::runAll() {
  std::vector<FTerminator*>* l = TermList::list();
  if (!l) return true;
  // From here the destructors no longer call remove, which must not happen once the list is
  // destroyed.
  for (FTerminator* hook : *l) hook->listed_ = false;
  bool result = true;
  // Without a call of FInitializer::runAll there is nothing to shut down: the hooks are dropped
  // unrun and the answer is false.
  if (!FInitializer::isInitialized()) {
    result = false;
  } else {
    for (FTerminator* hook : *l) result = hook->function_ ? hook->function_() : true;
  }
  TermList::destroy();
  return result;
}

void FTerminator::releaseAll() {
  if (std::vector<FTerminator*>* l = TermList::list())
    for (FTerminator* hook : *l) hook->listed_ = false;
  TermList::destroy();
}

int32 FTerminator::countPending() { return TermList::count(); }

const FTerminator* FTerminator::pendingAt(int32 index) { return TermList::at(index); }
