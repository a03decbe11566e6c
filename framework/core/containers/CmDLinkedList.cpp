/*
 * Implements a container as a chain of nodes linked both ways, with the ownership mode of the base
 * applied as elements come and go. Insertions meet in linkAfter, which counts the element and
 * retains it in sharing mode. Single removals meet in unlink, which frees the node but leaves the
 * element's reference to the caller. Searches by equality are handed to CmNodeWalk, starting from
 * the head. The iterator holds a bare node pointer and steps along the same links in either
 * direction.
 */
#include "CmDLinkedList.h"
#include "CmNodeWalk.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newDLinkedList() { return new (std::nothrow) CmDLinkedList; }
} // namespace

CM_DEFINE_CLASS(CmDLinkedList, CmContainer, newDLinkedList, 0)

CmDLinkedList::CmDLinkedList(const CmDLinkedList& other) : CmContainer(other) { copyFrom(other); }
// The list starts empty in mode 0 and takes the source's mode and elements from copyFrom, so any
// kind of container can be the source.
CmDLinkedList::CmDLinkedList(const CmContainer& other) { copyFrom(other); }

CmDLinkedList& CmDLinkedList::operator=(const CmDLinkedList& other) {
  assignFrom(other);
  return *this;
}

// Has to happen here, since removeAll is virtual and the base destructor runs only after this part
// is gone. The references kept from reading are dropped after that, by the base.
CmDLinkedList::~CmDLinkedList() { removeAll(); }

CmObject* CmDLinkedList::clone() const { return new (std::nothrow) CmDLinkedList(*this); }

// Both ends are covered by the null cases: with before null the node becomes the head, and with no
// successor it becomes the tail. For A, C and before = A, the new B gets previous A and next C,
// then C and A are pointed at B. A failed allocation leaves the list and the references untouched.
bool CmDLinkedList::linkAfter(Node* before, CmObject* element) {
  Node* node = new (std::nothrow) Node;
  if (!node) return false;
  node->element = element;
  node->previous = before;
  node->next = before ? before->next : head_;
  if (node->next)
    node->next->previous = node;
  else
    tail_ = node;
  if (before)
    before->next = node;
  else
    head_ = node;
  ++count_;
  retainInserted(element);
  return true;
}

// Does not release the element, and the node is freed on return, so callers read node->element
// first.
void CmDLinkedList::unlink(Node* node) {
  if (node->previous)
    node->previous->next = node->next;
  else
    head_ = node->next;
  if (node->next)
    node->next->previous = node->previous;
  else
    tail_ = node->previous;
  --count_;
  delete node;
}

bool CmDLinkedList::append(CmObject* element) { return element && linkAfter(tail_, element); }
bool CmDLinkedList::prepend(CmObject* element) { return element && linkAfter(nullptr, element); }

CmDLinkedList::Node* CmDLinkedList::nodeAt(int32 index) const {
  if (index < 0 || index >= count_) return nullptr;
  Node* n = head_;
  for (int32 i = 0; i < index && n; ++i) n = n->next;
  return n;
}

CmDLinkedList::Node* CmDLinkedList::nodeOf(const CmObject* object) const {
  for (Node* n = head_; n; n = n->next)
    if (n->element == object) return n;
  return nullptr;
}

bool CmDLinkedList::insertAt(int32 index, CmObject* element) {
  if (!element || index < 0 || index > count_) return false;
  // An index equal to the count is valid and means the end, but nodeAt answers null for it. With
  // three elements, 3 appends and 1 inserts between the first two.
  if (index == count_) return append(element);
  Node* at = nodeAt(index);
  return linkAfter(at->previous, element);
}

bool CmDLinkedList::insertAfter(const CmObject* probe, CmObject* element) {
  if (!probe || !element) return false;
  for (Node* n = head_; n; n = n->next)
    if (n->element->isEqual(probe)) return linkAfter(n, element);
  return false;
}

bool CmDLinkedList::insertBefore(const CmObject* probe, CmObject* element) {
  if (!probe || !element) return false;
  for (Node* n = head_; n; n = n->next)
    if (n->element->isEqual(probe)) return linkAfter(n->previous, element);
  return false;
}

