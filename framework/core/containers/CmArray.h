// An indexed array of objects in insertion order, kept in one block of pointers. The
// container's size is the capacity; the block grows by `delta` slots when full (a delta
// of 0 never grows). Removal shifts the following elements down; the block never shrinks
// except through resize.
#pragma once
#include "CmPointerArray.h"

#include <new>

// The cursor of both arrays: an index into the block, walked by the base's inline steps.
class CmArrayIterator : public CmIterator {
public:
  CmArrayIterator(const CmPointerArray& array, const CmPointerBlock& block)
      : CmIterator(block.itemsAddress(), array.filledAddress()) {}
  CmObject* previous() override;
  CmObject* current() const override { return outsideBlock() ? nullptr : (*items_)[index_]; }
  void first() override { index_ = 0; }
  void last() override { index_ = *filled_ - 1; }
  int32 getIndex() const { return index_; }

protected:
  // Reached only through the table; the inline steps answer the same.
  bool isDone() const final { return outsideBlock(); }
  CmObject* advance() final { return outsideBlock() ? nullptr : (*items_)[index_++]; }
};

class CmArray : public CmPointerArray {
  CM_DECLARE_CLASS
public:
  CmArray() : CmArray(0, 10) {}
  CmArray(int32 capacity, int32 delta);
  CmArray(const CmArray& other);
  explicit CmArray(const CmContainer& other);
  CmArray& operator=(const CmArray& other);
  ~CmArray() override;
  CmObject* clone() const override;

  int32 count() const override { return used_; }
  bool isEmpty() const override { return used_ == 0; }
  // Inline for the common case, an add that takes no reference and fits the block's
  // cleared slots (growth steps within them only move the capacity, which is derived from
  // the fill until the next other operation); every other add goes the general way. The
  // fill is read once and written back after the slot, so that a loop of adds keeps it in
  // a register instead of waiting on its own store at every add.
  bool add(CmObject* element) override {
    const int32 n = used_;
    if (element && n < plainRoom_) {
      CmObject** const slots = block_.items();
      slots[n] = element;
      used_ = n + 1;
      return true;
    }
    return addGenerally(element);
  }
  bool removeAtIterator(CmIterator& iterator) override;
  bool remove(CmObject* element) override;
  bool removeAt(int32 index) override;
  void removeAll() override;
  CmObject* at(int32 index) const override;
  CmObject* find(const CmObject* probe) const override;
  bool contains(const CmObject* probe) const override { return indexOfEqual(probe) != -1; }
  bool containsObject(const CmObject* object) const override { return indexOfObject(object) != -1; }
  int32 countEqual(const CmObject* probe) const override;
  // The array's own cursor: a caller that holds the array walks it without virtual calls.
  CmArrayIterator* newIterator() const override;
  // The int32 delta in front of the container's stream form.
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  bool insertAt(int32 index, CmObject* element);
  bool insertSorted(CmObject* element);
  bool replaceAt(int32 index, CmObject* element);
  int32 indexOfEqual(const CmObject* probe) const;
  int32 indexOfObject(const CmObject* object) const;
  int32 indexOfIterator(const CmIterator& iterator) const;
  void sort();
  bool swap(int32 index, int32 otherIndex);

  int32 getDelta() const { return delta_; }
  void setDelta(int32 delta) { changeDelta(delta); }
  int32 getUsed() const { return used_; }
  CmObject* const* getItems() const { return block_.items(); }

private:
  // add with the null test, the growth rule and the reference of the sharing mode.
  bool addGenerally(CmObject* element);
};

inline CmArrayIterator* CmArray::newIterator() const {
  return new (std::nothrow) CmArrayIterator(*this, block_);
}
