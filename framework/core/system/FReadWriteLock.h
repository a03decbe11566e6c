// A lock for many readers or one writer. Readers never wait for each other; a writer
// waits until no reader holds the lock, and a reader that arrives while a writer holds
// it waits for the writer. The writer may also take shared holds; a reader may not take
// the exclusive lock. Any thread may use it.
#pragma once
#include "CmTypes.h"

class FReadWriteLock {
public:
  FReadWriteLock();
  ~FReadWriteLock();
  FReadWriteLock(const FReadWriteLock&) = delete;
  FReadWriteLock& operator=(const FReadWriteLock&) = delete;

  bool isValid() const;
  void lockShared();
  void unlockShared();
  void lockExclusive();
  void unlockExclusive();

private:
  // Windows: a mutex, a manual-reset no-readers event and a semaphore counting the readers.
  // Mac: one state record.
  void* mutex_ = nullptr;
  void* noReaders_ = nullptr;
  void* readers_ = nullptr;
};
