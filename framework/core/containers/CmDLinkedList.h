// A doubly linked list of objects: like the singly linked list, with constant-time
// removal of the last element and backward steps.
#pragma once
#include "CmContainer.h"

// Keeps count_, head_, tail_ and the links in step: an empty list has both ends null, and
// otherwise the head has no previous and the tail no next. Null elements are refused, so code that
// walks the nodes can use the element without a test. The same object may appear more than once.
class CmDLinkedList : public CmContainer {
  CM_DECLARE_CLASS
public:
  // Holds a bare pointer; any reference to the element is counted through the container's mode,
  // not by the node.
  struct Node {
    Node* next = nullptr;
    CmObject* element = nullptr;
    Node* previous = nullptr;
  };

  CmDLinkedList() = default;
  CmDLinkedList(const CmDLinkedList& other);
  explicit CmDLinkedList(const CmContainer& other);
  CmDLinkedList& operator=(const CmDLinkedList& other);
  ~CmDLinkedList() override;
  CmObject* clone() const override;

  bool add(CmObject* element) override { return append(element); }
  bool removeAtIterator(CmIterator& iterator) override;
  bool remove(CmObject* element) override { return removeObject(element); }
  bool removeAt(int32 index) override;
  void removeAll() override;
  CmObject* at(int32 index) const override;
  CmObject* find(const CmObject* probe) const override;
  bool contains(const CmObject* probe) const override { return find(probe) != nullptr; }
  // Searches by address, whereas contains accepts an equal object.
  bool containsObject(const CmObject* object) const override { return object && nodeOf(object); }
  int32 countEqual(const CmObject* probe) const override;
  CmIterator* newIterator() const override;

  bool append(CmObject* element);
  bool prepend(CmObject* element);
  bool insertAt(int32 index, CmObject* element);
  bool insertAfter(const CmObject* probe, CmObject* element);
  bool insertBefore(const CmObject* probe, CmObject* element);
  bool insertAfterIterator(const CmIterator& iterator, CmObject* element);
  bool insertBeforeIterator(const CmIterator& iterator, CmObject* element);
  bool replaceAt(int32 index, CmObject* element);
  // Like removeLast, returns null when the list is empty; otherwise the list's reference, if its
  // mode holds one, goes to the caller.
  CmObject* removeFirst();
  CmObject* removeLast();
  bool removeObject(CmObject* object);
  int32 indexOfEqual(const CmObject* probe) const;
  int32 indexOfIterator(const CmIterator& iterator) const;
  bool addAllFrom(const CmContainer& other);

  // The nodes stay property of the list, and a pointer to one is valid only until that node is
  // removed.
  Node* getHead() const { return head_; }
  Node* getTail() const { return tail_; }

private:
  Node* nodeOf(const CmObject* object) const;
  Node* nodeAt(int32 index) const;
  // Links a new node after `before` (null: at the head).
  bool linkAfter(Node* before, CmObject* element);
  void unlink(Node* node);

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
};

// A cursor that works forwards and backwards and starts at the head. It is done when its node is
// null; first() or last() restarts it.
class CmDLinkedListIterator : public CmIterator {
public:
  explicit CmDLinkedListIterator(const CmDLinkedList& list) : list_(list), node_(list.getHead()) {}
  bool isDone() const override { return node_ == nullptr; }
  CmObject* advance() override;
  CmObject* previous() override;
  CmObject* current() const override { return node_ ? node_->element : nullptr; }
  void first() override { node_ = list_.getHead(); }
  void last() override { node_ = list_.getTail(); }
  CmDLinkedList::Node* currentNode() const { return node_; }
  const CmDLinkedList& getList() const { return list_; }

private:
  // Held by reference, so the list must outlive the iterator.
  const CmDLinkedList& list_;
  CmDLinkedList::Node* node_ = nullptr;
};
