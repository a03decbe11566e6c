// A doubly linked list whose elements are their own nodes (CmIDLink). Insertion and
// removal next to a known link, joining and swapping lists are constant time. A link
// outside any list has both pointers null; links that still carry pointers, or are this
// list's head, are refused, so no link ends up in two places. Copies hold clones in mode
// 1 and stay empty in modes 0 and 2.
#pragma once
#include "CmContainer.h"
#include "CmIDLink.h"

class CmIDLinkedList : public CmContainer {
  CM_DECLARE_CLASS
public:
  CmIDLinkedList() = default;
  CmIDLinkedList(const CmIDLinkedList& other);
  explicit CmIDLinkedList(const CmContainer& other);
  CmIDLinkedList& operator=(const CmIDLinkedList& other);
  ~CmIDLinkedList() override;
  CmObject* clone() const override;

  bool add(CmObject* element) override { return append(asLink(element)); }
  bool removeAtIterator(CmIterator& iterator) override {
    return removeLink(asLink(iterator.current()));
  }
  bool remove(CmObject* element) override;
  bool removeAt(int32 index) override { return removeLink(static_cast<CmIDLink*>(at(index))); }
  void removeAll() override;
  CmObject* at(int32 index) const override;
  CmObject* find(const CmObject* probe) const override;
  bool contains(const CmObject* probe) const override { return find(probe) != nullptr; }
  int32 countEqual(const CmObject* probe) const override;
  CmIterator* newIterator() const override;
  void copyFrom(const CmContainer& other) override;

  bool append(CmIDLink* link) { return linkBetween(tail_, nullptr, link); }
  bool prepend(CmIDLink* link) { return linkBetween(nullptr, head_, link); }
  bool insertLinkAfter(CmIDLink* link, CmIDLink* newLink);
  bool insertLinkBefore(CmIDLink* link, CmIDLink* newLink);
  bool insertAfterIterator(const CmIterator& iterator, CmIDLink* link);
  bool insertBeforeIterator(const CmIterator& iterator, CmIDLink* link);
  bool insertAt(int32 index, CmIDLink* link);
  bool insertSorted(CmIDLink* link);
  bool replaceAt(int32 index, CmIDLink* link);
  bool removeLink(CmIDLink* link);
  CmIDLink* removeFirst();
  CmIDLink* removeLast();
  bool takeOver(CmIDLinkedList& other);
  bool swap(CmIDLinkedList& other);
  bool appendList(CmIDLinkedList& other);
  bool prependList(CmIDLinkedList& other);
  int32 indexOfEqual(const CmObject* probe) const;
  int32 indexOfIterator(const CmIterator& iterator) const;

  CmIDLink* getHead() const { return head_; }
  CmIDLink* getTail() const { return tail_; }

private:
  static CmIDLink* asLink(CmObject* element) {
    return element && element->isTypeOf("CmIDLink") ? static_cast<CmIDLink*>(element) : nullptr;
  }
  bool isFree(const CmIDLink* link) const {
    return link && !link->next && !link->previous && link != head_;
  }
  bool linkBetween(CmIDLink* before, CmIDLink* after, CmIDLink* link);
  void unlink(CmIDLink* link);

  CmIDLink* head_ = nullptr;
  CmIDLink* tail_ = nullptr;
};

class CmIDLinkedListIterator : public CmIterator {
public:
  explicit CmIDLinkedListIterator(const CmIDLinkedList& list)
      : list_(list), link_(list.getHead()) {}
  bool isDone() const override { return link_ == nullptr; }
  CmObject* advance() override {
    CmIDLink* l = link_;
    if (l) link_ = l->next;
    return l;
  }
  CmObject* previous() override {
    CmIDLink* l = link_;
    if (l) link_ = l->previous;
    return l;
  }
  CmObject* current() const override { return link_; }
  void first() override { link_ = list_.getHead(); }
  void last() override { link_ = list_.getTail(); }

private:
  const CmIDLinkedList& list_;
  CmIDLink* link_ = nullptr;
};
