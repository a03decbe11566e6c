// The same critical section as FLock under its own default name, without tryLock; the
// platform controller holds two of them.
#pragma once
#include "FLock.h"

class FRecursiveLock : private FLock {
public:
  explicit FRecursiveLock(const char* name = "FRecursiveLock") : FLock(name) {}
  ~FRecursiveLock() = default;

  using FLock::lock;
  using FLock::unlock;
};
