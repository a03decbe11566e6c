#pragma once

#include <memory>

// One lock per plug-in instance that serialises parameter changes into the engine, resets
// and block processing: a critical section on Windows, a recursive mutex elsewhere.
// Recursive: the thread that holds it may take it again. Created and destroyed with its
// plug-in (creation allocates; lock and unlock do not); any thread may lock it. Meets the
// standard's BasicLockable, so std::lock_guard can hold it too.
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
  std::unique_ptr<Impl> impl_;
};

// Holds a PluginLock for the lifetime of a scope.
class PluginLockGuard {
public:
  explicit PluginLockGuard(PluginLock& lockToHold) : held_(lockToHold) { held_.lock(); }
  ~PluginLockGuard() { held_.unlock(); }
  PluginLockGuard(const PluginLockGuard&) = delete;
  PluginLockGuard& operator=(const PluginLockGuard&) = delete;

private:
  PluginLock& held_;
};
