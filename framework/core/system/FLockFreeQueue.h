// A queue of pointers between exactly one pushing thread and one popping thread, without
// locks. It holds at most capacity-1 pointers. process hands queued pointers to the
// callback until the queue is empty or a null pointer was taken.
#pragma once
#include "CmTRingBuffer.h"

class FLockFreeQueue {
public:
  using Callback = void (*)(void* pointer);

  FLockFreeQueue(int32 capacity, Callback callback) : ring_(capacity), callback_(callback) {}
  FLockFreeQueue(const FLockFreeQueue&) = delete;
  FLockFreeQueue& operator=(const FLockFreeQueue&) = delete;
  ~FLockFreeQueue() { process(); }

  bool push(void* pointer) { return ring_.write(pointer); }
  void* pop() {
    void* p = nullptr;
    return ring_.read(p) ? p : nullptr;
  }
  void* peek() const {
    void* p = nullptr;
    return ring_.peek(p) ? p : nullptr;
  }
  void process() {
    void* p = nullptr;
    while (ring_.read(p)) {
      if (!p) break;
      if (callback_) callback_(p);
    }
  }
  int32 getCapacity() const { return ring_.getCapacity(); }

private:
  CmTRingBuffer<void*> ring_;
  Callback callback_ = nullptr;
};
