/*
 * Wraps a Mach semaphore that serves its waiters in order of arrival. Without a handle, wait fails
 * at once and signal does nothing.
 */
#include "FSemaphore.h"
#include <mach/mach.h>

FSemaphore::FSemaphore(int32 initialCount) {
  semaphore_t s = nullptr;
  if (semaphore_create(mach_task_self(), &s, SYNC_POLICY_FIFO, initialCount) == KERN_SUCCESS)
    handle_ = s;
}

FSemaphore::~FSemaphore() {
  if (handle_) semaphore_destroy(mach_task_self(), static_cast<semaphore_t>(handle_));
}

bool FSemaphore::wait(int32 milliseconds) {
  semaphore_t s = static_cast<semaphore_t>(handle_);
  if (!s) return false;
  // A negative time waits without limit.
  if (milliseconds < 0) return semaphore_wait(s) == KERN_SUCCESS;
  // 2500 ms becomes 2 s and 500000000 ns.
  mach_timespec_t time{static_cast<unsigned int>(milliseconds / 1000),
                       (milliseconds % 1000) * 1000000};
  return semaphore_timedwait(s, time) == KERN_SUCCESS;
}

void FSemaphore::signal(int32 count) {
  semaphore_t s = static_cast<semaphore_t>(handle_);
  if (!s) return;
  for (int32 i = 0; i < count; ++i) semaphore_signal(s);
}
