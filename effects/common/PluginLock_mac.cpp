#include "PluginLock.h"

#include <mutex>

struct PluginLock::Impl {
  std::recursive_mutex mutex;
};

PluginLock::PluginLock() : impl(new Impl) {}

PluginLock::~PluginLock() = default;

void PluginLock::lock() { impl->mutex.lock(); }

void PluginLock::unlock() { impl->mutex.unlock(); }
