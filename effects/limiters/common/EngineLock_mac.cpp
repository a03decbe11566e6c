/*
 * Backs the engine lock with a heap-allocated std::mutex; locking twice on one thread is
 * undefined.
 */
#include "EngineLock.h"

#include <mutex>

struct EngineLock::Native {
    std::mutex mutex;
};

EngineLock::EngineLock() : native(new Native) {}

EngineLock::~EngineLock()
{
    delete native;
}

void EngineLock::lock()
{
    native->mutex.lock();
}

void EngineLock::unlock()
{
    native->mutex.unlock();
}
