// A ring of values with one reader and one writer. It holds at most capacity-1 values:
// the slot before the read index stays free, so full and empty differ. The indexes are
// atomic: each side publishes its index with release ordering after touching the slot,
// and reads the other side's index with acquire ordering, so the slot contents are seen
// complete on any processor.
#pragma once
#include "CmTypes.h"
#include <atomic>
#include <new>

template <typename T>
class CmTRingBuffer {
public:
  explicit CmTRingBuffer(int32 capacity = 0) { setCapacity(capacity); }
  // Over a block the caller keeps; setCapacity then changes nothing.
  CmTRingBuffer(T* block, int32 capacity)
      : items_(block), capacity_(capacity > 0 ? capacity : 0), owns_(false) {}
  CmTRingBuffer(const CmTRingBuffer&) = delete;
  CmTRingBuffer& operator=(const CmTRingBuffer&) = delete;
  ~CmTRingBuffer() {
    if (owns_) delete[] items_;
  }

  // Not safe while the other side works.
  bool setCapacity(int32 n) {
    if (!owns_) return false;
    delete[] items_;
    items_ = nullptr;
    capacity_ = 0;
    writeIndex_.store(0, std::memory_order_relaxed);
    readIndex_.store(0, std::memory_order_relaxed);
    if (n <= 0) return true;
    items_ = new (std::nothrow) T[static_cast<size_t>(n)]();
    if (!items_) return false;
    capacity_ = n;
    return true;
  }
  int32 getCapacity() const { return capacity_; }

  // Writer side.
  bool write(const T& value) {
    if (capacity_ <= 0) return false;
    int32 w = writeIndex_.load(std::memory_order_relaxed);
    int32 next = w + 1 == capacity_ ? 0 : w + 1;
    if (next == readIndex_.load(std::memory_order_acquire)) return false;
    items_[w] = value;
    writeIndex_.store(next, std::memory_order_release);
    return true;
  }
  // Reader side.
  bool read(T& destination) {
    if (!peek(destination)) return false;
    int32 r = readIndex_.load(std::memory_order_relaxed);
    readIndex_.store(r + 1 == capacity_ ? 0 : r + 1, std::memory_order_release);
    return true;
  }
  bool peek(T& destination) const {
    if (capacity_ <= 0) return false;
    int32 r = readIndex_.load(std::memory_order_relaxed);
    if (r == writeIndex_.load(std::memory_order_acquire)) return false;
    destination = items_[r];
    return true;
  }
  bool isEmpty() const {
    return readIndex_.load(std::memory_order_acquire) ==
           writeIndex_.load(std::memory_order_acquire);
  }

private:
  T* items_ = nullptr;
  int32 capacity_ = 0;
  bool owns_ = true;
  std::atomic<int32> writeIndex_{0};
  std::atomic<int32> readIndex_{0};
};
