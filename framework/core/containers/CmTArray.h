// A growing block of values in insertion order; the container's size is the capacity.
#pragma once
#include "CmTContainer.h"
#include <cstdint>

// Stores values contiguously and grows by a fixed step when an insertion finds the block full. add
// and insertAt share one path, which calls setCapacity for a larger block; removeAt and removeAll
// lower used_ and keep the block. The inherited count_ holds the capacity here and used_ the
// number of values, so 0 <= used_ <= count_. A reallocation invalidates earlier references into
// the block, and a shift changes which value they refer to.
template <typename T>
class CmTArray : public CmTContainer<T> {
public:
  // A negative delta becomes 0, which stops insertAt from growing the block once it is full.
  explicit CmTArray(int32 capacity = 0, int32 delta = 10) : delta_(delta < 0 ? 0 : delta) {
    setCapacity(capacity);
  }
  CmTArray(const CmTArray& other) : CmTContainer<T>(other), delta_(other.delta_) {
    this->addAll(other);
  }
  ~CmTArray() override { delete[] items_; }
  CmTContainer<T>* create() const override { return new (std::nothrow) CmTArray(0, delta_); }

  int32 count() const override { return used_; }
  bool add(const T& value) override { return insertAt(used_, value); }
  bool remove(const T& value) override { return removeAt(indexOf(value)); }
  bool removeAt(int32 index) override {
    if (index < 0 || index >= used_) return false;
    // After the shift the vacated last slot keeps its old value until it is overwritten or the
    // block is freed.
    for (int32 i = index; i + 1 < used_; ++i) items_[i] = items_[i + 1];
    --used_;
    return true;
  }
  void removeAll() override { used_ = 0; }
  T& at(int32 index) const override {
    return index >= 0 && index < used_ ? items_[index] : this->defaultValue();
  }
  T& find(const T& value) const override {
    int32 i = indexOf(value);
    return i < 0 ? this->defaultValue() : items_[i];
  }
  int32 countEqual(const T& value) const override {
    int32 n = 0;
    for (int32 i = 0; i < used_; ++i)
      if (items_[i] == value) ++n;
    return n;
  }
  CmTIterator<T>* newIterator() const override;

  int32 indexOf(const T& value) const {
    for (int32 i = 0; i < used_; ++i)
      if (items_[i] == value) return i;
    return -1;
  }
  // n slots, dropping the values beyond n; 0 empties and frees the block.
  bool setCapacity(int32 n) {
    if (n <= 0) {
      delete[] items_;
      items_ = nullptr;
      used_ = 0;
      this->count_ = 0;
      return true;
    }
    // The new block is filled before the old one goes, so a failed allocation leaves the array as
    // it was.
    T* block = new (std::nothrow) T[static_cast<size_t>(n)];
    if (!block) return false;
    int32 keep = used_ < n ? used_ : n;
    for (int32 i = 0; i < keep; ++i) block[i] = items_[i];
    delete[] items_;
    items_ = block;
    used_ = keep;
    this->count_ = n;
    return true;
  }
  bool insertAt(int32 index, const T& value) {
    if (index < 0 || index > used_) return false;
    if (used_ == this->count_) {
      // Subtracting keeps the overflow test itself from overflowing. With capacity 0 and delta 10,
      // the 1st insertion makes 10 slots and the 11th makes 20.
      if (delta_ == 0 || this->count_ > INT32_MAX - delta_) return false;
      T copy = value; // the value may live in this block
      if (!setCapacity(this->count_ + delta_)) return false;
      return insertAt(index, copy);
    }
    // Shifts from the back so that no value is overwritten before it has been moved.
    for (int32 i = used_; i > index; --i) items_[i] = items_[i - 1];
    items_[index] = value;
    ++used_;
    return true;
  }
  // The elements in one block (null when empty); valid until the array changes.
  const T* data() const { return used_ > 0 ? items_ : nullptr; }
  int32 getDelta() const { return delta_; }
  int32 getUsed() const { return used_; }

protected:
  int32 delta_ = 10;
  int32 used_ = 0;
  T* items_ = nullptr;
};

template <typename T>
class CmTArrayIterator : public CmTIterator<T> {
public:
  explicit CmTArrayIterator(const CmTArray<T>& array) : array_(array) {}
  // previous() from index 0 leaves index_ at -1, so running off either end counts as done; first()
  // or last() bring the cursor back.
  bool done() const override { return index_ < 0 || index_ >= array_.getUsed(); }
  T& next() override { return done() ? array_.defaultValue() : array_.at(index_++); }
  T& previous() override { return done() ? array_.defaultValue() : array_.at(index_--); }
  T& current() const override { return array_.at(index_); }
  void first() override { index_ = 0; }
  void last() override { index_ = array_.getUsed() - 1; }

private:
  const CmTArray<T>& array_;
  int32 index_ = 0;
};

template <typename T>
CmTIterator<T>* CmTArray<T>::newIterator() const {
  return new (std::nothrow) CmTArrayIterator<T>(*this);
}
