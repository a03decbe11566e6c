// A doubly linked list of values: constant-time access at both ends.
#pragma once
#include "CmTContainer.h"

// Keeps each value in its own heap node linked both ways, so work at either end needs no walk.
// Single-node removals go through unlink, which repairs the neighbours, the ends and count_
// together. head_ and tail_ are both null exactly when the list is empty. The iterator walks the
// same nodes and keeps a reference to the list, so the list must outlive it.
template <typename T>
class CmTDLinkedList : public CmTContainer<T> {
public:
  struct Node {
    Node* next = nullptr;
    T value{};
    Node* previous = nullptr;
  };

  CmTDLinkedList() = default;
  CmTDLinkedList(const CmTDLinkedList& other) : CmTContainer<T>(other) { this->addAll(other); }
  ~CmTDLinkedList() override { removeAll(); }
  CmTContainer<T>* create() const override { return new (std::nothrow) CmTDLinkedList; }

  bool add(const T& value) override {
    Node* node = new (std::nothrow) Node;
    if (!node) return false;
    node->value = value;
    // The new node points back to the old end before tail_ moves on; in an empty list that is
    // null.
    node->previous = tail_;
    if (tail_)
      tail_->next = node;
    else
      head_ = node;
    tail_ = node;
    ++this->count_;
    return true;
  }
  bool prepend(const T& value) {
    Node* node = new (std::nothrow) Node;
    if (!node) return false;
    node->value = value;
    node->next = head_;
    if (head_)
      head_->previous = node;
    else
      tail_ = node;
    head_ = node;
    ++this->count_;
    return true;
  }
  // Both hand the value out; false when the list is empty.
  bool removeFirst(T& value) {
    if (!head_) return false;
    // The value is copied out first because unlink deletes the node that holds it.
    value = head_->value;
    unlink(head_);
    return true;
  }
  bool removeLast(T& value) {
    if (!tail_) return false;
    value = tail_->value;
    unlink(tail_);
    return true;
  }
  bool remove(const T& value) override {
    for (Node* n = head_; n; n = n->next)
      if (n->value == value) {
        unlink(n);
        return true;
      }
    return false;
  }
  bool removeAt(int32 index) override {
    if (index < 0 || index >= this->count_) return false;
    Node* n = head_;
    for (int32 i = 0; i < index; ++i) n = n->next;
    unlink(n);
    return true;
  }
  void removeAll() override {
    Node* n = head_;
    head_ = tail_ = nullptr;
    this->count_ = 0;
    while (n) {
      Node* following = n->next;
      delete n;
      n = following;
    }
  }
  CmTIterator<T>* newIterator() const override;

  Node* getHead() const { return head_; }
  Node* getTail() const { return tail_; }

private:
  // Takes n out of the chain and deletes it; n must belong to this list. Removing B from A, B, C
  // sets A's next to C and C's previous to A. Where a neighbour is missing, the matching end
  // pointer moves instead, so removing the sole node nulls both ends.
  void unlink(Node* n) {
    if (n->previous)
      n->previous->next = n->next;
    else
      head_ = n->next;
    if (n->next)
      n->next->previous = n->previous;
    else
      tail_ = n->previous;
    --this->count_;
    delete n;
  }

  Node* head_ = nullptr;
  Node* tail_ = nullptr;
};

template <typename T>
class CmTDLinkedListIterator : public CmTIterator<T> {
public:
  explicit CmTDLinkedListIterator(const CmTDLinkedList<T>& list)
      : list_(list), node_(list.getHead()) {}
  bool done() const override { return node_ == nullptr; }
  T& next() override {
    if (!node_) return list_.defaultValue();
    T& v = node_->value;
    node_ = node_->next;
    return v;
  }
  T& previous() override {
    if (!node_) return list_.defaultValue();
    T& v = node_->value;
    // Stepping back from the head makes the cursor done, and it keeps no position to return from;
    // first() or last() must restart it.
    node_ = node_->previous;
    return v;
  }
  T& current() const override { return node_ ? node_->value : list_.defaultValue(); }
  void first() override { node_ = list_.getHead(); }
  void last() override { node_ = list_.getTail(); }

private:
  const CmTDLinkedList<T>& list_;
  typename CmTDLinkedList<T>::Node* node_ = nullptr;
};

template <typename T>
CmTIterator<T>* CmTDLinkedList<T>::newIterator() const {
  return new (std::nothrow) CmTDLinkedListIterator<T>(*this);
}
