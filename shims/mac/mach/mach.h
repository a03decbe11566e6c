// Stand-in for the small part of the Mach interface, and of the Mac's non-portable
// pthread extensions that work on Mach threads, that the framework's Mac thread bodies
// call: semaphores, suspended thread creation and resumption, relative condition waits
// and per-thread scheduling policy. Bodies use POSIX. Mac numbering throughout
// (SCHED_OTHER 1, SCHED_RR 2 in the policy calls below).
#pragma once
#include <pthread.h>
#include <time.h>

extern "C" {

typedef int kern_return_t;
typedef unsigned int mach_port_t;
typedef mach_port_t task_t;
typedef mach_port_t thread_act_t;
typedef struct QxmMachSemaphore* semaphore_t;

struct mach_timespec_t {
  unsigned int tv_sec;
  int tv_nsec;
};

enum {
  KERN_SUCCESS = 0,
  KERN_INVALID_ARGUMENT = 4,
  KERN_FAILURE = 5,
  KERN_RESOURCE_SHORTAGE = 6,
  KERN_ABORTED = 14,
  KERN_OPERATION_TIMED_OUT = 49
};
enum { SYNC_POLICY_FIFO = 0 };
enum { QXM_MAC_SCHED_OTHER = 1, QXM_MAC_SCHED_RR = 2 };

task_t mach_task_self(void);
// The calling thread's Mach id (one per thread for the life of the process).
mach_port_t mach_thread_self(void);

kern_return_t semaphore_create(task_t task, semaphore_t* semaphore, int policy, int value);
kern_return_t semaphore_destroy(task_t task, semaphore_t semaphore);
kern_return_t semaphore_signal(semaphore_t semaphore);
kern_return_t semaphore_wait(semaphore_t semaphore);
kern_return_t semaphore_timedwait(semaphore_t semaphore, mach_timespec_t wait_time);

// A thread that waits before its start routine until thread_resume is called for it.
int pthread_create_suspended_np(pthread_t* thread, const pthread_attr_t* attr,
                                void* (*start)(void*), void* arg);
mach_port_t pthread_mach_thread_np(pthread_t thread);
kern_return_t thread_resume(thread_act_t thread);
int pthread_cond_timedwait_relative_np(pthread_cond_t* cond, pthread_mutex_t* mutex,
                                       const struct timespec* relative);

// The Mac's scheduling policy and priority of a thread (policy QXM_MAC_SCHED_OTHER or
// QXM_MAC_SCHED_RR, priority 0 to 63). Kept per thread by the stand-in; the Linux
// scheduler is not touched. A new thread has (QXM_MAC_SCHED_OTHER, 31).
int qxm_mac_pthread_getschedparam(pthread_t thread, int* policy, int* priority);
int qxm_mac_pthread_setschedparam(pthread_t thread, int policy, int priority);

// Test hook: how often qxm_mac_pthread_setschedparam changed a thread so far.
int QxmShimSchedChangeCount(void);
}
