// The allocator the framework hands to components, so that they can allocate memory that
// the framework frees and the other way round. Every block of it comes from one heap.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IMemoryAllocator : public FUnknown {
public:
  virtual void* allocate(int32 size) = 0;
  // Contents are kept up to the smaller size; null when the block cannot grow (the old
  // block is then left as it was).
  virtual void* reallocate(void* block, int32 size) = 0;
  virtual void free(void* block) = 0;

protected:
  ~IMemoryAllocator() = default;
};

extern const FUID IID_IMemoryAllocator;
