// A value array kept ascending by the values' order (operator<); a new value goes after
// the equal ones present, and searches find the first of a run of equal values.
#pragma once
#include "CmTArray.h"

template <typename T>
class CmTOrderedArray : public CmTArray<T> {
public:
  explicit CmTOrderedArray(int32 capacity = 0, int32 delta = 10) : CmTArray<T>(capacity, delta) {}
  CmTOrderedArray(const CmTOrderedArray& other) : CmTArray<T>(0, other.getDelta()) {
    this->addAll(other);
  }
  CmTContainer<T>* create() const override {
    return new (std::nothrow) CmTOrderedArray(0, this->delta_);
  }

  bool add(const T& value) override { return this->insertAt(insertionIndex(value), value); }
  bool remove(const T& value) override { return this->removeAt(findIndex(value)); }
  T& find(const T& value) const override {
    int32 i = findIndex(value);
    return i < 0 ? this->defaultValue() : this->items_[i];
  }
  bool contains(const T& value) const override { return findIndex(value) >= 0; }

  int32 findIndex(const T& value) const {
    int32 low = 0;
    int32 high = this->used_ - 1;
    while (low <= high) {
      int32 mid = low + (high - low) / 2;
      const T& m = this->items_[mid];
      if (m < value)
        low = mid + 1;
      else if (value < m)
        high = mid - 1;
      else {
        while (mid > 0 && !(this->items_[mid - 1] < value)) --mid;
        return mid;
      }
    }
    return -1;
  }

private:
  int32 insertionIndex(const T& value) const {
    const int32 used = this->used_;
    if (used == 0 || value < this->items_[0]) return 0;
    if (!(value < this->items_[used - 1])) return used;
    int32 low = 0;
    int32 high = used - 1;
    while (low < high) { // first slot whose value is greater
      int32 mid = low + (high - low) / 2;
      if (value < this->items_[mid])
        high = mid;
      else
        low = mid + 1;
    }
    return low;
  }
};
