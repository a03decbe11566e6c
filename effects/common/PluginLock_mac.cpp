/*
 * Backs PluginLock with std::recursive_mutex, so every lock needs its own unlock.
 */
#include "PluginLock.h"

#include <mutex>

struct PluginLock::Impl {
  std::recursive_mutex mutex;
};

PluginLock::PluginLock() : impl_(new Impl) {}

PluginLock::~PluginLock() = default;

void PluginLock::lock() { impl_->mutex.lock(); }

void PluginLock::unlock() { impl_->mutex.unlock(); }
