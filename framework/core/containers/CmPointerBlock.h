// The block of element pointers behind both arrays. Slots from the fill up to the capacity
// hold null. The block lives in the C heap so that growing can extend it in place.
#pragma once
#include "CmTypes.h"
#include "QxmCheck.h"
#include <cstdint>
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
  // new slots. False, with the block unchanged, when there is no memory. The memory
  // behind the block grows geometrically, so that a block growing by small steps is
  // reallocated only now and then; its spare slots are nulled a page at a time just ahead
  // of the capacity, so that growing touches no memory far ahead of the elements.
  [[nodiscard]] bool grow(int32 oldCapacity, int32 capacity) {
    if (capacity <= oldCapacity) return capacity > 0 || !items_;
    if (capacity > reserved_ && !regrow(capacity)) return false;
    clearUpTo(capacity);
    return true;
  }
  // A separate block of `capacity` null slots (for shrinking, where the old block must
  // stay intact until the new one exists).
  [[nodiscard]] bool allocate(int32 capacity) {
    free();
    if (capacity <= 0) return true;
    items_ = static_cast<CmObject**>(std::calloc(static_cast<size_t>(capacity), sizeof(CmObject*)));
    reserved_ = items_ ? capacity : 0;
    cleared_ = reserved_;
    return items_ != nullptr;
  }
  void free() {
    std::free(items_);
    items_ = nullptr;
    reserved_ = 0;
    cleared_ = 0;
  }
  CmObject** items() const { return items_; }
  // Where the block's address lives (it changes when the block grows), for the cursors.
  CmObject* const* const* itemsAddress() const { return &items_; }
  // Slots the memory holds.
  int32 reserved() const { return reserved_; }
  // Slots known to be filled or null: those from the capacity up to here are null, those
  // above hold whatever the memory held.
  int32 cleared() const { return cleared_; }
  void swapWith(CmPointerBlock& other) {
    CmObject** t = items_;
    items_ = other.items_;
    other.items_ = t;
    const int32 r = reserved_;
    reserved_ = other.reserved_;
    other.reserved_ = r;
    const int32 c = cleared_;
    cleared_ = other.cleared_;
    other.cleared_ = c;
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
  // Slots nulled at once ahead of the capacity: one page of pointers.
  static constexpr int32 kClearStep = 512;

  // Beyond the reserve: twice what is asked for when the memory is there (so a filling
  // array is reallocated about as seldom as a standard vector), else exactly what is
  // asked for. The slots beyond those already cleared are left as the memory holds them:
  // realloc keeps the old block's contents, so none are copied twice.
  [[nodiscard]] bool regrow(int32 capacity) {
    const int64 wanted = static_cast<int64>(capacity) * 2;
    const int32 roomy = wanted > INT32_MAX ? INT32_MAX : static_cast<int32>(wanted);
    for (int32 slots : {roomy, capacity}) {
      // A 32-bit build cannot hold every int32 count of pointers.
      if (static_cast<uint64_t>(slots) > SIZE_MAX / sizeof(CmObject*)) continue;
      void* block = std::realloc(items_, sizeof(CmObject*) * static_cast<size_t>(slots));
      if (!block) continue;
      items_ = static_cast<CmObject**>(block);
      reserved_ = slots;
      return true;
    }
    return false;
  }
  // Nulls the slots from the cleared ones up to `capacity` (within the reserve), and on
  // to one step beyond the cleared ones when the reserve has them.
  void clearUpTo(int32 capacity) {
    if (capacity <= cleared_) return;
    const int32 step = reserved_ - cleared_ < kClearStep ? reserved_ : cleared_ + kClearStep;
    const int32 end = step < capacity ? capacity : step;
    std::memset(items_ + cleared_, 0, sizeof(CmObject*) * static_cast<size_t>(end - cleared_));
    cleared_ = end;
  }

  CmObject** items_ = nullptr;
  int32 reserved_ = 0; // slots the memory holds
  int32 cleared_ = 0;  // slots filled or null; capacity <= cleared_ <= reserved_
};
