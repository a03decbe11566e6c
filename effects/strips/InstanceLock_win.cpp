/*
 * Implements the instance lock with a critical section, which its owning thread may re-enter; each
 * entry needs a matching leave.
 */
#include "InstanceLock.h"

#include <windows.h>

struct InstanceLock::Impl {
  CRITICAL_SECTION section;
};

InstanceLock::InstanceLock() : impl(new Impl) { InitializeCriticalSection(&impl->section); }

InstanceLock::~InstanceLock() {
  // Must precede the delete, and no thread may still hold the section.
  DeleteCriticalSection(&impl->section);
  delete impl;
}

void InstanceLock::lock() { EnterCriticalSection(&impl->section); }

void InstanceLock::unlock() { LeaveCriticalSection(&impl->section); }
