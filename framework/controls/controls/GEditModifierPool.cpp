/*
 * Keeps named sets of modifier flags and tells which editing gesture the held keys select. A set
 * finds its entries by name and keeps them sorted, an order the binary search in setEntry depends
 * on. The pool owns one reference on each set it holds and gives out borrowed pointers. Storing
 * nests one attribute list per set, and loading only changes entries that already exist, so sets
 * must be registered before they are loaded. The free functions at the end work on the global
 * pool.
 */
#include "GEditModifierPool.h"
#include "FAttributes.h"
#include "FClass.h"
#include "IViewServices.h"
#include "UController.h"
#include <algorithm>
#include <cstring>
#include <new>

namespace {
CmObject* newModifiers() { return new (std::nothrow) GEditModifiers; }
CmObject* newModifierPool() { return new (std::nothrow) GEditModifierPool; }

constexpr const char* kDragDropSet = "Drag & Drop";
constexpr const char* kSelectToolSet = "Select Tool";

int32 dragDropEntry(const char* entry, int32 fallback) {
  const GEditModifiers* set = GEditModifierPool::get().findSet(kDragDropSet);
  return set ? getEntry(set, entry) : fallback;
}

// The mask keeps the four modifier bits, so that other flags cannot upset the equality test in
// isSelectToolModifier.
int32 modifiersHeldNow() { return IViewServices::get().getModifierFlags() & 0xF; }
} // namespace

CM_DEFINE_CLASS(GEditModifiers, CmObject, newModifiers, 0)
CM_DEFINE_CLASS(GEditModifierPool, CmObject, newModifierPool, 0)

void GEditModifiers::addEntry(const char* name, int32 defaultModifiers) {
  // A lookup of 0 or more means the entry exists. An entry set to 0 counts too, so a choice of no
  // modifier survives the default.
  if (!name || getModifiers(name) >= 0) return;
  setEntry(name, defaultModifiers);
}

void GEditModifiers::setEntry(const char* name, int32 modifiers) {
  if (!name) return;
  // Finds the first entry not below the name, which is either the entry itself or the place to
  // insert it. With "Copy" and "Shared Copy" present, "Constraint Direction" lands at position 0,
  // ahead of "Copy".
  auto at = std::lower_bound(
      entries_.begin(), entries_.end(), name,
      [](const Entry& e, const char* n) { return std::strcmp(e.name.text(), n) < 0; });
  if (at != entries_.end() && std::strcmp(at->name.text(), name) == 0) {
    at->modifiers = modifiers;
    return;
  }
  // When memory runs out the exception stops here and the caller is not told.
  try {
    entries_.insert(at, Entry{FString(name), modifiers});
  } catch (const std::bad_alloc&) {}
}

int32 GEditModifiers::getModifiers(const char* entry) const {
  if (!entry) return -1;
  for (const Entry& e : entries_)
    if (std::strcmp(e.name.text(), entry) == 0) return e.modifiers;
  return -1;
}

bool GEditModifiers::setModifiers(const char* entry, int32 modifiers) {
  if (!entry) return false;
  for (Entry& e : entries_)
    if (std::strcmp(e.name.text(), entry) == 0) {
      e.modifiers = modifiers;
      return true;
    }
  return false;
}

// The pointer leads into the entry's own string, so it should be used before entries are added to
// the set.
const char* GEditModifiers::entryName(int32 index) const {
  if (index < 0 || index >= entryCount()) return "";
  return entries_[static_cast<size_t>(index)].name.text();
}

int32 GEditModifiers::entryValue(int32 index) const {
  // The 0 for a bad position is also a real value, no modifier; compare with entryCount() to tell
  // them apart.
  if (index < 0 || index >= entryCount()) return 0;
  return entries_[static_cast<size_t>(index)].modifiers;
}

bool GEditModifiers::setEntryValue(int32 index, int32 modifiers) {
  if (index < 0 || index >= entryCount()) return false;
  entries_[static_cast<size_t>(index)].modifiers = modifiers;
  return true;
}

bool GEditModifiers::storeAttributes(FAttributes& attributes) const {
  bool ok = true;
  for (const Entry& e : entries_) {
    const FString text =
        e.modifiers ? UController::modifiersToString(e.modifiers) : FString("none");
    // The call stands before "&& ok" so that the remaining entries are still written after one has
    // failed.
    ok = attributes.setString(e.name.text(), text.text()) && ok;
  }
  return ok;
}

bool GEditModifiers::loadAttributes(FAttributes& attributes) {
  // An entry without a stored text keeps its current flags, so defaults set earlier stay in force.
  for (Entry& e : entries_) {
    FString text;
    if (attributes.getString(e.name.text(), text))
      e.modifiers = UController::parseModifiers(text.text());
  }
  return true;
}

int32 getEntry(const GEditModifiers* set, const char* name) {
  // Folds "no entry" (-1) into "no modifier" (0), for callers that treat both alike.
  const int32 m = set ? set->getModifiers(name) : -1;
  return m < 0 ? 0 : m;
}

// ---- The pool

