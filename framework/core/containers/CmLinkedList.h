// A singly linked list of objects with one node per element. Appending, prepending and
// taking the first element are constant time; everything naming an index, a probe or an
// object walks from the head. Null elements are refused.
#pragma once
#include "CmContainer.h"

class CmLinkedList : public CmContainer {
  CM_DECLARE_CLASS
public:
  struct Node {
    Node* next = nullptr;
    CmObject* element = nullptr;
  };

  CmLinkedList() = default;
  CmLinkedList(const CmLinkedList& other);
  explicit CmLinkedList(const CmContainer& other);
  CmLinkedList& operator=(const CmLinkedList& other);
  ~CmLinkedList() override;
  CmObject* clone() const override;

  bool add(CmObject* element) override { return append(element); }
  bool removeAtIterator(CmIterator& iterator) override;
  bool remove(CmObject* element) override;
  bool removeAt(int32 index) override;
  void removeAll() override;
  CmObject* at(int32 index) const override;
  CmObject* find(const CmObject* probe) const override;
  bool contains(const CmObject* probe) const override { return find(probe) != nullptr; }
  bool containsObject(const CmObject* object) const override;
  int32 countEqual(const CmObject* probe) const override;
  CmIterator* newIterator() const override;

  bool append(CmObject* element);
  bool prepend(CmObject* element);
  bool insertAt(int32 index, CmObject* element);
  bool insertSorted(CmObject* element);
  bool insertAfter(const CmObject* probe, CmObject* element);
  bool insertBefore(const CmObject* probe, CmObject* element);
  bool insertAfterIterator(const CmIterator& iterator, CmObject* element);
  bool insertBeforeIterator(const CmIterator& iterator, CmObject* element);
  bool replaceAt(int32 index, CmObject* element);
  CmObject* removeFirst();
  CmObject* removeLast();
  bool removeObject(CmObject* object);
  int32 indexOfEqual(const CmObject* probe) const;
  int32 indexOfIterator(const CmIterator& iterator) const;
  bool addAllFrom(const CmContainer& other);

  Node* getHead() const { return head_; }
  Node* getTail() const { return tail_; }

private:
  Node* nodeOf(const CmObject* object, Node** before) const;
  // Links a new node after `before` (null: at the head). False when no node is made.
  bool linkAfter(Node* before, CmObject* element);

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
};

class CmLinkedListIterator : public CmIterator {
public:
  explicit CmLinkedListIterator(const CmLinkedList& list) : list_(list), node_(list.getHead()) {}
  bool isDone() const override { return node_ == nullptr; }
  CmObject* advance() override;
  CmObject* previous() override;
  CmObject* current() const override { return node_ ? node_->element : nullptr; }
  void first() override { node_ = list_.getHead(); }
  void last() override { node_ = list_.getTail(); }

private:
  const CmLinkedList& list_;
  CmLinkedList::Node* node_ = nullptr;
};
