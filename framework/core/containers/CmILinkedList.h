// A singly linked list whose elements are their own nodes (CmILink): nothing is allocated
// per element. A link is in at most one list at a time. Copies hold clones of the links
// in mode 1; in modes 0 and 2 a copy stays empty, since the links cannot be in two lists.
#pragma once
#include "CmContainer.h"
#include "CmILink.h"

class CmILinkedList : public CmContainer {
  CM_DECLARE_CLASS
public:
  CmILinkedList() = default;
  CmILinkedList(const CmILinkedList& other);
  explicit CmILinkedList(const CmContainer& other);
  CmILinkedList& operator=(const CmILinkedList& other);
  ~CmILinkedList() override;
  CmObject* clone() const override;

  bool add(CmObject* element) override { return append(asLink(element)); }
  bool removeAtIterator(CmIterator& iterator) override {
    return removeLink(asLink(iterator.current()));
  }
  bool remove(CmObject* element) override;
  bool removeAt(int32 index) override { return removeLink(static_cast<CmILink*>(at(index))); }
  void removeAll() override;
  CmObject* at(int32 index) const override;
  CmObject* find(const CmObject* probe) const override;
  bool contains(const CmObject* probe) const override { return find(probe) != nullptr; }
  int32 countEqual(const CmObject* probe) const override;
  CmIterator* newIterator() const override;
  void copyFrom(const CmContainer& other) override;
  // The container's stream form; a link the stream names twice is refused, not relinked.
  bool readFrom(FArchive& archive) override;

  bool append(CmILink* link);
  bool prepend(CmILink* link);
  bool insertAt(int32 index, CmILink* link);
  bool insertAfter(const CmObject* probe, CmILink* link);
  bool insertBefore(const CmObject* probe, CmILink* link);
  bool insertAfterIterator(const CmIterator& iterator, CmILink* link);
  bool insertBeforeIterator(const CmIterator& iterator, CmILink* link);
  bool replaceAt(int32 index, CmILink* link);
  CmILink* removeFirst();
  CmILink* removeLast();
  bool removeLink(CmILink* link);
  int32 indexOfEqual(const CmObject* probe) const;
  int32 indexOfIterator(const CmIterator& iterator) const;

  CmILink* getHead() const { return head_; }
  CmILink* getTail() const { return tail_; }

private:
  static CmILink* asLink(CmObject* element) {
    return element && element->isTypeOf("CmILink") ? static_cast<CmILink*>(element) : nullptr;
  }
  bool linkAfter(CmILink* before, CmILink* link);
  CmILink* predecessor(const CmILink* link, bool& found) const;

  CmILink* head_ = nullptr;
  CmILink* tail_ = nullptr;
};

class CmILinkedListIterator : public CmIterator {
public:
  explicit CmILinkedListIterator(const CmILinkedList& list) : list_(list), link_(list.getHead()) {}
  bool isDone() const override { return link_ == nullptr; }
  CmObject* advance() override;
  CmObject* previous() override;
  CmObject* current() const override { return link_; }
  void first() override { link_ = list_.getHead(); }
  void last() override { link_ = list_.getTail(); }

private:
  const CmILinkedList& list_;
  CmILink* link_ = nullptr;
};