GEditModifierPool::GEditModifierPool(const GEditModifierPool& other) : CmObject(other) {
  // A set whose clone fails is left out. The clone's reference passes to the new pool through
  // addSet.
  for (GEditModifiers* set : other.sets_)
    if (auto* copy = static_cast<GEditModifiers*>(set->clone())) addSet(copy);
}

GEditModifierPool& GEditModifierPool::get() {
  // Made at the first call and destroyed at program exit, when its destructor drops the sets.
  static GEditModifierPool pool;
  return pool;
}

void GEditModifierPool::addCategory(GEditModifiers* category) {
  if (!category) return;
  // The loop variable refers to the slot itself, so the new category takes the old one's position.
  // Names are compared exactly here, without findSet's case mode.
  for (GEditModifiers*& c : sets_)
    if (std::strcmp(c->getName().text(), category->getName().text()) == 0) {
      c->dropReference();
      c = category;
      return;
    }
  addSet(category);
}

namespace {
// Not cleared after it has run: emptying the global pool and adding a set again runs the hook
// again.
GEditModifierPool::FirstSetHook gFirstSetHook = nullptr;
} // namespace

void GEditModifierPool::setFirstSetHook(FirstSetHook hook) { gFirstSetHook = hook; }

void GEditModifierPool::addSet(GEditModifiers* set) {
  if (!set) return;
  // The hook runs while the pool is still empty, so a hook that itself added a set to the global
  // pool would be called again without end.
  if (this == &get() && sets_.empty() && gFirstSetHook) gFirstSetHook();
  try {
    sets_.push_back(set);
  } catch (const std::bad_alloc&) {
    // The reference was taken over with the call, so it is dropped when the set cannot be stored.
    set->dropReference();
  }
}

GEditModifiers* GEditModifierPool::findSet(const char* name) const {
  if (!name) return nullptr;
  // In the string type's default case mode, as names are compared elsewhere.
  for (GEditModifiers* c : sets_)
    if (c->getName().compare(name) == 0) return c;
  return nullptr;
}

GEditModifiers* GEditModifierPool::getSetAt(int32 index) const {
  // Gives null for a bad position; otherwise a pointer without a reference of its own, good while
  // the set stays in the pool.
  if (index < 0 || index >= countSets()) return nullptr;
  return sets_[static_cast<size_t>(index)];
}

int32 GEditModifierPool::getModifiers(const char* category, const char* entry) const {
  GEditModifiers* c = findSet(category);
  return c ? c->getModifiers(entry) : -1;
}

void GEditModifierPool::removeAll() {
  for (GEditModifiers* c : sets_) c->dropReference();
  sets_.clear();
}

bool GEditModifierPool::storeAttributes(FAttributes& attributes) const {
  for (GEditModifiers* set : sets_) {
    auto* list = new (std::nothrow) FAttributes;
    if (!list) continue;
    // The list belongs to the attributes once setObject succeeds. If either step fails it is still
    // ours and is dropped, and the loop goes on with the next set.
    if (!set->storeAttributes(*list) || !attributes.setObject(set->getName().text(), list, true))
      list->dropReference();
  }
  return true;
}

bool GEditModifierPool::loadAttributes(FAttributes& attributes) {
  for (GEditModifiers* set : sets_)
    if (auto* list =
            static_cast<FAttributes*>(attributes.getObject(set->getName().text(), "FAttributes"))) {
      set->loadAttributes(*list);
      // Gives back the reference that came with getObject's result.
      list->dropReference();
    }
  return true;
}

// ---- Free functions over the global pool

void registerDragDropModifiers(int32 copy, int32 sharedCopy, int32 constraint) {
  auto* set = new (std::nothrow) GEditModifiers(kDragDropSet);
  if (!set) return;
  set->setEntry("Copy", copy);
  set->setEntry("Shared Copy", sharedCopy);
  set->setEntry("Constraint Direction", constraint);
  GEditModifierPool::get().addSet(set);
}

void setSelectToolModifier(const char* name, int32 modifiers) {
  GEditModifierPool& pool = GEditModifierPool::get();
  GEditModifiers* set = pool.findSet(kSelectToolSet);
  if (!set) {
    set = new (std::nothrow) GEditModifiers(kSelectToolSet);
    if (!set) return;
    pool.addSet(set);
  }
  set->setEntry(name, modifiers);
}

bool isSelectToolModifier(const char* name) {
  const GEditModifiers* set = GEditModifierPool::get().findSet(kSelectToolSet);
  const int32 m = getEntry(set, name);
  // The match is exact: an entry of Alt (2) does not match while Shift+Alt (3) is held, and an
  // entry of 0 does not match even with no key down.
  return set && m != 0 && m == modifiersHeldNow();
}

int32 getCopyModifiers() { return dragDropEntry("Copy", IViewServices::kAlt); }
int32 getSharedCopyModifiers() {
  return dragDropEntry("Shared Copy", IViewServices::kShift | IViewServices::kAlt);
}
int32 getConstraintModifiers() {
  return dragDropEntry("Constraint Direction", IViewServices::kCtrl);
}
