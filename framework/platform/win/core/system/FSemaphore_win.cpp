/*
 * Wraps a counting semaphore: a successful wait takes one from the count, and signal adds to it.
 */
#include "FSemaphore.h"
#include <windows.h>

FSemaphore::FSemaphore(int32 initialCount) {
  handle_ = CreateSemaphoreA(nullptr, initialCount, 0x7fffffff, nullptr);
}

FSemaphore::~FSemaphore() {
  if (handle_) CloseHandle(handle_);
}

// A negative time waits without limit; a timeout and a failed wait both give false.
bool FSemaphore::wait(int32 milliseconds) {
  DWORD time = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
  return WaitForSingleObject(handle_, time) == WAIT_OBJECT_0;
}

void FSemaphore::signal(int32 count) {
  if (count > 0) ReleaseSemaphore(handle_, count, nullptr);
}
