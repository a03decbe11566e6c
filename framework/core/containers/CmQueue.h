// A first-in first-out list: put appends, get hands the oldest element and the list's
// reference to the caller.
#pragma once
#include "CmLinkedList.h"

class CmQueue : public CmLinkedList {
  CM_DECLARE_CLASS
public:
  CmQueue() = default;
  CmQueue(const CmQueue& other) : CmLinkedList(other) {}
  explicit CmQueue(const CmContainer& other) : CmLinkedList(other) {}
  CmQueue& operator=(const CmQueue& other) {
    CmLinkedList::operator=(other);
    return *this;
  }
  ~CmQueue() override = default;
  CmObject* clone() const override;

  bool put(CmObject* element) { return append(element); }
  CmObject* get() { return removeFirst(); }
  CmObject* peek() const { return getHead() ? getHead()->element : nullptr; }
};
