/*
 * Provides counting semaphores, threads that start suspended, and recorded scheduling settings on
 * top of pthreads. A suspended thread is created at once but blocks on a Gate; its id from
 * pthread_mach_thread_np is what thread_resume uses to find and open that gate. Two process-wide
 * tables, each under its own mutex, hold the waiting gates and the scheduling values. Where locks
 * nest, gateMutex is taken first, then schedMutex or the gate's own mutex; keep that order.
 */
#include "mach.h"
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <new>

namespace {
std::atomic<unsigned int> gNextThreadId{0x1000};
// 0 means that this thread has not asked for its id yet; mach_thread_self assigns it once.
thread_local unsigned int tThreadId = 0;

// The values reported for a thread whose settings were never recorded.
struct SchedState {
  int policy = QXM_MAC_SCHED_OTHER;
  int priority = 31;
};
// A function-local static is built on first use, so calls made during static initialisation
// elsewhere also find it ready.
std::mutex& schedMutex() {
  static std::mutex m;
  return m;
}
std::map<pthread_t, SchedState>& schedTable() {
  static std::map<pthread_t, SchedState> t;
  return t;
}
std::atomic<int> gSchedChanges{0};

// A thread created suspended waits on its gate; the gate is found by Mach id.
struct Gate {
  std::mutex mutex;
  pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
  bool open = false;
  void* (*start)(void*) = nullptr;
  void* arg = nullptr;
};
std::mutex& gateMutex() {
  static std::mutex m;
  return m;
}
std::map<pthread_t, Gate*>& gates() {
  static std::map<pthread_t, Gate*> g;
  return g;
}

void* suspendedStart(void* p) {
  Gate* gate = static_cast<Gate*>(p);
  {
    std::unique_lock<std::mutex> lock(gate->mutex);
    while (!gate->open) pthread_cond_wait(&gate->cond, gate->mutex.native_handle());
  }
  // Copied out before the gate is deleted. The new thread frees the gate itself, after
  // thread_resume has taken it out of the table.
  void* (*start)(void*) = gate->start;
  void* arg = gate->arg;
  pthread_cond_destroy(&gate->cond);
  delete gate;
  return start(arg);
}
} // namespace

// A waiter whose thread is cancelled gives the semaphore's mutex back.
static void unlockCancelled(void* mutex) {
  pthread_mutex_unlock(static_cast<pthread_mutex_t*>(mutex));
}

struct QxmMachSemaphore {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t cond;
  long count = 0;
};

