// An auto-reset event, unsignalled at creation: signal releases one waiting thread, or
// stays set until the next wait takes it. Any thread may signal or wait.
#pragma once
#include "CmTypes.h"

class FEvent {
public:
  // name: the system-wide name of the event, null for an unnamed one (Windows only).
  explicit FEvent(const char* name = nullptr);
  ~FEvent();
  FEvent(const FEvent&) = delete;
  FEvent& operator=(const FEvent&) = delete;

  bool isValid() const { return handle_ != nullptr; }
  void signal();
  // Releases a thread that waits at this moment, if there is one; leaves the event unsignalled.
  void pulse();
  void reset();
  void wait();
  // False only when the time ran out; a negative time waits without limit.
  bool waitTimeout(int32 milliseconds);

private:
  void* handle_ = nullptr;
};
