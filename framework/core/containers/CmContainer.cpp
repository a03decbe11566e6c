/*
 * Supplies the behaviour that containers of objects share: lookup, counting, copying, bulk
 * changes, callbacks and selection, built on an iterator from the virtual newIterator and on the
 * virtual add, remove and removeAll. A null iterator makes a lookup answer as if the container
 * were empty. It also keeps account of references taken while reading: in mode 0 they sit in
 * readReferences_, one entry each, until setOwnership or adoptReadReferences passes them to mode 1
 * or 2, or the destructor drops them. Keyed containers take another route, since their
 * associations hold what they read.
 */
#include "CmContainer.h"
#include "CmAssociation.h"
#include "CmLinkedList.h"
#include "FClass.h"
#include <new>
#include <unordered_map>

// The null stands where the concrete containers name a function that creates an empty instance;
// this class is abstract and has none.
CM_DEFINE_CLASS(CmContainer, CmObject, nullptr, 0)

CmContainer::~CmContainer() {
  // Detached first: an element destroyed here may look at this container.
  std::unique_ptr<std::vector<CmObject*>> kept = std::move(readReferences_);
  // The pointer is null unless something was read or adopted. An object listed twice is dropped
  // twice, because each entry stands for one reference.
  if (kept)
    for (CmObject* element : *kept) element->dropReference();
}

// Only the step from mode 0 to 1 or 2 has kept references to pass on. On that step modeChanged
// runs twice, before and after they pass, so an override must bear repetition.
void CmContainer::setOwnership(int16 mode) {
  if (ownership_ == kListOnly && (mode == kOwning || mode == kSharing)) {
    setMode(mode);
    passReadReferencesToMode();
  }
  setMode(mode);
}

void CmContainer::passReadReferencesToMode() {
  CmIterator* it = newIterator();
  if (!it) return;
  // A keyed container keeps no list of its own: each association is told to give up its key and
  // value, which the mode releases from then on.
  if (keyed_) {
    while (!it->done()) {
      CmObject* element = it->next();
      if (element && element->isTypeOf("CmAssociation"))
        static_cast<CmAssociation*>(element)->disownContents();
    }
    delete it;
    return;
  }
  if (!readReferences_ || readReferences_->empty()) {
    delete it;
    return;
  }
  // One kept reference per occurrence still in the container now belongs to the mode.
  std::unordered_map<CmObject*, int32> kept;
  // Counts references per object, since one object may have been read several times. With A, A, A,
  // B kept and A now held twice, the walk below lowers A from 3 to 1 and leaves B at 1, so A and B
  // stay in the list once each.
  for (CmObject* element : *readReferences_) ++kept[element];
  std::vector<CmObject*> remaining;
  while (!it->done()) {
    auto found = kept.find(it->next());
    if (found != kept.end() && found->second > 0) --found->second;
  }
  delete it;
  // What is left belongs to elements taken out since the read; those references stay here until
  // the destructor drops them.
  for (auto& entry : kept)
    for (int32 i = 0; i < entry.second; ++i) remaining.push_back(entry.first);
  readReferences_->swap(remaining);
}

// Call this after the elements have been linked into this container: passing references to the
// mode matches them against what a walk finds here now.
void CmContainer::adoptReadReferences(CmContainer& other) {
  if (&other == this || !other.readReferences_ || other.readReferences_->empty()) return;
  if (!readReferences_) {
    readReferences_ = std::move(other.readReferences_);
  } else {
    try {
      readReferences_->insert(readReferences_->end(), other.readReferences_->begin(),
                              other.readReferences_->end());
    } catch (const std::bad_alloc&) {
      return; // they stay with the other container: released later, never lost
    }
    // Emptied so that the other container's destructor does not drop the same references a second
    // time.
    other.readReferences_->clear();
  }
  if (ownership_ == kOwning || ownership_ == kSharing) passReadReferencesToMode();
}

