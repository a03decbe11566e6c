#include "failing_allocation.h"
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gCountdown{0};
std::atomic<bool> gFailed{false};
std::atomic<bool> gAnyForm{false};

void* allocate(std::size_t size) { return std::malloc(size ? size : 1); }

// Counts one allocation down; true for the one that must fail.
bool armedFails() noexcept {
  long left = gCountdown.load();
  while (left > 0) {
    if (gCountdown.compare_exchange_weak(left, left - 1)) {
      if (left == 1) {
        gFailed = true;
        return true;
      }
      break;
    }
  }
  return false;
}

void* allocateOrThrow(std::size_t size) {
  if (gAnyForm && armedFails()) throw std::bad_alloc();
  void* p = allocate(size);
  if (!p) throw std::bad_alloc();
  return p;
}

void* allocateOrFail(std::size_t size) noexcept {
  if (armedFails()) return nullptr;
  return allocate(size);
}
} // namespace

namespace failing_allocation {
void failNth(long n) {
  gFailed = false;
  gAnyForm = false;
  gCountdown = n > 0 ? n : 0;
}
void failNthOfAny(long n) {
  failNth(n);
  gAnyForm = n > 0;
}
bool hasFailed() { return gFailed; }
} // namespace failing_allocation

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrFail(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrFail(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