extern "C" {

task_t mach_task_self(void) { return 1; }

mach_port_t mach_thread_self(void) {
  if (!tThreadId) tThreadId = gNextThreadId.fetch_add(1);
  return tThreadId;
}

kern_return_t semaphore_create(task_t, semaphore_t* semaphore, int, int value) {
  if (!semaphore || value < 0) return KERN_INVALID_ARGUMENT;
  QxmMachSemaphore* s = new (std::nothrow) QxmMachSemaphore;
  if (!s) return KERN_RESOURCE_SHORTAGE;
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  // Must match the clock that semaphore_timedwait reads for its deadline; it also keeps changes to
  // the system time from altering the wait.
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(&s->cond, &attr);
  pthread_condattr_destroy(&attr);
  s->count = value;
  *semaphore = s;
  return KERN_SUCCESS;
}

kern_return_t semaphore_destroy(task_t, semaphore_t semaphore) {
  if (!semaphore) return KERN_INVALID_ARGUMENT;
  // No thread may still be waiting on or using the semaphore here.
  pthread_cond_destroy(&semaphore->cond);
  pthread_mutex_destroy(&semaphore->mutex);
  delete semaphore;
  return KERN_SUCCESS;
}

kern_return_t semaphore_signal(semaphore_t s) {
  if (!s) return KERN_INVALID_ARGUMENT;
  pthread_mutex_lock(&s->mutex);
  ++s->count;
  pthread_cond_signal(&s->cond);
  pthread_mutex_unlock(&s->mutex);
  return KERN_SUCCESS;
}

kern_return_t semaphore_wait(semaphore_t s) {
  if (!s) return KERN_INVALID_ARGUMENT;
  pthread_mutex_lock(&s->mutex);
  // pthread_cond_wait is a cancellation point and holds the mutex again when cleanup handlers run.
  // Push and pop must pair in the same block, so no return may stand between them.
  pthread_cleanup_push(unlockCancelled, &s->mutex);
  while (s->count == 0) pthread_cond_wait(&s->cond, &s->mutex);
  pthread_cleanup_pop(0);
  --s->count;
  pthread_mutex_unlock(&s->mutex);
  return KERN_SUCCESS;
}

kern_return_t semaphore_timedwait(semaphore_t s, mach_timespec_t wait_time) {
  if (!s || wait_time.tv_nsec < 0 || wait_time.tv_nsec >= 1000000000) return KERN_INVALID_ARGUMENT;
  timespec until;
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += wait_time.tv_sec;
  until.tv_nsec += wait_time.tv_nsec;
  // One carry is enough, since both parts are below a second: 5 s 800000000 ns plus 300000000 ns
  // becomes 6 s 100000000 ns.
  if (until.tv_nsec >= 1000000000) {
    until.tv_nsec -= 1000000000;
    ++until.tv_sec;
  }
  pthread_mutex_lock(&s->mutex);
  kern_return_t result = KERN_SUCCESS;
  pthread_cleanup_push(unlockCancelled, &s->mutex);
  while (s->count == 0) {
    // The count is checked again after a timeout, so a signal that arrives right at the deadline
    // is still consumed. A zero wait therefore works as a poll.
    if (pthread_cond_timedwait(&s->cond, &s->mutex, &until) == ETIMEDOUT && s->count == 0) {
      result = KERN_OPERATION_TIMED_OUT;
      break;
    }
  }
  pthread_cleanup_pop(0);
  if (result == KERN_SUCCESS) --s->count;
  pthread_mutex_unlock(&s->mutex);
  return result;
}

int pthread_create_suspended_np(pthread_t* thread, const pthread_attr_t* attr,
                                void* (*start)(void*), void* arg) {
  if (!thread || !start) return EINVAL;
  Gate* gate = new (std::nothrow) Gate;
  if (!gate) return ENOMEM;
  gate->start = start;
  gate->arg = arg;
  // Held until the gate is in the table, so no lookup or resume can run between creating the
  // thread and recording it.
  std::lock_guard<std::mutex> lock(gateMutex());
  int rc = pthread_create(thread, attr, suspendedStart, gate);
  if (rc != 0) {
    delete gate;
    return rc;
  }
  gates()[*thread] = gate;
  std::lock_guard<std::mutex> sched(schedMutex());
  // Overwrites any older entry, because pthread ids can be reused after a thread ends.
  schedTable()[*thread] = SchedState{};
  return 0;
}

// Mach ids of created threads are their pthread ids folded to 32 bits; only
// thread_resume and the tests use them.
mach_port_t pthread_mach_thread_np(pthread_t thread) {
  std::lock_guard<std::mutex> lock(gateMutex());
  auto it = gates().find(thread);
  if (it == gates().end()) return 0;
  // Derived from the gate's address, with the low bit set so that it is never 0: 0x55501240 gives
  // 0x5550125. Ask for it before resuming, since afterwards the gate is gone and the answer is 0.
  return static_cast<mach_port_t>(reinterpret_cast<uintptr_t>(it->second) >> 4) | 1u;
}

kern_return_t thread_resume(thread_act_t thread) {
  std::lock_guard<std::mutex> lock(gateMutex());
  for (auto it = gates().begin(); it != gates().end(); ++it) {
    Gate* gate = it->second;
    if ((static_cast<mach_port_t>(reinterpret_cast<uintptr_t>(gate) >> 4) | 1u) != thread) continue;
    // Erased before the gate opens, so the table never keeps a gate that its thread has deleted. A
    // second resume finds nothing and fails.
    gates().erase(it);
    std::lock_guard<std::mutex> g(gate->mutex);
    gate->open = true;
    pthread_cond_signal(&gate->cond);
    return KERN_SUCCESS;
  }
  return KERN_INVALID_ARGUMENT;
}

int pthread_cond_timedwait_relative_np(pthread_cond_t* cond, pthread_mutex_t* mutex,
                                       const struct timespec* relative) {
  if (!relative) return pthread_cond_wait(cond, mutex);
  timespec until;
  // The deadline uses the default clock of a condition variable, so cond must not have been set to
  // another one.
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += relative->tv_sec;
  until.tv_nsec += relative->tv_nsec;
  // A loop, because the caller's nanoseconds are not limited to one second: 2500000000 carries at
  // least twice.
  while (until.tv_nsec >= 1000000000) {
    until.tv_nsec -= 1000000000;
    ++until.tv_sec;
  }
  return pthread_cond_timedwait(cond, mutex, &until);
}

int qxm_mac_pthread_getschedparam(pthread_t thread, int* policy, int* priority) {
  if (!policy || !priority) return EINVAL;
  std::lock_guard<std::mutex> lock(schedMutex());
  auto it = schedTable().find(thread);
  // An unknown thread gets the defaults without being added to the table.
  SchedState s = it == schedTable().end() ? SchedState{} : it->second;
  *policy = s.policy;
  *priority = s.priority;
  return 0;
}

int qxm_mac_pthread_setschedparam(pthread_t thread, int policy, int priority) {
  if ((policy != QXM_MAC_SCHED_OTHER && policy != QXM_MAC_SCHED_RR) || priority < 0 ||
      priority > 63)
    return EINVAL;
  std::lock_guard<std::mutex> lock(schedMutex());
  // Only records the values for qxm_mac_pthread_getschedparam; the thread's real scheduling is
  // left alone.
  schedTable()[thread] = SchedState{policy, priority};
  gSchedChanges.fetch_add(1);
  return 0;
}

int QxmShimSchedChangeCount(void) { return gSchedChanges.load(); }
}
