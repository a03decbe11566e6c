/*
 * Wraps a linked list so that each operation runs under one lock.
 */
#include "FLockedList.h"

FLockedList::~FLockedList() {
  // No lock is taken here: other threads must have finished with the list.
  delete lock_;
  delete list_;
}

bool FLockedList::append(void* value) {
  FLockGuard guard(*lock_);
  return list_->add(value);
}

bool FLockedList::prepend(void* value) {
  FLockGuard guard(*lock_);
  return list_->prepend(value);
}

void* FLockedList::takeFirst() {
  FLockGuard guard(*lock_);
  // A stored null looks the same to the caller as an empty list.
  void* value = nullptr;
  return list_->removeFirst(value) ? value : nullptr;
}

void* FLockedList::takeLast() {
  FLockGuard guard(*lock_);
  void* value = nullptr;
  return list_->removeLast(value) ? value : nullptr;
}

int32 FLockedList::count() {
  FLockGuard guard(*lock_);
  return list_->count();
}
