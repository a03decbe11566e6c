// A singly linked list of values, one node per value.
#pragma once
#include "CmTContainer.h"

// Chains values through forward links only, with pointers to both ends, so add and prepend take
// constant time. Removal needs the node before the one that goes, which removeAt finds by walking
// from the head; remove turns a value into a position and leaves the unlinking to it. head_ and
// tail_ are both null exactly when the list is empty. The iterator refers to the list and must not
// outlive it.
template <typename T>
class CmTLinkedList : public CmTContainer<T> {
public:
  struct Node {
    Node* next = nullptr;
    T value{};
  };

  CmTLinkedList() = default;
  CmTLinkedList(const CmTLinkedList& other) : CmTContainer<T>(other) { this->addAll(other); }
  ~CmTLinkedList() override { removeAll(); }
  CmTContainer<T>* create() const override { return new (std::nothrow) CmTLinkedList; }

  bool add(const T& value) override {
    Node* node = new (std::nothrow) Node;
    if (!node) return false;
    node->value = value;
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
    head_ = node;
    // The new node is also the end only when the list was empty; otherwise tail_ stays.
    if (!tail_) tail_ = node;
    ++this->count_;
    return true;
  }
  bool remove(const T& value) override {
    int32 i = 0;
    for (Node* n = head_; n; n = n->next, ++i)
      if (n->value == value) return removeAt(i);
    return false;
  }
  bool removeAt(int32 index) override {
    if (index < 0 || index >= this->count_) return false;
    Node* before = nullptr;
    Node* n = head_;
    for (int32 i = 0; i < index; ++i) {
      before = n;
      n = n->next;
    }
    if (before)
      before->next = n->next;
    else
      head_ = n->next;
    // Removing the last node moves the end back to its predecessor, which is null if that was the
    // sole node. Without this, add would link through a deleted node.
    if (tail_ == n) tail_ = before;
    --this->count_;
    delete n;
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
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
};

template <typename T>
class CmTLinkedListIterator : public CmTIterator<T> {
public:
  explicit CmTLinkedListIterator(const CmTLinkedList<T>& list)
      : list_(list), node_(list.getHead()) {}
  bool done() const override { return node_ == nullptr; }
  T& next() override {
    if (!node_) return list_.defaultValue();
    T& v = node_->value;
    // The cursor moves on before the value is returned, so the node just passed can be removed
    // without disturbing it.
    node_ = node_->next;
    return v;
  }
  T& previous() override {
    if (!node_) return list_.defaultValue();
    T& v = node_->value;
    typename CmTLinkedList<T>::Node* before = nullptr;
    // Finds the predecessor by walking from the head, so each step back costs time in proportion
    // to the position. From the head itself, before stays null and the cursor is done.
    for (auto* n = list_.getHead(); n && n != node_; n = n->next) before = n;
    node_ = before;
    return v;
  }
  T& current() const override { return node_ ? node_->value : list_.defaultValue(); }
  void first() override { node_ = list_.getHead(); }
  void last() override { node_ = list_.getTail(); }

private:
  const CmTLinkedList<T>& list_;
  typename CmTLinkedList<T>::Node* node_ = nullptr;
};

template <typename T>
CmTIterator<T>* CmTLinkedList<T>::newIterator() const {
  return new (std::nothrow) CmTLinkedListIterator<T>(*this);
}
