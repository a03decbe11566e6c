// An array that keeps its objects ascending by compare at every insertion and finds them
// by binary search. Equal elements keep their insertion order.
#pragma once
#include "CmArray.h"

class CmOrderedArray : public CmPointerArray {
  CM_DECLARE_CLASS
public:
  // Allocates nothing; the first add grows the capacity to 10.
  CmOrderedArray() : CmOrderedArray(0, 10) {}
  CmOrderedArray(int32 capacity, int32 delta);
  CmOrderedArray(const CmOrderedArray& other);
  explicit CmOrderedArray(const CmContainer& other);
  CmOrderedArray& operator=(const CmOrderedArray& other);
  ~CmOrderedArray() override;
  CmObject* clone() const override;

  // Overridden along with isEmpty because the inherited count_ holds the capacity here, while
  // used_ holds the number of elements.
  int32 count() const override { return used_; }
  bool isEmpty() const override { return used_ == 0; }
  bool add(CmObject* element) override;
  bool removeAtIterator(CmIterator& iterator) override;
  bool remove(CmObject* element) override;
  bool removeAt(int32 index) override;
  void removeAll() override;
  CmObject* at(int32 index) const override;
  CmObject* find(const CmObject* probe) const override;
  bool contains(const CmObject* probe) const override { return findIndex(probe) != -1; }
  int32 countEqual(const CmObject* probe) const override;
  CmIterator* newIterator() const override;

  // Up to two elements are matched by isEqual, more by compare, so both must agree on what counts
  // as equal for results not to depend on the size.
  int32 findIndex(const CmObject* probe) const;
  int32 indexOfIterator(const CmIterator& iterator) const;
  bool removeObject(CmObject* object);

  int32 getDelta() const { return delta_; }
  int32 getUsed() const { return used_; }

private:
  // Expects makeRoom to have succeeded just before, and reports a full array as -1.
  int32 insertionIndex(const CmObject* element) const;
};

// Adds no behaviour to CmArrayIterator; it only ties the constructor to an ordered array.
class CmOrderedArrayIterator : public CmArrayIterator {
public:
  CmOrderedArrayIterator(const CmOrderedArray& array, const CmPointerBlock& block)
      : CmArrayIterator(array, block) {}
};
