// The block of element pointers behind both arrays. Slots at or above the fill hold null.
// The block lives in the C heap so that growing can extend it in place.
#pragma once
#include "CmTypes.h"
#include "QxmCheck.h"
#include <cstdlib>
#include <cstring>

class CmObject;

class CmPointerBlock {
public:
  CmPointerBlock() = default;
  CmPointerBlock(const CmPointerBlock&) = delete;
  CmPointerBlock& operator=(const CmPointerBlock&) = delete;
  ~CmPointerBlock() { std::free(items_); }

  // From `oldCapacity` to a larger `capacity` slots, keeping the elements and nulling the
  // new slots. False, with the block unchanged, when there is no memory.
  [[nodiscard]] bool grow(int32 oldCapacity, int32 capacity) {
    if (capacity <= oldCapacity) return capacity > 0 || !items_;
    void* block = std::realloc(items_, sizeof(CmObject*) * static_cast<size_t>(capacity));
    if (!block) return false;
    items_ = static_cast<CmObject**>(block);
    std::memset(items_ + oldCapacity, 0,
                sizeof(CmObject*) * static_cast<size_t>(capacity - oldCapacity));
    return true;
  }
  // A separate block of `capacity` null slots (for shrinking, where the old block must
  // stay intact until the new one exists).
  [[nodiscard]] bool allocate(int32 capacity) {
    free();
    if (capacity <= 0) return true;
    items_ = static_cast<CmObject**>(std::calloc(static_cast<size_t>(capacity), sizeof(CmObject*)));
    return items_ != nullptr;
  }
  void free() {
    std::free(items_);
    items_ = nullptr;
  }
  CmObject** items() const { return items_; }
  void swapWith(CmPointerBlock& other) {
    CmObject** t = items_;
    items_ = other.items_;
    other.items_ = t;
  }
  void openAt(int32 index, int32 used) {
    QXM_CHECK(index >= 0 && index <= used, "opening a slot outside the filled part");
    std::memmove(items_ + index + 1, items_ + index,
                 sizeof(CmObject*) * static_cast<size_t>(used - index));
  }
  void closeAt(int32 index, int32 used) {
    QXM_CHECK(index >= 0 && index < used, "closing a slot outside the filled part");
    std::memmove(items_ + index, items_ + index + 1,
                 sizeof(CmObject*) * static_cast<size_t>(used - index - 1));
    items_[used - 1] = nullptr;
  }

private:
  CmObject** items_ = nullptr;
};
