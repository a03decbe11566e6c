/*
 * Keeps a chain of self-linked elements consistent at both ends. Single insertions pass through
 * linkBetween, which refuses a link that is not free, joins it to its neighbours, counts it and
 * retains it. unlink is the counterpart: it resets the pointers but leaves references alone, so
 * removeLink releases afterwards, while removeFirst and removeLast hand the link out. Takeovers
 * and joins move head, tail and count in one go and leave the other list empty.
 */
#include "CmIDLinkedList.h"
#include "CmNodeWalk.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newIDLinkedList() { return new (std::nothrow) CmIDLinkedList; }
} // namespace

CM_DEFINE_CLASS(CmIDLinkedList, CmContainer, newIDLinkedList, 0)

CmIDLinkedList::CmIDLinkedList(const CmIDLinkedList& other) : CmContainer(other) {
  copyFrom(other);
}
CmIDLinkedList::CmIDLinkedList(const CmContainer& other) { copyFrom(other); }

CmIDLinkedList& CmIDLinkedList::operator=(const CmIDLinkedList& other) {
  assignFrom(other);
  return *this;
}

CmIDLinkedList::~CmIDLinkedList() { removeAll(); }

CmObject* CmIDLinkedList::clone() const { return new (std::nothrow) CmIDLinkedList(*this); }

// Nothing is cleared here: links already held stay, now under the source's mode. Elements whose
// clone fails or is not a CmIDLink are skipped.
void CmIDLinkedList::copyFrom(const CmContainer& other) {
  if (&other == this) return;
  ownership_ = other.getOwnership();
  if (ownership_ != kOwning) return;
  CmIterator* it = other.newIterator();
  if (!it) return;
  while (!it->done()) {
    CmObject* element = it->next();
    CmIDLink* copy = asLink(element ? element->clone() : nullptr);
    if (!copy) continue;
    // The copy constructor took over the original's neighbours; append would refuse a clone that
    // still carries them.
    copy->next = copy->previous = nullptr;
    if (!append(copy)) copy->dropReference();
  }
  delete it;
}

// before and after must be adjacent in this list. A null before makes the link the new head, a
// null after the new tail; both are null only for an empty list. The test precedes every write, so
// a refusal changes nothing.
bool CmIDLinkedList::linkBetween(CmIDLink* before, CmIDLink* after, CmIDLink* link) {
  if (!isFree(link)) return false;
  link->previous = before;
  link->next = after;
  if (before)
    before->next = link;
  else
    head_ = link;
  if (after)
    after->previous = link;
  else
    tail_ = link;
  ++count_;
  retainInserted(link);
  return true;
}

void CmIDLinkedList::unlink(CmIDLink* link) {
  if (link->previous)
    link->previous->next = link->next;
  else
    head_ = link->next;
  if (link->next)
    link->next->previous = link->previous;
  else
    tail_ = link->previous;
  link->next = link->previous = nullptr;
  --count_;
}

bool CmIDLinkedList::insertLinkAfter(CmIDLink* link, CmIDLink* newLink) {
  if (!link || !newLink || !head_) return false;
  return linkBetween(link, link->next, newLink);
}

bool CmIDLinkedList::insertLinkBefore(CmIDLink* link, CmIDLink* newLink) {
  if (!link || !newLink || !head_) return false;
  return linkBetween(link->previous, link, newLink);
}

bool CmIDLinkedList::insertAfterIterator(const CmIterator& iterator, CmIDLink* link) {
  return insertLinkAfter(asLink(iterator.current()), link);
}

bool CmIDLinkedList::insertBeforeIterator(const CmIterator& iterator, CmIDLink* link) {
  return insertLinkBefore(asLink(iterator.current()), link);
}

bool CmIDLinkedList::insertAt(int32 index, CmIDLink* link) {
  if (!link || index < 0 || index > count_) return false;
  // at finds no link at index count_, so the end goes to append; this also covers the empty list.
  if (index == count_) return append(link);
  auto* at_ = static_cast<CmIDLink*>(at(index));
  return linkBetween(at_->previous, at_, link);
}

// Expects a list already in ascending order. Testing the tail first makes ascending input constant
// time. With 10, 20, 20, 30, a new 20 fails both end tests, the walk stops at the second 20, and
// the link goes in before 30. One equal to the head but below the tail goes in front of the head.
bool CmIDLinkedList::insertSorted(CmIDLink* link) {
  if (!link) return false;
  if (!head_) return append(link);
  if (link->compare(tail_) >= 0) return append(link);
  if (link->compare(head_) <= 0) return prepend(link);
  CmIDLink* l = head_;
  while (l->next && link->compare(l->next) >= 0) l = l->next;
  return linkBetween(l, l->next, link);
}

