/*
 * Keeps a chain of self-linked elements that know only their successor. Single insertions end in
 * linkAfter, which links, counts and retains; a null predecessor there means the front. Removing a
 * link or inserting before one needs the link ahead of it, so those operations walk from the head,
 * often through predecessor. removeLink and removeAll release what they take out, while
 * removeFirst and removeLast return the link without releasing it.
 */
#include "CmILinkedList.h"
#include "CmNodeWalk.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newILinkedList() { return new (std::nothrow) CmILinkedList; }
} // namespace

CM_DEFINE_CLASS(CmILinkedList, CmContainer, newILinkedList, 0)

CmILinkedList::CmILinkedList(const CmILinkedList& other) : CmContainer(other) { copyFrom(other); }
CmILinkedList::CmILinkedList(const CmContainer& other) { copyFrom(other); }

CmILinkedList& CmILinkedList::operator=(const CmILinkedList& other) {
  assignFrom(other);
  return *this;
}

CmILinkedList::~CmILinkedList() { removeAll(); }

CmObject* CmILinkedList::clone() const { return new (std::nothrow) CmILinkedList(*this); }

// Takes the source's mode, then appends clones in mode 1 only. Links already held are not cleared,
// and elements whose clone fails or is not a CmILink are skipped.
void CmILinkedList::copyFrom(const CmContainer& other) {
  if (&other == this) return;
  ownership_ = other.getOwnership();
  if (ownership_ != kOwning) return;
  CmIterator* it = other.newIterator();
  if (!it) return;
  while (!it->done()) {
    CmObject* element = it->next();
    CmILink* copy = asLink(element ? element->clone() : nullptr);
    if (!copy) continue;
    copy->next = nullptr;
    if (!append(copy)) copy->dropReference();
  }
  delete it;
}

bool CmILinkedList::readFrom(FArchive& archive) {
  // Once A and B are linked, a second A is refused because its next is B, and a second B because
  // it is the tail.
  return readContainerForm(archive, [](const CmContainer& container, const CmObject* element) {
    const auto& list = static_cast<const CmILinkedList&>(container);
    const CmILink* link = asLink(const_cast<CmObject*>(element));
    // A link in a list has a successor or is the list's tail.
    return link && !link->next && link != list.tail_;
  });
}

bool CmILinkedList::linkAfter(CmILink* before, CmILink* link) {
  // A link that is this list's head or tail is in the list already: linking it again
  // would make a cycle.
  if (!link || link == head_ || link == tail_) return false;
  if (!before) {
    link->next = head_;
    head_ = link;
    if (!tail_) tail_ = link;
  } else {
    // The successor must be read before it is overwritten; in the other order the link would point
    // to itself.
    link->next = before->next;
    before->next = link;
    if (tail_ == before) tail_ = link;
  }
  ++count_;
  retainInserted(link);
  return true;
}

bool CmILinkedList::append(CmILink* link) {
  // Without the head and tail tests, appending the head again would cut off the rest of the list
  // before linkAfter refuses it.
  if (link && link != head_ && link != tail_) link->next = nullptr;
  return linkAfter(tail_, link);
}

bool CmILinkedList::prepend(CmILink* link) { return linkAfter(nullptr, link); }

bool CmILinkedList::insertAt(int32 index, CmILink* link) {
  if (!link || index < 0 || index > count_) return false;
  if (index == 0) return prepend(link);
  if (index == count_) return append(link);
  // The link at index - 1 is the predecessor: with index 2, the new link follows the one at 1 and
  // takes index 2.
  return linkAfter(static_cast<CmILink*>(at(index - 1)), link);
}

bool CmILinkedList::insertAfter(const CmObject* probe, CmILink* link) {
  if (!probe || !link) return false;
  for (CmILink* l = head_; l; l = l->next)
    if (l->isEqual(probe)) return linkAfter(l, link);
  return false;
}

bool CmILinkedList::insertBefore(const CmObject* probe, CmILink* link) {
  if (!probe || !link) return false;
  CmILink* before = nullptr;
  // before trails l by one link and is still null when the head matches, which makes linkAfter
  // insert at the front.
  for (CmILink* l = head_; l; before = l, l = l->next)
    if (l->isEqual(probe)) return linkAfter(before, link);
  return false;
}

// A null result has two meanings, told apart by found: true for the head, which has no
// predecessor, false for a link that is not in this list. The search is by identity.
CmILink* CmILinkedList::predecessor(const CmILink* link, bool& found) const {
  CmILink* before = nullptr;
  for (CmILink* l = head_; l; before = l, l = l->next) {
    if (l == link) {
      found = true;
      return before;
    }
  }
  found = false;
  return nullptr;
}

