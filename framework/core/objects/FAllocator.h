// Registered allocator classes: objects with nothing beyond CmObject's operations; the
// framework keeps one static object of each.
#pragma once
#include "CmObject.h"

class FAllocator : public CmObject {
  CM_DECLARE_CLASS
public:
  FAllocator() = default;
  CmObject* clone() const override;
  static FAllocator& shared();
};

class FSharedAllocator : public FAllocator {
  CM_DECLARE_CLASS
public:
  FSharedAllocator() = default;
  CmObject* clone() const override;
  static FSharedAllocator& shared();
};

class FLockedAllocator : public FAllocator {
  CM_DECLARE_CLASS
public:
  FLockedAllocator() = default;
  CmObject* clone() const override;
  static FLockedAllocator& shared();
};
