// A meeting point for a fixed number of threads: each wait returns once that many threads
// have called it. The barrier may be used again by the same threads, round after round.
#pragma once
#include "CmTypes.h"

class FBarrier {
public:
  explicit FBarrier(int32 count);
  ~FBarrier();
  FBarrier(const FBarrier&) = delete;
  FBarrier& operator=(const FBarrier&) = delete;

  void wait();
  int32 getCount() const { return count_; }

private:
  int32 count_ = 0;
  volatile int32 arrived_ = 0;
  // Windows: the manual-reset release event and a manual-reset event that is set while no
  // round is being left. Mac: one state record in event_.
  void* event_ = nullptr;
  void* drained_ = nullptr;
};
