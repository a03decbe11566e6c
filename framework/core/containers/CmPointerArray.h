// The storage both arrays share: a growth step, the number of elements and the block of
// element pointers, with the constructors' allocation, resize and the growth rule. The
// container's count field holds the capacity. Not a class of its own: CmArray and
// CmOrderedArray register as direct containers.
#pragma once
#include "CmContainer.h"
#include "CmPointerBlock.h"

class CmPointerArray : public CmContainer {
public:
  // capacity 0 empties the array and frees the block; a smaller capacity releases the
  // elements that no longer fit by the mode. False, with nothing changed, without memory.
  bool resize(int32 capacity);
  // The number of elements (count() of both arrays), without a virtual call.
  int32 filled() const { return used_; }
  // Where the number of elements lives, for the arrays' cursors.
  const int32* filledAddress() const { return &used_; }

protected:
  // A block of `capacity` slots when capacity > 0; a negative delta becomes 0. Without
  // memory the capacity stays 0.
  CmPointerArray(int32 capacity, int32 delta);
  // The other's delta and capacity; the copying class adds the elements with copyFrom.
  CmPointerArray(const CmPointerArray& other);
  ~CmPointerArray() override = default;
  // Assignment before copyFrom: removeAll, free the block, take the other's delta and capacity.
  void takeShapeOf(const CmPointerArray& other);
  // Growth rule of every insertion: room for one more, growing by delta when full.
  // Growth that stays inside the block's cleared slots only moves the capacity: those
  // slots are null already.
  bool makeRoom() {
    if (used_ < count_) return true;
    if (growsInPlace()) return true;
    return growByDelta();
  }
  // A full array whose next delta slots are cleared already grows by moving its capacity.
  bool growsInPlace() {
    if (delta_ <= 0 || count_ > block_.cleared() - delta_) return false;
    setCapacity(count_ + delta_);
    return true;
  }
  bool growByDelta();
  void modeChanged() override { setCapacity(count_); }

  int32 delta_ = 10;
  int32 used_ = 0;
  // The fill below which an insertion only stores: the capacity in the modes that take no
  // reference on insertion, -1 in the sharing mode (so that no fill is below or at it).
  // Kept with every change of the capacity and of the mode, so that the common add is
  // decided by one comparison.
  int32 plainRoom_ = 0;
  CmPointerBlock block_;

private:
  void setCapacity(int32 capacity) {
    count_ = capacity;
    plainRoom_ = ownership_ == kSharing ? -1 : capacity;
  }
  // A block of exactly that many null slots: a capacity asked for up front is usually
  // the whole need.
  void allocate(int32 capacity) {
    if (capacity > 0 && block_.allocate(capacity)) setCapacity(capacity);
  }
};
