/*
 * Backs PluginLock with a Windows critical section that lives as long as the object and must be
 * unowned at destruction.
 */
#include "PluginLock.h"

#include <windows.h>

struct PluginLock::Impl {
  CRITICAL_SECTION section;
};

PluginLock::PluginLock() : impl_(new Impl) { InitializeCriticalSection(&impl_->section); }

PluginLock::~PluginLock() { DeleteCriticalSection(&impl_->section); }

void PluginLock::lock() { EnterCriticalSection(&impl_->section); }

void PluginLock::unlock() { LeaveCriticalSection(&impl_->section); }
