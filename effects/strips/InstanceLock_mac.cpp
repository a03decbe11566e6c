/*
 * Implements the instance lock with a recursive mutex; every lock() needs its own unlock().
 */
#include "InstanceLock.h"

#include <mutex>

struct InstanceLock::Impl {
  std::recursive_mutex mutex;
};

InstanceLock::InstanceLock() : impl(new Impl) {}

InstanceLock::~InstanceLock() { delete impl; }

void InstanceLock::lock() { impl->mutex.lock(); }

void InstanceLock::unlock() { impl->mutex.unlock(); }
