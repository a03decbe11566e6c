// A critical section embedded in the object whose state it guards. The thread that holds
// it may enter it again; every lock needs its unlock. Not copyable: the lock belongs to
// the object that created it.
#pragma once
#include "CmTypes.h"

class FLock {
public:
  explicit FLock(const char* name = "FLock");
  ~FLock();
  FLock(const FLock&) = delete;
  FLock& operator=(const FLock&) = delete;

  void lock();
  void unlock();
  // True when the lock was entered without waiting.
  bool tryLock();

private:
  // The native critical section (a CRITICAL_SECTION or a recursive POSIX mutex).
  alignas(8) unsigned char native_[64] = {};
};

// Holds an FLock for one scope.
class FLockGuard {
public:
  explicit FLockGuard(FLock& lock) : lock_(lock) { lock_.lock(); }
  ~FLockGuard() { lock_.unlock(); }
  FLockGuard(const FLockGuard&) = delete;
  FLockGuard& operator=(const FLockGuard&) = delete;

private:
  FLock& lock_;
};
