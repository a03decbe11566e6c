/*
 * Lets several threads hold the lock shared, or one hold it exclusively with nesting. The hold
 * counts decide who may enter. A thread that may not sleeps on the condition and tests the counts
 * again when woken.
 */
#include "FReadWriteLock.h"
#include "PthreadCleanup_mac.h"
#include <new>
#include <pthread.h>

namespace {
// Every change happens under the state mutex; waiters sleep on one condition and look
// again after every release.
struct MacReadWriteState {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
  pthread_t owner{};
  int32 sharedHolds = 0;
  int32 exclusiveHolds = 0;
  int32 waitingReaders = 0;
  int32 waitingWriters = 0;
};
MacReadWriteState* state(void* p) { return static_cast<MacReadWriteState*>(p); }

// The owner is not cleared on release, so it means something only while exclusiveHolds is above 0.
bool ownedByCaller(const MacReadWriteState* s) {
  return s->exclusiveHolds > 0 && pthread_equal(s->owner, pthread_self());
}
} // namespace

FReadWriteLock::FReadWriteLock() { mutex_ = new (std::nothrow) MacReadWriteState; }

FReadWriteLock::~FReadWriteLock() {
  if (MacReadWriteState* s = state(mutex_)) {
    pthread_cond_destroy(&s->changed);
    pthread_mutex_destroy(&s->mutex);
    delete s;
  }
}

// Ask this before locking: the lock and unlock methods use the state without a null test.
bool FReadWriteLock::isValid() const { return mutex_ != nullptr; }

void FReadWriteLock::lockShared() {
  MacReadWriteState* s = state(mutex_);
  pthread_mutex_lock(&s->mutex);
  // Waiting writers are not considered, so new readers go ahead of them. The exclusive owner
  // passes too.
  while (s->exclusiveHolds > 0 && !ownedByCaller(s)) {
    ++s->waitingReaders;
    pthread_cleanup_push(unlockCancelled, &s->mutex);
    pthread_cond_wait(&s->changed, &s->mutex);
    pthread_cleanup_pop(0);
    --s->waitingReaders;
  }
  ++s->sharedHolds;
  pthread_mutex_unlock(&s->mutex);
}

void FReadWriteLock::unlockShared() {
  MacReadWriteState* s = state(mutex_);
  pthread_mutex_lock(&s->mutex);
  if (s->sharedHolds > 0) --s->sharedHolds;
  if (s->waitingWriters) pthread_cond_broadcast(&s->changed);
  pthread_mutex_unlock(&s->mutex);
}

void FReadWriteLock::lockExclusive() {
  MacReadWriteState* s = state(mutex_);
  pthread_mutex_lock(&s->mutex);
  // A caller's own shared hold counts here as well, so it must be given up before asking for the
  // exclusive one.
  while (s->sharedHolds > 0 || (s->exclusiveHolds > 0 && !ownedByCaller(s))) {
    ++s->waitingWriters;
    pthread_cleanup_push(unlockCancelled, &s->mutex);
    pthread_cond_wait(&s->changed, &s->mutex);
    pthread_cleanup_pop(0);
    --s->waitingWriters;
  }
  s->owner = pthread_self();
  ++s->exclusiveHolds;
  pthread_mutex_unlock(&s->mutex);
}

void FReadWriteLock::unlockExclusive() {
  MacReadWriteState* s = state(mutex_);
  pthread_mutex_lock(&s->mutex);
  if (s->exclusiveHolds > 0) --s->exclusiveHolds;
  // After two nested locks the first unlock leaves 1, and woken threads go back to sleep.
  if (s->waitingWriters || s->waitingReaders) pthread_cond_broadcast(&s->changed);
  pthread_mutex_unlock(&s->mutex);
}
