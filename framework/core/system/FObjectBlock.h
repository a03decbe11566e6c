// Pooled storage for many small objects of one size: blocks of up to 65535 objects each,
// made as they are needed. A block keeps the numbers of its given-back slots and hands them
// out again before slots never used. Any thread may allocate and give back.
#pragma once
#include "CmTArray.h"
#include "FLock.h"
#include <cstddef>

class alignas(std::max_align_t) FObjectBlock {
public:
  static constexpr int32 kSlots = 65535;

  // Null when the size is 0 or the block cannot be had.
  static FObjectBlock* create(uint16 objectSize);
  static void destroy(FObjectBlock* block);

  // A free slot's storage, null when every slot is in use.
  void* allocate();
  // False (nothing changed) for an address that is not a slot of this block.
  bool giveBack(void* object);
  bool owns(const void* object) const;
  int32 countInUse() const { return handedOut_ - freeCount_; }
  uint16 getObjectSize() const { return objectSize_; }

private:
  FObjectBlock() = default;
  unsigned char* storage() { return reinterpret_cast<unsigned char*>(this + 1); }
  const unsigned char* storage() const { return reinterpret_cast<const unsigned char*>(this + 1); }

  // The numbers of the slots given back, the last given back on top.
  uint16 freeSlots_[kSlots];
  // One bit per slot in use, so that a slot given back twice is told apart.
  uint8 inUse_[(kSlots + 7) / 8] = {};
  // Slots handed out at least once (the first never-used slot), and the given-back slots.
  uint16 handedOut_ = 0;
  uint16 freeCount_ = 0;
  uint16 objectSize_ = 0;
  // The objects' storage follows the block record (whose size keeps it aligned).
};

class FObjectBlockAllocator {
public:
  // The first block is made at once.
  explicit FObjectBlockAllocator(uint16 objectSize);
  ~FObjectBlockAllocator();
  FObjectBlockAllocator(const FObjectBlockAllocator&) = delete;
  FObjectBlockAllocator& operator=(const FObjectBlockAllocator&) = delete;

  // Storage for one object; null when no block can be had.
  void* allocate();
  // False for null or an address this allocator did not hand out.
  bool giveBack(void* object);
  int32 countBlocks() const;
  uint16 getObjectSize() const { return objectSize_; }

private:
  mutable FLock lock_{"FLock"};
  uint16 objectSize_ = 0;
  CmTArray<FObjectBlock*> blocks_{0, 10};
};
