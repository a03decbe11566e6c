/*
 * Keeps objects in a chain of separately allocated nodes, with head, tail and count changed
 * together. Insertions end in linkAfter, which links the node and then calls retainInserted.
 * removeObject, replaceAt and removeAll pass what leaves the list to releaseRemoved, while
 * removeFirst and removeLast hand it back unreleased. Probes are matched by isEqual, plain objects
 * and iterator positions by identity. The iterator walks the live nodes, so it depends on the node
 * it stands on staying in the list.
 */
#include "CmLinkedList.h"
#include "CmNodeWalk.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newLinkedList() { return new (std::nothrow) CmLinkedList; }
} // namespace

CM_DEFINE_CLASS(CmLinkedList, CmContainer, newLinkedList, 0)

CmLinkedList::CmLinkedList(const CmLinkedList& other) : CmContainer(other) { copyFrom(other); }
CmLinkedList::CmLinkedList(const CmContainer& other) { copyFrom(other); }

CmLinkedList& CmLinkedList::operator=(const CmLinkedList& other) {
  assignFrom(other);
  return *this;
}

// Emptied here because a base destructor can no longer reach this class's removeAll, and the nodes
// would stay allocated.
CmLinkedList::~CmLinkedList() { removeAll(); }

CmObject* CmLinkedList::clone() const { return new (std::nothrow) CmLinkedList(*this); }

bool CmLinkedList::linkAfter(Node* before, CmObject* element) {
  Node* node = new (std::nothrow) Node;
  if (!node) return false;
  node->element = element;
  if (!before) {
    node->next = head_;
    head_ = node;
    // In an empty list the first node is the tail as well.
    if (!tail_) tail_ = node;
  } else {
    node->next = before->next;
    before->next = node;
    if (tail_ == before) tail_ = node;
  }
  ++count_;
  // Reached only once the node is linked and counted; a failed allocation returns earlier and
  // leaves the element unretained.
  retainInserted(element);
  return true;
}

// On an empty list tail_ is null, which linkAfter takes as the head position.
bool CmLinkedList::append(CmObject* element) { return element && linkAfter(tail_, element); }
bool CmLinkedList::prepend(CmObject* element) { return element && linkAfter(nullptr, element); }

bool CmLinkedList::insertAt(int32 index, CmObject* element) {
  if (!element || index < 0 || index > count_) return false;
  if (index == 0) return prepend(element);
  if (index == count_) return append(element);
  Node* before = head_;
  // Counts from 1 to stop one node short: for index 3 it steps twice and ends on node 2.
  for (int32 i = 1; i < index; ++i) before = before->next;
  return linkAfter(before, element);
}

// Needs a list already ascending by compare. The tail is tried first, so ascending input is
// appended without a walk. Inserting 5 into 2, 5, 9 passes both end checks, steps on to the stored
// 5, stops before 9 and links between them.
bool CmLinkedList::insertSorted(CmObject* element) {
  if (!element) return false;
  if (!head_) return add(element);
  if (element->compare(tail_->element) >= 0) return append(element);
  if (element->compare(head_->element) <= 0) return prepend(element);
  Node* before = head_;
  while (before->next && element->compare(before->next->element) >= 0) before = before->next;
  return linkAfter(before, element);
}

// Writes `before` only on a match. Null there means the match is the head, and linkAfter reads the
// same null as the place in front of it.
CmLinkedList::Node* CmLinkedList::nodeOf(const CmObject* object, Node** before) const {
  Node* prev = nullptr;
  for (Node* n = head_; n; prev = n, n = n->next) {
    if (n->element == object) {
      if (before) *before = prev;
      return n;
    }
  }
  return nullptr;
}

bool CmLinkedList::insertAfter(const CmObject* probe, CmObject* element) {
  if (!probe || !element) return false;
  for (Node* n = head_; n; n = n->next)
    if (n->element->isEqual(probe)) return linkAfter(n, element);
  return false;
}

bool CmLinkedList::insertBefore(const CmObject* probe, CmObject* element) {
  if (!probe || !element) return false;
  Node* prev = nullptr;
  for (Node* n = head_; n; prev = n, n = n->next)
    if (n->element->isEqual(probe)) return linkAfter(prev, element);
  return false;
}

// The iterator yields only its element, so the node is looked up again by identity, a walk from
// the head.
bool CmLinkedList::insertAfterIterator(const CmIterator& iterator, CmObject* element) {
  CmObject* current = iterator.current();
  if (!current || !element) return false;
  Node* node = nodeOf(current, nullptr);
  return node && linkAfter(node, element);
}