void CmContainer::keepReadElements(std::vector<CmObject*>& read) {
  if (read.empty()) return;
  // In modes 1 and 2 a plain container needs no note, because the mode itself releases the
  // references that came with the elements.
  if (ownership_ != kListOnly) {
    if (keyed_) passReadReferencesToMode();
    return;
  }
  if (keyed_) return; // the associations hold what they read
  // Without memory to note them the references stay unreleased: a leak, never a
  // dangling element.
  if (!readReferences_) readReferences_.reset(new (std::nothrow) std::vector<CmObject*>);
  if (!readReferences_) return;
  try {
    // Repeated elements are entered once per occurrence, matching the one reference each
    // occurrence brought.
    readReferences_->insert(readReferences_->end(), read.begin(), read.end());
  } catch (const std::bad_alloc&) {}
}

// Takes linear time, as it steps through the iterator from the start; a subclass with direct
// access to its nodes can override it.
CmObject* CmContainer::at(int32 index) const {
  if (index < 0 || index >= count()) return nullptr;
  CmIterator* it = newIterator();
  if (!it) return nullptr;
  CmObject* result = nullptr;
  for (int32 i = 0; !it->done(); ++i) {
    CmObject* element = it->next();
    if (i == index) {
      result = element;
      break;
    }
  }
  delete it;
  return result;
}

// Equality is asked of the probe, not of the element, and the first match in walk order wins. The
// result is the container's own pointer, with no reference added for the caller.
CmObject* CmContainer::find(const CmObject* probe) const {
  if (!probe) return nullptr;
  CmIterator* it = newIterator();
  if (!it) return nullptr;
  CmObject* result = nullptr;
  while (!it->done()) {
    CmObject* element = it->next();
    if (probe->isEqual(element)) {
      result = element;
      break;
    }
  }
  delete it;
  return result;
}

bool CmContainer::contains(const CmObject* probe) const { return find(probe) != nullptr; }

// Compares addresses, so an equal but distinct object does not count, unlike in contains.
bool CmContainer::containsObject(const CmObject* object) const {
  if (!object) return false;
  CmIterator* it = newIterator();
  if (!it) return false;
  bool found = false;
  while (!it->done() && !found) found = it->next() == object;
  delete it;
  return found;
}

int32 CmContainer::countEqual(const CmObject* probe) const {
  if (!probe) return 0;
  CmIterator* it = newIterator();
  if (!it) return 0;
  int32 n = 0;
  while (!it->done())
    if (probe->isEqual(it->next())) ++n;
  delete it;
  return n;
}

// The index counts from 0 in walk order, and -1 means no match or no probe.
int32 CmContainer::indexOf(const CmObject* probe) const {
  if (!probe) return -1;
  CmIterator* it = newIterator();
  if (!it) return -1;
  int32 result = -1;
  for (int32 i = 0; !it->done(); ++i) {
    if (probe->isEqual(it->next())) {
      result = i;
      break;
    }
  }
  delete it;
  return result;
}

CmObject* CmContainer::copyElement(CmObject* element) const {
  return ownership_ == kOwning ? element->clone() : element;
}

// Adds to what is already here; assignFrom is the variant that empties first. The mode is taken
// over before the walk because copyElement and add both act on it.
void CmContainer::copyFrom(const CmContainer& other) {
  if (&other == this) return;
  setOwnership(other.ownership_);
  CmIterator* it = other.newIterator();
  if (!it) return;
  while (!it->done()) {
    CmObject* element = it->next();
    if (!element) continue;
    // In mode 1 this is a clone whose reference passes to add. In the other modes it is the
    // source's own element, which is why a refused one is dropped only when it differs from
    // element.
    CmObject* copy = copyElement(element);
    // A clone that was not taken must not leak.
    if (copy && !add(copy) && copy != element) copy->dropReference();
  }
  delete it;
}

// Without the self test the container would empty itself before copying. removeAll comes first so
// that the old elements are released under the mode they were held by, before copyFrom changes it.
void CmContainer::assignFrom(const CmContainer& other) {
  if (&other == this) return;
  removeAll();
  copyFrom(other);
}

