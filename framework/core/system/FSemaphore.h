// An unnamed counting semaphore with a maximum of 0x7fffffff units. Any thread may signal
// or wait.
#pragma once
#include "CmTypes.h"

class FSemaphore {
public:
  explicit FSemaphore(int32 initialCount = 0);
  ~FSemaphore();
  FSemaphore(const FSemaphore&) = delete;
  FSemaphore& operator=(const FSemaphore&) = delete;

  bool isValid() const { return handle_ != nullptr; }
  // True only when a unit was taken; a negative time waits without limit.
  bool wait(int32 milliseconds);
  // Adds count units.
  void signal(int32 count = 1);

private:
  void* handle_ = nullptr;
};
