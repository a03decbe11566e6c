// A last-in first-out list: push prepends, pop hands the top element and the list's
// reference to the caller.
#pragma once
#include "CmLinkedList.h"

class CmStack : public CmLinkedList {
  CM_DECLARE_CLASS
public:
  CmStack() = default;
  CmStack(const CmStack& other) : CmLinkedList(other) {}
  explicit CmStack(const CmContainer& other) : CmLinkedList(other) {}
  CmStack& operator=(const CmStack& other) {
    CmLinkedList::operator=(other);
    return *this;
  }
  ~CmStack() override = default;
  CmObject* clone() const override;

  bool push(CmObject* element) { return prepend(element); }
  CmObject* pop() { return removeFirst(); }
  CmObject* top() const { return getHead() ? getHead()->element : nullptr; }
};
