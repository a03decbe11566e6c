#include "FBarrier.h"
#include "FAtomic.h"
#include <windows.h>

FBarrier::FBarrier(int32 count) : count_(count) {
  event_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  drained_ = CreateEventA(nullptr, TRUE, TRUE, nullptr);
}

FBarrier::~FBarrier() {
  if (event_) CloseHandle(event_);
  if (drained_) CloseHandle(drained_);
}

void FBarrier::wait() {
  // A thread that comes back for the next round waits until every thread has left the
  // last one; otherwise it would find the release event still set and pass alone.
  WaitForSingleObject(drained_, INFINITE);
  if (AtomicIncrement(&arrived_) + 1 == count_) {
    ResetEvent(drained_);
    SetEvent(event_);
  } else {
    WaitForSingleObject(event_, INFINITE);
  }
  if (AtomicDecrement(&arrived_) - 1 == 0) {
    ResetEvent(event_);
    SetEvent(drained_);
  }
}
