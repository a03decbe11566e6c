/*
 * Wraps an auto-reset event that starts unsignalled: a wait that succeeds also clears it, so one
 * signal lets one thread through.
 */
#include "FEvent.h"
#include <windows.h>

FEvent::FEvent(const char* name) { handle_ = CreateEventA(nullptr, FALSE, FALSE, name); }

FEvent::~FEvent() {
  if (handle_) CloseHandle(handle_);
}

void FEvent::signal() { SetEvent(handle_); }
void FEvent::pulse() { PulseEvent(handle_); }
void FEvent::reset() { ResetEvent(handle_); }
void FEvent::wait() { WaitForSingleObject(handle_, INFINITE); }

// A negative time waits without limit.
bool FEvent::waitTimeout(int32 milliseconds) {
  DWORD time = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
  return WaitForSingleObject(handle_, time) != WAIT_TIMEOUT;
}
