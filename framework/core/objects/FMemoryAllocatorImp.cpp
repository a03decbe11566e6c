/*
 * Hands out blocks of the C heap through one shared object and queues its registration as a host
 * class, so that createObject with its id answers that same instance each time.
 */
#include "FMemoryAllocatorImp.h"
#include "FHostClassEntry.h"
#include <cstdlib>

const FUID IID_IMemoryAllocator(0x306627A6, 0x94D04879, 0x828E0215, 0x647EA9A3);

// All three use the C heap, so that reallocate can keep the contents of a block that
// allocate handed out.
void* FMemoryAllocatorImp::allocate(int32 size) {
  // A size of 0 asks for one byte, so an empty request still gets a block; a negative size would
  // convert to a huge unsigned one.
  return size < 0 ? nullptr : std::malloc(size ? size : 1);
}

void* FMemoryAllocatorImp::reallocate(void* block, int32 size) {
  if (size < 0) return nullptr;
  // realloc with size 0 may free the block, hence at least one byte; a null block is allocated
  // afresh.
  return std::realloc(block, size ? size : 1);
}

void FMemoryAllocatorImp::free(void* block) {
  if (block) std::free(block);
}

tresult FMemoryAllocatorImp::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IID_FUnknown.equals(iid) || IID_IMemoryAllocator.equals(iid)) {
    *obj = static_cast<IMemoryAllocator*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

FMemoryAllocatorImp& FMemoryAllocatorImp::instance() {
  static FMemoryAllocatorImp allocator;
  return allocator;
}

namespace {
FUnknown* allocatorFactory() { return &FMemoryAllocatorImp::instance(); }
void registerAllocator() {
  FHostClasses::registerHostClass(IID_IMemoryAllocator, allocatorFactory);
}
FHostClassInit gAllocatorHostClass(registerAllocator);
} // namespace
