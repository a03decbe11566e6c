#include "FEvent.h"
#include <cerrno>
#include <new>
#include <pthread.h>

namespace {
// signalled: set by signal until one waiter takes it; pulses: releases owed to threads
// that were waiting when pulse was called (dropped once nobody waits).
struct MacEvent {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
  int32 signalled = 0;
  int32 pulses = 0;
  int32 waiters = 0;
};
MacEvent* event(void* handle) { return static_cast<MacEvent*>(handle); }

// A waiter whose thread is cancelled (FThread::terminate) leaves the event usable.
void leaveCancelled(void* handle) {
  MacEvent* e = event(handle);
  if (--e->waiters < e->pulses) e->pulses = e->waiters;
  pthread_mutex_unlock(&e->mutex);
}
} // namespace

FEvent::FEvent(const char*) { handle_ = new (std::nothrow) MacEvent; }

FEvent::~FEvent() {
  if (MacEvent* e = event(handle_)) {
    pthread_cond_destroy(&e->cond);
    pthread_mutex_destroy(&e->mutex);
    delete e;
  }
}

void FEvent::signal() {
  MacEvent* e = event(handle_);
  pthread_mutex_lock(&e->mutex);
  e->signalled = 1;
  pthread_cond_signal(&e->cond);
  pthread_mutex_unlock(&e->mutex);
}

void FEvent::pulse() {
  MacEvent* e = event(handle_);
  pthread_mutex_lock(&e->mutex);
  if (e->waiters > e->pulses) {
    ++e->pulses;
    pthread_cond_broadcast(&e->cond);
  }
  pthread_mutex_unlock(&e->mutex);
}

void FEvent::reset() {
  MacEvent* e = event(handle_);
  pthread_mutex_lock(&e->mutex);
  e->signalled = 0;
  pthread_mutex_unlock(&e->mutex);
}

void FEvent::wait() { waitTimeout(-1); }

bool FEvent::waitTimeout(int32 milliseconds) {
  MacEvent* e = event(handle_);
  timespec relative{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  timespec until{};
  if (milliseconds >= 0) {
    // One deadline for the whole wait, so that spurious wake-ups do not stretch it.
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += relative.tv_sec;
    until.tv_nsec += relative.tv_nsec;
    if (until.tv_nsec >= 1000000000L) {
      until.tv_nsec -= 1000000000L;
      ++until.tv_sec;
    }
  }
  pthread_mutex_lock(&e->mutex);
  ++e->waiters;
  bool released = true;
  pthread_cleanup_push(leaveCancelled, e);
  while (!e->signalled && !e->pulses) {
    int rc = milliseconds < 0 ? pthread_cond_wait(&e->cond, &e->mutex)
                              : pthread_cond_timedwait(&e->cond, &e->mutex, &until);
    if (rc == ETIMEDOUT && !e->signalled && !e->pulses) {
      released = false;
      break;
    }
  }
  pthread_cleanup_pop(0);
  if (released) {
    if (e->pulses)
      --e->pulses;
    else
      e->signalled = 0;
  }
  if (--e->waiters < e->pulses) e->pulses = e->waiters;
  pthread_mutex_unlock(&e->mutex);
  return released;
}
