// An object that carries one signed 32-bit number (the simple archive numbers classes and
// shared objects with it).
#pragma once
#include "CmObject.h"

class FIndex : public CmObject {
  CM_DECLARE_CLASS
public:
  explicit FIndex(int32 index = 0) : index_(index) {}
  FIndex(const FIndex& other) : CmObject(other), index_(other.index_) {}
  ~FIndex() override = default;
  CmObject* clone() const override;
  static CmObject* create();

  int32 getIndex() const { return index_; }
  void setIndex(int32 index) { index_ = index; }

private:
  int32 index_ = 0;
};