// The iterator must walk this list: its node is used directly.
bool CmDLinkedList::insertAfterIterator(const CmIterator& iterator, CmObject* element) {
  // An iterator of another type, of another list or already past the end gives a null node and the
  // insertion is refused.
  auto* it = dynamic_cast<const CmDLinkedListIterator*>(&iterator);
  Node* node = it && &it->getList() == this ? it->currentNode() : nullptr;
  if (!node || !element || !head_) return false;
  return linkAfter(node, element);
}

bool CmDLinkedList::insertBeforeIterator(const CmIterator& iterator, CmObject* element) {
  auto* it = dynamic_cast<const CmDLinkedListIterator*>(&iterator);
  Node* node = it && &it->getList() == this ? it->currentNode() : nullptr;
  if (!node || !element || !head_) return false;
  return linkAfter(node->previous, element);
}

bool CmDLinkedList::replaceAt(int32 index, CmObject* element) {
  Node* n = element ? nodeAt(index) : nullptr;
  if (!n) return false;
  // The new element is in place before the old one is released, so an object destroyed by the
  // release finds the list complete.
  CmObject* old = n->element;
  n->element = element; // the caller's reference passes to the list in every mode
  releaseRemoved(old);
  return true;
}

// The list's reference is not released here: in modes 1 and 2 it passes to the caller, who has to
// drop it.
CmObject* CmDLinkedList::removeFirst() {
  if (!head_) return nullptr;
  CmObject* element = head_->element;
  unlink(head_);
  return element;
}

CmObject* CmDLinkedList::removeLast() {
  if (!tail_) return nullptr;
  CmObject* element = tail_->element;
  unlink(tail_);
  return element;
}

// Matches by address and takes out the first occurrence only, so an object held twice stays in
// once.
bool CmDLinkedList::removeObject(CmObject* object) {
  if (!object) return false;
  Node* n = nodeOf(object);
  if (!n) return false;
  unlink(n);
  releaseRemoved(object);
  return true;
}

bool CmDLinkedList::removeAtIterator(CmIterator& iterator) {
  return removeObject(iterator.current());
}

bool CmDLinkedList::removeAt(int32 index) {
  Node* n = nodeAt(index);
  if (!n) return false;
  CmObject* element = n->element;
  unlink(n);
  releaseRemoved(element);
  return true;
}

void CmDLinkedList::removeAll() {
  // Detach the chain before releasing, so an element destroyed here never sees freed
  // nodes through the list.
  Node* n = head_;
  head_ = tail_ = nullptr;
  count_ = 0;
  while (n) {
    // The successor and the element are read before the node is deleted, and the walk uses only
    // these locals because the list already looks empty.
    Node* following = n->next;
    CmObject* element = n->element;
    delete n;
    releaseRemoved(element);
    n = following;
  }
}

CmObject* CmDLinkedList::at(int32 index) const {
  Node* n = nodeAt(index);
  return n ? n->element : nullptr;
}

CmObject* CmDLinkedList::find(const CmObject* probe) const {
  return CmNodeWalk::find(head_, probe);
}

int32 CmDLinkedList::countEqual(const CmObject* probe) const {
  return CmNodeWalk::countEqual(head_, probe);
}

int32 CmDLinkedList::indexOfEqual(const CmObject* probe) const {
  return CmNodeWalk::indexOfEqual(head_, probe);
}

int32 CmDLinkedList::indexOfIterator(const CmIterator& iterator) const {
  return CmNodeWalk::indexOfIterator(head_, iterator);
}

// Adds the very same objects, without the cloning that addAll does in mode 1. In that mode the
// caller must therefore have a reference to give for each of them.
bool CmDLinkedList::addAllFrom(const CmContainer& other) {
  if (&other == this) return true;
  CmIterator* it = other.newIterator();
  if (!it) return true;
  while (!it->done()) add(it->next());
  delete it;
  return true;
}

// Null when memory is short, which callers have to test before walking.
CmIterator* CmDLinkedList::newIterator() const {
  return new (std::nothrow) CmDLinkedListIterator(*this);
}

// The step is taken before returning, so current() then gives the element after the one returned.
// Past the tail the node becomes null and the walk is done.
CmObject* CmDLinkedListIterator::advance() {
  if (!node_) return nullptr;
  CmObject* element = node_->element;
  node_ = node_->next;
  return element;
}

// Returns the current element and then steps back. Once the walk is done the node is null, so a
// backward walk has to begin with last().
CmObject* CmDLinkedListIterator::previous() {
  if (!node_) return nullptr;
  CmObject* element = node_->element;
  node_ = node_->previous;
  return element;
}
