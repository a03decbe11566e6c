/*
 * Backs the engine lock with a critical section that is initialised before first use and deleted
 * before its memory is freed.
 */
#include "EngineLock.h"

#include <windows.h>

struct EngineLock::Native {
    CRITICAL_SECTION section;
};

EngineLock::EngineLock() : native(new Native)
{
    InitializeCriticalSection(&native->section);
}

EngineLock::~EngineLock()
{
    DeleteCriticalSection(&native->section);
    delete native;
}

void EngineLock::lock()
{
    EnterCriticalSection(&native->section);
}

void EngineLock::unlock()
{
    LeaveCriticalSection(&native->section);
}
