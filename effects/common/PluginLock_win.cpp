#include "PluginLock.h"

#include <windows.h>

struct PluginLock::Impl {
  CRITICAL_SECTION section;
};

PluginLock::PluginLock() : impl(new Impl) { InitializeCriticalSection(&impl->section); }

PluginLock::~PluginLock() { DeleteCriticalSection(&impl->section); }

void PluginLock::lock() { EnterCriticalSection(&impl->section); }

void PluginLock::unlock() { LeaveCriticalSection(&impl->section); }
