#pragma once

#include <memory>

// One lock per plug-in instance that serialises the engine part of parameter changes
// with block processing: a critical section on Windows, a mutex elsewhere. Not
// recursive. Created and destroyed with its plug-in (creation allocates; lock and unlock
// do not); any thread may lock it.
class PluginLock {
public:
  PluginLock();
  ~PluginLock();
  PluginLock(const PluginLock&) = delete;
  PluginLock& operator=(const PluginLock&) = delete;

  void lock();
  void unlock();

private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

// Holds a PluginLock for the lifetime of a scope.
class PluginLockGuard {
public:
  explicit PluginLockGuard(PluginLock& lockToHold) : held(lockToHold) { held.lock(); }
  ~PluginLockGuard() { held.unlock(); }
  PluginLockGuard(const PluginLockGuard&) = delete;
  PluginLockGuard& operator=(const PluginLockGuard&) = delete;

private:
  PluginLock& held;
};