// Unlike copyFrom it leaves this container's mode alone, and that mode decides whether elements
// are cloned. Adding a container to itself changes nothing, so the walk never runs over a growing
// container.
bool CmContainer::addAll(const CmContainer& other) {
  if (&other == this) return true;
  CmIterator* it = other.newIterator();
  if (!it) return true;
  while (!it->done()) {
    CmObject* element = it->next();
    if (!element) continue;
    CmObject* copy = copyElement(element);
    if (copy && !add(copy) && copy != element) copy->dropReference();
  }
  delete it;
  return true;
}

bool CmContainer::removeAllOf(const CmContainer& other) {
  CmIterator* it = other.newIterator();
  if (!it) return true;
  // Removing from this container while walking the other one: collect first when both
  // are the same container, so the walk never sees a removed element.
  if (&other == this) {
    delete it;
    removeAll();
    return true;
  }
  while (!it->done()) remove(it->next());
  delete it;
  return true;
}

// The callback returns true to go on and false to end the walk early.
void CmContainer::forEach(ElementFunction function, void* userData) const {
  if (!function) return;
  CmIterator* it = newIterator();
  if (!it) return;
  while (!it->done())
    if (!function(it->next(), userData)) break;
  delete it;
}

void CmContainer::forEachMember(MemberFunction function, void* userData) const {
  if (!function) return;
  CmIterator* it = newIterator();
  if (!it) return;
  while (!it->done())
    if (!(it->next()->*function)(userData)) break;
  delete it;
}

namespace {
template <typename Test>
CmObject* searchForward(const CmContainer& container, Test test) {
  CmIterator* it = container.newIterator();
  if (!it) return nullptr;
  CmObject* result = nullptr;
  while (!it->done()) {
    CmObject* element = it->next();
    if (test(element)) {
      result = element;
      break;
    }
  }
  delete it;
  return result;
}

// Starts at the last element and steps back until the iterator reports done, so the hit nearest
// the end is returned.
template <typename Test>
CmObject* searchBackward(const CmContainer& container, Test test) {
  CmIterator* it = container.newIterator();
  if (!it) return nullptr;
  it->last();
  CmObject* result = nullptr;
  while (!it->done()) {
    CmObject* element = it->previous();
    if (test(element)) {
      result = element;
      break;
    }
  }
  delete it;
  return result;
}

// A null result means the list itself could not be allocated; no match, or no iterator, gives an
// empty list. The mode-0 list holds no references, so the selected elements must outlive its use.
template <typename Test>
CmLinkedList* selectWhere(const CmContainer& container, Test test) {
  CmLinkedList* list = new (std::nothrow) CmLinkedList;
  if (!list) return nullptr;
  CmIterator* it = container.newIterator();
  if (!it) return list;
  while (!it->done()) {
    CmObject* element = it->next();
    if (test(element)) list->append(element);
  }
  delete it;
  return list;
}
} // namespace

CmObject* CmContainer::findFirst(ElementFunction function, void* userData) const {
  if (!function) return nullptr;
  return searchForward(*this, [&](CmObject* e) { return function(e, userData); });
}

CmObject* CmContainer::findFirstMember(MemberFunction function, void* userData) const {
  if (!function) return nullptr;
  return searchForward(*this, [&](CmObject* e) { return (e->*function)(userData); });
}

CmObject* CmContainer::findLast(ElementFunction function, void* userData) const {
  if (!function) return nullptr;
  return searchBackward(*this, [&](CmObject* e) { return function(e, userData); });
}

CmObject* CmContainer::findLastMember(MemberFunction function, void* userData) const {
  if (!function) return nullptr;
  return searchBackward(*this, [&](CmObject* e) { return (e->*function)(userData); });
}

// A missing function matches nothing and yields an empty list, whereas findFirst and findLast
// return null for it.
CmLinkedList* CmContainer::select(ElementFunction function, void* userData) const {
  return selectWhere(*this, [&](CmObject* e) { return function && function(e, userData); });
}

CmLinkedList* CmContainer::selectMember(MemberFunction function, void* userData) const {
  return selectWhere(*this, [&](CmObject* e) { return function && (e->*function)(userData); });
}

CmLinkedList* CmContainer::selectEqual(const CmObject* probe) const {
  return selectWhere(*this, [&](CmObject* e) { return probe && probe->isEqual(e); });
}
