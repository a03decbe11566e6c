// The framework's allocator over the program's heap: one static instance, not reference
// counted (addRef and release answer 1). Any thread may use it.
#pragma once
#include "IMemoryAllocator.h"

class FMemoryAllocatorImp : public IMemoryAllocator {
public:
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }

  void* allocate(int32 size) override;
  void* reallocate(void* block, int32 size) override;
  void free(void* block) override;

  static FMemoryAllocatorImp& instance();
};