bool CmIDLinkedList::replaceAt(int32 index, CmIDLink* link) {
  auto* old = static_cast<CmIDLink*>(at(index));
  // Refuses any link still in a chain, the old one included. count_ stays as it is, since one link
  // leaves for the one that enters.
  if (!old || !isFree(link)) return false;
  link->previous = old->previous;
  link->next = old->next;
  if (old->previous)
    old->previous->next = link;
  else
    head_ = link;
  if (old->next)
    old->next->previous = link;
  else
    tail_ = link;
  old->next = old->previous = nullptr;
  releaseRemoved(old); // the caller's reference to the new link passes to the list
  return true;
}

bool CmIDLinkedList::removeLink(CmIDLink* link) {
  // The link is trusted to be in this list; these tests catch a link outside any list.
  if (!link || !head_) return false;
  // Only the head may lack a predecessor, and only the tail a successor.
  if (link != head_ && !link->previous) return false;
  if (link != tail_ && !link->next) return false;
  unlink(link);
  releaseRemoved(link);
  return true;
}

CmIDLink* CmIDLinkedList::removeFirst() {
  CmIDLink* l = head_;
  if (l) unlink(l);
  return l;
}

CmIDLink* CmIDLinkedList::removeLast() {
  CmIDLink* l = tail_;
  if (l) unlink(l);
  return l;
}

bool CmIDLinkedList::remove(CmObject* element) {
  CmIDLink* link = asLink(element);
  if (!link) return false;
  // Only a link that is in this list (found by identity) is unlinked.
  for (CmIDLink* l = head_; l; l = l->next)
    if (l == link) return removeLink(link);
  return false;
}

void CmIDLinkedList::removeAll() {
  CmIDLink* l = head_;
  head_ = tail_ = nullptr;
  count_ = 0;
  // Each link leaves with null pointers, so it can enter another list later.
  while (l) {
    // Read before the release, which may destroy the link.
    CmIDLink* following = l->next;
    l->next = l->previous = nullptr;
    releaseRemoved(l);
    l = following;
  }
}

bool CmIDLinkedList::takeOver(CmIDLinkedList& other) {
  if (&other == this) return false;
  // Must run before the mode is overwritten, so that the old links are released under the mode
  // they were held in.
  removeAll();
  ownership_ = other.ownership_;
  head_ = other.head_;
  tail_ = other.tail_;
  count_ = other.count_;
  other.head_ = other.tail_ = nullptr;
  other.count_ = 0;
  adoptReadReferences(other);
  return true;
}

bool CmIDLinkedList::swap(CmIDLinkedList& other) {
  if (&other == this) return false;
  CmIDLink* h = head_;
  CmIDLink* t = tail_;
  int32 c = count_;
  // The mode travels with the links, so each is later released under the mode it was inserted in.
  int16 m = ownership_;
  head_ = other.head_;
  tail_ = other.tail_;
  count_ = other.count_;
  ownership_ = other.ownership_;
  other.head_ = h;
  other.tail_ = t;
  other.count_ = c;
  other.ownership_ = m;
  swapReadReferences(other);
  return true;
}

bool CmIDLinkedList::appendList(CmIDLinkedList& other) {
  if (&other == this) return false;
  if (!other.head_) return true;
  // An empty list takes the other's mode along with its links; the splice below keeps this list's
  // own mode.
  if (!head_) return takeOver(other);
  tail_->next = other.head_;
  other.head_->previous = tail_;
  tail_ = other.tail_;
  count_ += other.count_;
  other.head_ = other.tail_ = nullptr;
  other.count_ = 0;
  adoptReadReferences(other);
  return true;
}

bool CmIDLinkedList::prependList(CmIDLinkedList& other) {
  if (&other == this) return false;
  if (!other.head_) return true;
  if (!head_) return takeOver(other);
  other.tail_->next = head_;
  head_->previous = other.tail_;
  head_ = other.head_;
  count_ += other.count_;
  other.head_ = other.tail_ = nullptr;
  other.count_ = 0;
  adoptReadReferences(other);
  return true;
}

// Walks from the head, so the cost grows with the index. Out of range gives null, which removeLink
// refuses, so removeAt needs no range check.
CmObject* CmIDLinkedList::at(int32 index) const {
  if (index < 0 || index >= count_) return nullptr;
  CmIDLink* l = head_;
  for (int32 i = 0; i < index && l; ++i) l = l->next;
  return l;
}

CmObject* CmIDLinkedList::find(const CmObject* probe) const {
  return CmNodeWalk::find(head_, probe);
}

int32 CmIDLinkedList::countEqual(const CmObject* probe) const {
  return CmNodeWalk::countEqual(head_, probe);
}

int32 CmIDLinkedList::indexOfEqual(const CmObject* probe) const {
  return CmNodeWalk::indexOfEqual(head_, probe);
}

int32 CmIDLinkedList::indexOfIterator(const CmIterator& iterator) const {
  return CmNodeWalk::indexOfIterator(head_, iterator);
}

CmIterator* CmIDLinkedList::newIterator() const {
  return new (std::nothrow) CmIDLinkedListIterator(*this);
}
