/*
 * Keeps a Windows critical section inside the object's own bytes; the thread that holds it may
 * enter again and must then leave as often as it entered.
 */
#include "FLock.h"
#include <new>
#include <windows.h>

static_assert(sizeof(CRITICAL_SECTION) <= 64, "the critical section fits its storage");

static CRITICAL_SECTION* section(unsigned char* storage) {
  return reinterpret_cast<CRITICAL_SECTION*>(storage);
}

// Placement new builds the section in native_, so there is no block to free later.
FLock::FLock(const char*) { InitializeCriticalSection(new (native_) CRITICAL_SECTION); }
FLock::~FLock() { DeleteCriticalSection(section(native_)); }
void FLock::lock() { EnterCriticalSection(section(native_)); }
void FLock::unlock() { LeaveCriticalSection(section(native_)); }
bool FLock::tryLock() { return TryEnterCriticalSection(section(native_)) != 0; }
