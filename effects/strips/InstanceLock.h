#pragma once

// The lock of one plug-in instance: serialises parameter changes into the engine, the
// reset on resume and block processing. Recursive: the thread that holds it may take it
// again. A recursive mutex in the Mac build, a critical section in the Windows builds.
// Meets the standard's BasicLockable, so std::lock_guard can hold it.
class InstanceLock {
public:
  InstanceLock();
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  void lock();
  void unlock();

private:
  struct Impl;
  Impl* impl;
};
