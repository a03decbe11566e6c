/*
 * Keeps a recursive pthread mutex inside the object's own bytes: the constructor builds it in
 * place, the other methods reach it by a cast.
 */
#include "FLock.h"
#include <new>
#include <pthread.h>

static_assert(sizeof(pthread_mutex_t) <= 64, "the mutex fits its storage");

static pthread_mutex_t* mutex(unsigned char* storage) {
  return reinterpret_cast<pthread_mutex_t*>(storage);
}

FLock::FLock(const char*) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // The holding thread may lock again, and needs one unlock for each lock.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(new (native_) pthread_mutex_t, &attr);
  pthread_mutexattr_destroy(&attr);
}
FLock::~FLock() { pthread_mutex_destroy(mutex(native_)); }
void FLock::lock() { pthread_mutex_lock(mutex(native_)); }
void FLock::unlock() { pthread_mutex_unlock(mutex(native_)); }
bool FLock::tryLock() { return pthread_mutex_trylock(mutex(native_)) == 0; }