bool CmILinkedList::insertAfterIterator(const CmIterator& iterator, CmILink* link) {
  CmILink* current = asLink(iterator.current());
  bool found = false;
  if (!current || !link) return false;
  // Called only for found: the iterator may stand on a link of another list, and linking there
  // would corrupt this one's count and tail.
  predecessor(current, found);
  return found && linkAfter(current, link);
}

bool CmILinkedList::insertBeforeIterator(const CmIterator& iterator, CmILink* link) {
  CmILink* current = asLink(iterator.current());
  bool found = false;
  if (!current || !link) return false;
  CmILink* before = predecessor(current, found);
  return found && linkAfter(before, link);
}

bool CmILinkedList::replaceAt(int32 index, CmILink* link) {
  // The head and tail are refused as replacements because they are already linked here. count_
  // does not change.
  if (!link || index < 0 || index >= count_ || link == head_ || link == tail_) return false;
  CmILink* before = index == 0 ? nullptr : static_cast<CmILink*>(at(index - 1));
  CmILink* old = before ? before->next : head_;
  link->next = old->next;
  if (before)
    before->next = link;
  else
    head_ = link;
  if (tail_ == old) tail_ = link;
  old->next = nullptr;
  releaseRemoved(old); // the caller's reference to the new link passes to the list
  return true;
}

CmILink* CmILinkedList::removeFirst() {
  CmILink* link = head_;
  if (!link) return nullptr;
  head_ = link->next;
  // Taking the only link empties the list, so the tail must not keep pointing to it.
  if (!head_) tail_ = nullptr;
  link->next = nullptr;
  --count_;
  return link;
}

CmILink* CmILinkedList::removeLast() {
  CmILink* link = tail_;
  if (!link) return nullptr;
  // With the only link handled here, the tail has a predecessor below and before is not null.
  // Finding it takes a walk over the whole list.
  if (link == head_) return removeFirst();
  bool found = false;
  CmILink* before = predecessor(link, found);
  before->next = nullptr;
  tail_ = before;
  --count_;
  return link;
}

bool CmILinkedList::removeLink(CmILink* link) {
  bool found = false;
  if (!link) return false;
  CmILink* before = predecessor(link, found);
  if (!found) return false;
  if (before)
    before->next = link->next;
  else
    head_ = link->next;
  // Removing C from A, B, C makes B the tail; removing the only link sets the tail to null, as
  // before is null then.
  if (tail_ == link) tail_ = before;
  link->next = nullptr;
  --count_;
  releaseRemoved(link);
  return true;
}

bool CmILinkedList::remove(CmObject* element) {
  CmILink* link = asLink(element);
  // removeLink searches by identity, so an equal but distinct link passed here removes nothing.
  return link && find(link) && removeLink(link);
}

void CmILinkedList::removeAll() {
  CmILink* l = head_;
  head_ = tail_ = nullptr;
  count_ = 0;
  // Each link leaves unlinked, so it can enter another list later.
  while (l) {
    // Read before next is cleared and before the release, which may destroy the link.
    CmILink* following = l->next;
    l->next = nullptr;
    releaseRemoved(l);
    l = following;
  }
}

CmObject* CmILinkedList::at(int32 index) const {
  if (index < 0 || index >= count_) return nullptr;
  CmILink* l = head_;
  for (int32 i = 0; i < index && l; ++i) l = l->next;
  return l;
}

CmObject* CmILinkedList::find(const CmObject* probe) const {
  return CmNodeWalk::find(head_, probe);
}

int32 CmILinkedList::countEqual(const CmObject* probe) const {
  return CmNodeWalk::countEqual(head_, probe);
}

int32 CmILinkedList::indexOfEqual(const CmObject* probe) const {
  return CmNodeWalk::indexOfEqual(head_, probe);
}

int32 CmILinkedList::indexOfIterator(const CmIterator& iterator) const {
  return CmNodeWalk::indexOfIterator(head_, iterator);
}

CmIterator* CmILinkedList::newIterator() const {
  return new (std::nothrow) CmILinkedListIterator(*this);
}

CmObject* CmILinkedListIterator::advance() {
  CmILink* l = link_;
  if (l) link_ = l->next;
  return l;
}

// Returns the current link, then steps back by walking from the head, so a full backward walk
// takes quadratic time. On A, B, C standing at C, it returns C and moves to B; from A it returns A
// and leaves the cursor done.
CmObject* CmILinkedListIterator::previous() {
  CmILink* l = link_;
  if (!l) return nullptr;
  CmILink* before = nullptr;
  for (CmILink* n = list_.getHead(); n && n != l; n = n->next) before = n;
  link_ = before;
  return l;
}
