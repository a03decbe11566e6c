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
  // The capacity: as last set, or where the growth steps have taken it since.
  int32 size() const override { return capacityNow(); }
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
    settleCapacity();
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
  void modeChanged() override {
    settleCapacity();
    setCapacity(count_);
  }
  // The inline add fills slots up to the room limit without moving the stored capacity:
  // an array filled past it has grown by as many whole delta steps as cover the fill.
  // Every other operation settles the capacity first, so that the fill never falls below
  // a step it has reached while the capacity is derived from it.
  int32 capacityNow() const {
    if (used_ <= count_ || delta_ <= 0) return count_;
    const int64 steps = (static_cast<int64>(used_ - count_) + delta_ - 1) / delta_;
    return static_cast<int32>(count_ + steps * delta_);
  }
  void settleCapacity() {
    if (used_ > count_) setCapacity(capacityNow());
  }
  // Changes the growth step at the capacity reached so far.
  void changeDelta(int32 delta) {
    settleCapacity();
    delta_ = delta < 0 ? 0 : delta;
    setCapacity(count_);
  }

  int32 delta_ = 10;
  int32 used_ = 0;
  // The fill below which an insertion only stores: in the modes that take no reference on
  // insertion, the last capacity that growth steps reach inside the block's cleared slots
  // (those are null already, so such growth only moves the capacity); -1 in the sharing
  // mode (so that no fill is below it). Kept with every change of the capacity, the
  // block, the growth step and the mode, so that the common add is decided by one
  // comparison.
  int32 plainRoom_ = 0;
  CmPointerBlock block_;

private:
  void setCapacity(int32 capacity) {
    count_ = capacity;
    int32 room = capacity;
    if (delta_ > 0 && block_.cleared() > capacity)
      room += (block_.cleared() - capacity) / delta_ * delta_;
    plainRoom_ = ownership_ == kSharing ? -1 : room;
  }
  // A block of exactly that many null slots: a capacity asked for up front is usually
  // the whole need.
  void allocate(int32 capacity) {
    if (capacity > 0 && block_.allocate(capacity)) setCapacity(capacity);
  }
};
