// Hands out small integer ids: the lowest free one, growing by `delta` ids when all are
// taken. Its class record is the bit set's.
#pragma once
#include "CmBitSet.h"
#include <new>

class FIDSet : public CmBitSet {
public:
  FIDSet(int32 base = 0, int32 delta = 16) : CmBitSet(delta), base_(base), delta_(delta) {}
  FIDSet(const FIDSet& other) = default;
  FIDSet& operator=(const FIDSet& other) = default;
  ~FIDSet() override = default;
  CmObject* clone() const override { return new (std::nothrow) FIDSet(*this); }
  bool isA(const char* className) const override { return CmSameClassName(className, "FIDSet"); }
  const char* getClassName() const override { return "FIDSet"; }
  bool isTypeOf(const char* className) const override {
    return CmSameClassName(className, "FIDSet") || CmBitSet::isTypeOf(className);
  }

  int32 allocate() {
    int32 i = firstClear();
    if (i < 0) {
      i = size();
      setSize(size() + (delta_ > 0 ? delta_ : 1));
    }
    set(i);
    return test(i) ? i + base_ : -1;
  }
  // Ids never handed out are ignored, so a stray id cannot grow the set.
  void release(int32 id) {
    if (id - base_ >= 0 && id - base_ < size()) clear(id - base_);
  }
  using CmBitSet::release;
  int32 getBase() const { return base_; }
  int32 getDelta() const { return delta_; }

private:
  int32 base_ = 0;
  int32 delta_ = 16;
};
