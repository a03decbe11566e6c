// A list of untyped pointers that any number of threads may add to and take from: every
// operation holds the list's own lock. It owns nothing it lists; a worker thread keeps
// its job queue in one.
#pragma once
#include "CmTDLinkedList.h"
#include "FLock.h"

class FLockedList {
public:
  FLockedList() = default;
  ~FLockedList();
  FLockedList(const FLockedList&) = delete;
  FLockedList& operator=(const FLockedList&) = delete;

  // False only when no node could be made.
  bool append(void* value);
  bool prepend(void* value);
  // The first (last) value, removed from the list; null when the list is empty.
  void* takeFirst();
  void* takeLast();
  int32 count();

private:
  FLock* lock_ = new FLock("FLock");
  CmTDLinkedList<void*>* list_ = new CmTDLinkedList<void*>;
};
