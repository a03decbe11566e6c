#include "FBarrier.h"
#include "PthreadCleanup_mac.h"
#include <new>
#include <pthread.h>

namespace {
// round counts the completed meetings, so that a waiter leaves only when its own round
// is complete (not on a spurious wake-up).
struct MacBarrier {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
  uint32 round = 0;
};
} // namespace

FBarrier::FBarrier(int32 count) : count_(count) { event_ = new (std::nothrow) MacBarrier; }

FBarrier::~FBarrier() {
  if (MacBarrier* b = static_cast<MacBarrier*>(event_)) {
    pthread_cond_destroy(&b->cond);
    pthread_mutex_destroy(&b->mutex);
    delete b;
  }
}

void FBarrier::wait() {
  MacBarrier* b = static_cast<MacBarrier*>(event_);
  pthread_mutex_lock(&b->mutex);
  if (++arrived_ >= count_) {
    arrived_ = 0;
    ++b->round;
    pthread_cond_broadcast(&b->cond);
  } else {
    uint32 myRound = b->round;
    pthread_cleanup_push(unlockCancelled, &b->mutex);
    while (b->round == myRound) pthread_cond_wait(&b->cond, &b->mutex);
    pthread_cleanup_pop(0);
  }
  pthread_mutex_unlock(&b->mutex);
}
