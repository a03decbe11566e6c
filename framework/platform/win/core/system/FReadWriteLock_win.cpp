/*
 * Lets in many readers or one writer, using a mutex, an event that is set while no reader is
 * inside, and a semaphore whose count is the number of readers. A writer keeps the mutex for its
 * whole stay, which holds off new readers and other writers.
 */
#include "FReadWriteLock.h"
#include <windows.h>

FReadWriteLock::FReadWriteLock() {
  mutex_ = CreateMutexA(nullptr, FALSE, nullptr);
  noReaders_ = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  readers_ = CreateSemaphoreA(nullptr, 0, 0x7fffffff, nullptr);
}

FReadWriteLock::~FReadWriteLock() {
  if (mutex_) CloseHandle(mutex_);
  if (noReaders_) CloseHandle(noReaders_);
  if (readers_) CloseHandle(readers_);
}

bool FReadWriteLock::isValid() const { return mutex_ && noReaders_ && readers_; }

void FReadWriteLock::lockShared() {
  WaitForSingleObject(mutex_, INFINITE);
  LONG before = 0;
  ReleaseSemaphore(readers_, 1, &before);
  // A previous count of 0 means this is the first reader, so writers must now wait.
  if (before == 0) ResetEvent(noReaders_);
  ReleaseMutex(mutex_);
}

void FReadWriteLock::unlockShared() {
  HANDLE both[2] = {mutex_, readers_};
  // Takes one reader's unit under the mutex: of 2 readers 1 remains, and the event stays reset.
  WaitForMultipleObjects(2, both, TRUE, INFINITE);
  // Giving the unit back and taking it again tells how many readers remain.
  LONG remaining = 0;
  ReleaseSemaphore(readers_, 1, &remaining);
  WaitForSingleObject(readers_, 0);
  if (remaining == 0) SetEvent(noReaders_);
  ReleaseMutex(mutex_);
}

void FReadWriteLock::lockExclusive() {
  // Waiting for both together leaves the mutex free until the last reader has gone; held earlier,
  // it would keep readers from leaving.
  HANDLE both[2] = {mutex_, noReaders_};
  WaitForMultipleObjects(2, both, TRUE, INFINITE);
}

void FReadWriteLock::unlockExclusive() { ReleaseMutex(mutex_); }
