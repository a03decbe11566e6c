/*
 * Hands out aligned heap blocks and keeps process-wide counts of them. The constructor and
 * destructor change only the object count, while allocate and release, which operator new and
 * delete call, change the block and byte counts. An object on the stack therefore counts as an
 * object but not as a block.
 */
#include "QxmPlugObject.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int64_t> liveObjects{0};
std::atomic<int64_t> allocations{0};
std::atomic<int64_t> bytesTaken{0};
std::atomic<bool> outOfMemory{false};

constexpr std::size_t kExtra = 128;
constexpr std::uintptr_t kAlign = 64;

// Lies just before the address handed out (the nearest field last in memory).
struct Header {
  uint64_t size;
  uint32_t zero;
  uint32_t pad;
  void* heap;
};
static_assert(sizeof(Header) <= 64, "the header must fit before the aligned address");

} // namespace

QxmPlugObject::QxmPlugObject() { liveObjects.fetch_add(1, std::memory_order_relaxed); }

QxmPlugObject::~QxmPlugObject() { liveObjects.fetch_sub(1, std::memory_order_relaxed); }

void* QxmPlugObject::allocate(std::size_t size) noexcept {
  // Beyond this limit size + kExtra would wrap round and malloc would return far too small a
  // block.
  if (size > SIZE_MAX - kExtra) {
    outOfMemory.store(true);
    return nullptr;
  }
  void* heap = std::malloc(size + kExtra);
  if (!heap) {
    outOfMemory.store(true);
    return nullptr;
  }
  // Heap address 0x1010 rounds down to 0x1000 and becomes 0x1080: 112 bytes in, leaving 16 spare
  // after the requested ones.
  std::uintptr_t address = (reinterpret_cast<std::uintptr_t>(heap) & ~(kAlign - 1)) + kExtra;
  Header header{size, 0, 0, heap};
  std::memcpy(reinterpret_cast<char*>(address) - sizeof(Header), &header, sizeof(Header));
  allocations.fetch_add(1, std::memory_order_relaxed);
  bytesTaken.fetch_add(static_cast<int64_t>(size + kExtra), std::memory_order_relaxed);
  return reinterpret_cast<void*>(address);
}

void QxmPlugObject::release(void* block) noexcept {
  if (!block) return;
  Header header;
  // The block must come from allocate: free needs the heap pointer stored there, not the aligned
  // address.
  std::memcpy(&header, static_cast<char*>(block) - sizeof(Header), sizeof(Header));
  allocations.fetch_sub(1, std::memory_order_relaxed);
  bytesTaken.fetch_sub(static_cast<int64_t>(header.size + kExtra), std::memory_order_relaxed);
  std::free(header.heap);
}

void* QxmPlugObject::operator new(std::size_t size) noexcept { return allocate(size); }

void QxmPlugObject::operator delete(void* block) noexcept { release(block); }

QxmPlugObject::Statistics QxmPlugObject::statistics() {
  return Statistics{liveObjects.load(), allocations.load(), bytesTaken.load(), outOfMemory.load()};
}
