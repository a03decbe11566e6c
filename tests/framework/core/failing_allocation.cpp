/*
 * Replaces the program's global new and delete with versions built on malloc and free, so that a
 * test can make one chosen allocation fail. Arming sets a shared atomic countdown; each counted
 * allocation lowers it, and the one that takes it from 1 to 0 fails. Non-throwing forms always
 * take part, throwing forms only when any form is armed.
 */
#include "failing_allocation.h"
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gCountdown{0};
std::atomic<bool> gFailed{false};
std::atomic<bool> gAnyForm{false};

// malloc(0) may return null, which would look like a failure, so an empty request asks for one
// byte.
void* allocate(std::size_t size) { return std::malloc(size ? size : 1); }

// Counts one allocation down; true for the one that must fail.
bool armedFails() noexcept {
  long left = gCountdown.load();
  while (left > 0) {
    // On failure the exchange reloads left and the loop tries again, so threads never count the
    // same step twice. After failNth(2) the first call takes 2 to 1 and succeeds; the second takes
    // 1 to 0 and fails.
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
  // gAnyForm is tested first, so throwing allocations do not use up the countdown when only
  // non-throwing ones are armed.
  if (gAnyForm && armedFails()) throw std::bad_alloc();
  void* p = allocate(size);
  if (!p) throw std::bad_alloc();
  return p;
}

void* allocateOrFail(std::size_t size) noexcept {
  if (armedFails()) return nullptr;
  return allocate(size);
}

// The over-aligned forms (types aligned wider than the default, as on 32-bit Windows) take
// a larger malloc block and keep its start just before the aligned room they answer.
void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  const std::size_t a = static_cast<std::size_t>(alignment);
  // Keeps the sum below from wrapping round to a small block.
  if (size > SIZE_MAX - a - sizeof(void*)) return nullptr;
  void* raw = std::malloc(size + a + sizeof(void*));
  if (!raw) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
  // Rounds up to a multiple of a, which must be a power of two. With 8-byte pointers, raw 0x1008
  // and a = 32, start is 0x1010 and the result 0x1020, leaving the slot at 0x1018 for raw.
  void** aligned = reinterpret_cast<void**>((start + a - 1) & ~static_cast<std::uintptr_t>(a - 1));
  aligned[-1] = raw;
  return aligned;
}

void freeAligned(void* p) noexcept {
  // Null has no slot in front of it to read, so it is skipped.
  if (p) std::free(static_cast<void**>(p)[-1]);
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  if (gAnyForm && armedFails()) throw std::bad_alloc();
  void* p = allocateAligned(size, alignment);
  if (!p) throw std::bad_alloc();
  return p;
}

void* allocateAlignedOrFail(std::size_t size, std::align_val_t alignment) noexcept {
  if (armedFails()) return nullptr;
  return allocateAligned(size, alignment);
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
  // Set after failNth, which clears it.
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

void* operator new(std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) {
  return allocateAlignedOrThrow(size, a);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateAlignedOrFail(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateAlignedOrFail(size, a);
}
// Aligned pointers are not the start of their malloc block, so they must go back through
// freeAligned and never straight to free.
void operator delete(void* p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { freeAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { freeAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { freeAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { freeAligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  freeAligned(p);
}
