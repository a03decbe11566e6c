/*
 * Allocates, resizes and grows the pointer block for both arrays. Each change of capacity goes
 * through setCapacity, which also refreshes the limit used by the fast add.
 */
#include "CmPointerArray.h"
#include <cstdint>

CmPointerArray::CmPointerArray(int32 capacity, int32 delta) : delta_(delta < 0 ? 0 : delta) {
  allocate(capacity);
}

CmPointerArray::CmPointerArray(const CmPointerArray& other)
    : CmContainer(other), delta_(other.delta_) {
  allocate(other.capacityNow());
}

void CmPointerArray::takeShapeOf(const CmPointerArray& other) {
  removeAll();
  block_.free();
  delta_ = other.delta_;
  // allocate leaves the capacity alone when it gets no block, so the old value must be cleared
  // first.
  setCapacity(0);
  allocate(other.capacityNow());
}

bool CmPointerArray::resize(int32 capacity) {
  settleCapacity();
  if (capacity <= 0) {
    removeAll();
    block_.free();
    setCapacity(0);
    return true;
  }
  if (capacity > count_) {
    if (!block_.grow(count_, capacity)) return false;
    setCapacity(capacity);
    return true;
  }
  // Shrinking: release what no longer fits only once the new block exists.
  CmPointerBlock fresh;
  if (!fresh.allocate(capacity)) return false;
  int32 keep = used_ < capacity ? used_ : capacity;
  for (int32 i = 0; i < keep; ++i) fresh.items()[i] = block_.items()[i];
  int32 oldUsed = used_;
  block_.swapWith(fresh);
  used_ = keep;
  setCapacity(capacity);
  // After the swap `fresh` holds the old block, so elements are released while the array is
  // already consistent.
  for (int32 i = keep; i < oldUsed; ++i) releaseRemoved(fresh.items()[i]);
  return true;
}

bool CmPointerArray::growByDelta() {
  settleCapacity();
  // Subtracting keeps the overflow test itself from overflowing.
  if (delta_ == 0 || count_ > INT32_MAX - delta_) return false;
  return resize(count_ + delta_);
}
