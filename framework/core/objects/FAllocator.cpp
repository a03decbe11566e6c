/*
 * Gives three allocator classes their class records, factories, clones and one static instance
 * each. Factories and clones return new heap objects, or null when memory runs out.
 */
#include "FAllocator.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newAllocator() { return new (std::nothrow) FAllocator; }
CmObject* newSharedAllocator() { return new (std::nothrow) FSharedAllocator; }
CmObject* newLockedAllocator() { return new (std::nothrow) FLockedAllocator; }
} // namespace

CM_DEFINE_CLASS(FAllocator, CmObject, newAllocator, 0)
CM_DEFINE_CLASS(FSharedAllocator, FAllocator, newSharedAllocator, 0)
CM_DEFINE_CLASS(FLockedAllocator, FAllocator, newLockedAllocator, 0)

CmObject* FAllocator::clone() const { return new (std::nothrow) FAllocator(*this); }
CmObject* FSharedAllocator::clone() const { return new (std::nothrow) FSharedAllocator(*this); }
CmObject* FLockedAllocator::clone() const { return new (std::nothrow) FLockedAllocator(*this); }

// Built on the first call, which C++ makes safe between threads. The object is not on the heap, so
// its last reference must never be dropped to delete it; the same holds for the two below.
FAllocator& FAllocator::shared() {
  static FAllocator allocator;
  return allocator;
}
FSharedAllocator& FSharedAllocator::shared() {
  static FSharedAllocator allocator;
  return allocator;
}
FLockedAllocator& FLockedAllocator::shared() {
  static FLockedAllocator allocator;
  return allocator;
}
