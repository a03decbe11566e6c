// The searches every singly or doubly linked list answers the same way: a walk from the
// head along `next`. A node is either a separate node holding `element` or, in the
// intrusive lists, the element itself.
#pragma once
#include "CmIterator.h"
#include "CmObject.h"
#include <type_traits>

namespace CmNodeWalk {

template <class Node>
CmObject* elementOf(Node* node) {
  if constexpr (std::is_base_of_v<CmObject, Node>)
    return node;
  else
    return node->element;
}

// The first element equal to the probe (its isEqual), or null.
template <class Node>
CmObject* find(Node* head, const CmObject* probe) {
  if (!probe) return nullptr;
  for (Node* n = head; n; n = n->next)
    if (elementOf(n)->isEqual(probe)) return elementOf(n);
  return nullptr;
}

template <class Node>
int32 countEqual(Node* head, const CmObject* probe) {
  if (!probe) return 0;
  int32 c = 0;
  for (Node* n = head; n; n = n->next)
    if (elementOf(n)->isEqual(probe)) ++c;
  return c;
}

template <class Node>
int32 indexOfEqual(Node* head, const CmObject* probe) {
  if (!probe) return -1;
  int32 i = 0;
  for (Node* n = head; n; n = n->next, ++i)
    if (elementOf(n)->isEqual(probe)) return i;
  return -1;
}

// The index of the iterator's current element (by identity), or -1.
template <class Node>
int32 indexOfIterator(Node* head, const CmIterator& iterator) {
  CmObject* current = iterator.current();
  if (!current) return -1;
  int32 i = 0;
  for (Node* n = head; n; n = n->next, ++i)
    if (elementOf(n) == current) return i;
  return -1;
}

} // namespace CmNodeWalk
