// An object that carries one address, ordered by it. Keys things by identity in containers
// that order their elements (the simple archive's writing table). It owns nothing.
#pragma once
#include "CmObject.h"

class FPointer : public CmObject {
  CM_DECLARE_CLASS
public:
  explicit FPointer(const void* pointer = nullptr) : pointer_(pointer) {}
  FPointer(const FPointer& other) : CmObject(other), pointer_(other.pointer_) {}
  ~FPointer() override = default;
  CmObject* clone() const override;
  static CmObject* create();

  // 0 for the same address, 1 when the other address is the lower, -1 when it is the higher.
  int32 compare(const CmObject* other) const override;

  const void* getPointer() const { return pointer_; }
  void setPointer(const void* pointer) { pointer_ = pointer; }

private:
  const void* pointer_ = nullptr;
};
