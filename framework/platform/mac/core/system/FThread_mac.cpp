/*
 * Runs an FThread on a POSIX thread that is created suspended, so that its handle and Mach port
 * are stored before resumeNative lets it run. The thread id travels as raw bytes in the handle
 * field, and a null handle means there is nothing left to join or cancel. waitForEnd and terminate
 * use ownsHandle_ to tell a created thread from the adopted GUI thread.
 */
#include "FThread.h"
#include <cstring>
#include <mach/mach.h>
#include <pthread.h>

static_assert(sizeof(pthread_t) <= sizeof(void*), "a thread id fits the handle field");

namespace {
pthread_t threadOf(void* handle) {
  pthread_t t{};
  std::memcpy(&t, &handle, sizeof(t));
  return t;
}
void* handleOf(pthread_t t) {
  void* handle = nullptr;
  std::memcpy(&handle, &t, sizeof(t));
  return handle;
}

void* startRoutine(void* argument) {
  return reinterpret_cast<void*>(
      static_cast<intptr_t>(FThread::threadEntry(static_cast<FThread*>(argument))));
}

// Levels 0 to 5 as (policy, priority).
struct Schedule {
  int policy;
  int priority;
};
const Schedule kSchedules[6] = {{QXM_MAC_SCHED_OTHER, 15}, {QXM_MAC_SCHED_OTHER, 27},
                                {QXM_MAC_SCHED_OTHER, 31}, {QXM_MAC_SCHED_RR, 35},
                                {QXM_MAC_SCHED_RR, 39},    {QXM_MAC_SCHED_RR, 48}};

// Made once, at the first sleep. Nothing signals it, so a timed wait on it simply runs out its
// time.
semaphore_t sleepSemaphore() {
  static semaphore_t s = [] {
    semaphore_t created = nullptr;
    semaphore_create(mach_task_self(), &created, SYNC_POLICY_FIFO, 0);
    return created;
  }();
  return s;
}
} // namespace

bool FThread::createSuspended() {
  pthread_t t{};
  if (pthread_create_suspended_np(&t, nullptr, startRoutine, this) != 0) return false;
  handle_ = handleOf(t);
  threadId_ = pthread_mach_thread_np(t);
  ownsHandle_ = true;
  return true;
}

void FThread::resumeNative() { thread_resume(threadId_); }

// The level indexes the table untested and must be 0 to 5; level 3 asks for round robin at 35.
bool FThread::applyPriority(int32 level, int32) {
  pthread_t t = threadOf(handle_);
  int policy = 0, priority = 0;
  if (qxm_mac_pthread_getschedparam(t, &policy, &priority) != 0) return false;
  const Schedule& s = kSchedules[level];
  if (policy == s.policy && priority == s.priority) return true;
  return qxm_mac_pthread_setschedparam(t, s.policy, s.priority) == 0;
}

// The Mac has no process priority class: the class is only remembered.
void FThread::applyProcessClass(int32) {}

// The Mac build does not bind threads to processors.
bool FThread::setAffinity(int32 index) {
  affinity_ = index;
  return false;
}

// The argument is unused: the join blocks until the thread ends. Clearing the handle keeps a
// second call from joining again.
bool FThread::waitForEnd(int32) {
  if (!started_ || !handle_) return true;
  if (!ownsHandle_) return false;
  if (pthread_join(threadOf(handle_), nullptr) != 0) return false;
  handle_ = nullptr;
  return true;
}

void FThread::terminate() {
  if (!handle_) return;
  pthread_t t = threadOf(handle_);
  // Cancelling is only a request, so the thread may still run for a while after this returns.
  pthread_cancel(t);
  if (ownsHandle_) pthread_detach(t);
  handle_ = nullptr;
}

// A thread that was never joined is detached, so that its resources go when it ends.
void FThread::closeHandle() {
  pthread_detach(threadOf(handle_));
  handle_ = nullptr;
}

void FThread::sleep(int32 milliseconds) {
  semaphore_t s = sleepSemaphore();
  if (!s) return;
  if (milliseconds < 0) {
    semaphore_wait(s);
    return;
  }
  // 1500 ms becomes 1 s and 500000000 ns.
  mach_timespec_t time{static_cast<unsigned int>(milliseconds / 1000),
                       (milliseconds % 1000) * 1000000};
  semaphore_timedwait(s, time);
}

// Adopts the calling thread, so it must be constructed on the GUI thread itself.
FGUIThread::FGUIThread() {
  priority_ = 2;
  started_ = true;
  handle_ = handleOf(pthread_self());
  threadId_ = mach_thread_self();
  ownsHandle_ = false;
}