bool CmLinkedList::insertBeforeIterator(const CmIterator& iterator, CmObject* element) {
  CmObject* current = iterator.current();
  if (!current || !element) return false;
  Node* prev = nullptr;
  Node* node = nodeOf(current, &prev);
  return node && linkAfter(prev, element);
}

bool CmLinkedList::replaceAt(int32 index, CmObject* element) {
  if (!element || index < 0 || index >= count_) return false;
  Node* n = head_;
  for (int32 i = 0; i < index; ++i) n = n->next;
  CmObject* old = n->element;
  n->element = element; // the caller's reference passes to the list in every mode
  // Released last, when the node already holds the new element.
  releaseRemoved(old);
  return true;
}

CmObject* CmLinkedList::removeFirst() {
  if (!head_) return nullptr;
  Node* n = head_;
  head_ = n->next;
  // Without this the tail would point at the deleted node and the next append would link behind
  // it.
  if (!head_) tail_ = nullptr;
  --count_;
  CmObject* element = n->element;
  delete n;
  return element;
}

CmObject* CmLinkedList::removeLast() {
  if (!tail_) return nullptr;
  // A single node has no predecessor, so the walk below would run past the end of the chain.
  if (head_ == tail_) return removeFirst();
  Node* before = head_;
  while (before->next != tail_) before = before->next;
  Node* n = tail_;
  before->next = nullptr;
  tail_ = before;
  --count_;
  CmObject* element = n->element;
  delete n;
  return element;
}

bool CmLinkedList::removeObject(CmObject* object) {
  if (!object || !head_) return false;
  Node* prev = nullptr;
  Node* node = nodeOf(object, &prev);
  if (!node) return false;
  CmObject* element = nullptr;
  if (node == head_) {
    element = removeFirst();
  } else {
    prev->next = node->next;
    if (tail_ == node) tail_ = prev;
    --count_;
    element = node->element;
    delete node;
  }
  // Comes after the unlinking, since the release may destroy the object.
  releaseRemoved(element);
  return true;
}

bool CmLinkedList::removeAtIterator(CmIterator& iterator) {
  return removeObject(iterator.current());
}
bool CmLinkedList::remove(CmObject* element) { return removeObject(element); }

bool CmLinkedList::removeAt(int32 index) {
  CmObject* element = at(index);
  return element && removeObject(element);
}

void CmLinkedList::removeAll() {
  // The fields are cleared first, so an element whose destruction looks at the list
  // finds it empty.
  Node* n = head_;
  head_ = tail_ = nullptr;
  count_ = 0;
  while (n) {
    // Read before the node is deleted; the local chain is the only way left to reach the remaining
    // nodes.
    Node* following = n->next;
    CmObject* element = n->element;
    delete n;
    releaseRemoved(element);
    n = following;
  }
}

CmObject* CmLinkedList::at(int32 index) const {
  if (index < 0 || index >= count_) return nullptr;
  Node* n = head_;
  for (int32 i = 0; i < index && n; ++i) n = n->next;
  return n ? n->element : nullptr;
}

CmObject* CmLinkedList::find(const CmObject* probe) const { return CmNodeWalk::find(head_, probe); }

bool CmLinkedList::containsObject(const CmObject* object) const {
  return object && nodeOf(object, nullptr);
}

int32 CmLinkedList::countEqual(const CmObject* probe) const {
  return CmNodeWalk::countEqual(head_, probe);
}

int32 CmLinkedList::indexOfEqual(const CmObject* probe) const {
  return CmNodeWalk::indexOfEqual(head_, probe);
}

int32 CmLinkedList::indexOfIterator(const CmIterator& iterator) const {
  return CmNodeWalk::indexOfIterator(head_, iterator);
}

bool CmLinkedList::addAllFrom(const CmContainer& other) {
  // Appending a list to itself would keep putting new nodes ahead of its own iterator.
  if (&other == this) return true;
  CmIterator* it = other.newIterator();
  if (!it) return true;
  while (!it->done()) add(it->next());
  delete it;
  return true;
}

CmIterator* CmLinkedList::newIterator() const {
  return new (std::nothrow) CmLinkedListIterator(*this);
}

CmObject* CmLinkedListIterator::advance() {
  if (!node_) return nullptr;
  CmObject* element = node_->element;
  node_ = node_->next;
  return element;
}

// Returns the element under the cursor, then steps back. Nodes have no back link, so the
// predecessor is found from the head and a full backward pass takes quadratic time. Stepping back
// from the head leaves a null node, which isDone reports as the end.
CmObject* CmLinkedListIterator::previous() {
  if (!node_) return nullptr;
  CmObject* element = node_->element;
  CmLinkedList::Node* before = nullptr;
  for (CmLinkedList::Node* n = list_.getHead(); n && n != node_; n = n->next) before = n;
  node_ = before;
  return element;
}
