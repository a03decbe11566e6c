// A process-wide diagnostic count of live interface objects that are not framework
// objects. Their constructors increment it and their destructors decrement it.
#pragma once
#include "CmTypes.h"
#include <atomic>

class FObjectCounter {
public:
  static void increment() { value().fetch_add(1, std::memory_order_relaxed); }
  static void decrement() { value().fetch_sub(1, std::memory_order_relaxed); }
  static int32 count() { return value().load(std::memory_order_relaxed); }

private:
  static std::atomic<int32>& value() {
    static std::atomic<int32> n{0};
    return n;
  }
};
