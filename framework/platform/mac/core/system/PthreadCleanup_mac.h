// Cancellation clean-up of the Mac synchronisation bodies: a thread cancelled while it
// waits on a condition gives back the mutex the wait took again.
#pragma once
#include <pthread.h>

inline void unlockCancelled(void* mutex) {
  pthread_mutex_unlock(static_cast<pthread_mutex_t*>(mutex));
}
