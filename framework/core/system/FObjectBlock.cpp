/*
 * Hands out equal-sized slots from large blocks and takes them back for reuse. The allocator holds
 * one lock while it asks its blocks in order, and adds a block when none has a free slot. Blocks
 * stay until the allocator ends. Only raw storage is managed: constructing and destroying the
 * objects is the caller's part.
 */
#include "FObjectBlock.h"
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Slots aligned for any object: the size rounded up to a multiple of that alignment.
size_t slotSize(uint16 objectSize) {
  // With an alignment of 16, a size of 20 gives slots of 32 bytes.
  const size_t align = alignof(std::max_align_t);
  return (static_cast<size_t>(objectSize) + align - 1) / align * align;
}
} // namespace

FObjectBlock* FObjectBlock::create(uint16 objectSize) {
  if (objectSize == 0) return nullptr;
  // One allocation holds the record and its slots, so a single free releases both.
  void* memory = std::malloc(sizeof(FObjectBlock) + slotSize(objectSize) * kSlots);
  if (!memory) return nullptr;
  auto* block = new (memory) FObjectBlock;
  block->objectSize_ = objectSize;
  return block;
}

void FObjectBlock::destroy(FObjectBlock* block) {
  if (!block) return;
  block->~FObjectBlock();
  std::free(block);
}

void* FObjectBlock::allocate() {
  uint16 slot = 0;
  if (freeCount_ > 0)
    slot = freeSlots_[--freeCount_];
  else if (handedOut_ < kSlots)
    slot = handedOut_++;
  else
    return nullptr;
  // Slot 10 is bit 2 of byte 1.
  inUse_[slot / 8] = static_cast<uint8>(inUse_[slot / 8] | (1u << (slot % 8)));
  return storage() + slotSize(objectSize_) * slot;
}

bool FObjectBlock::owns(const void* object) const {
  const auto* p = static_cast<const unsigned char*>(object);
  const size_t size = slotSize(objectSize_);
  // The bound is the slots handed out so far, so a never-used slot is not owned. The remainder
  // test below refuses addresses inside a slot.
  if (!p || p < storage() || p >= storage() + size * handedOut_) return false;
  return static_cast<size_t>(p - storage()) % size == 0;
}

bool FObjectBlock::giveBack(void* object) {
  if (!owns(object)) return false;
  const size_t slot =
      static_cast<size_t>(static_cast<unsigned char*>(object) - storage()) / slotSize(objectSize_);
  // A slot given back twice would be handed out twice: it is refused.
  const uint8 bit = static_cast<uint8>(1u << (slot % 8));
  if (!(inUse_[slot / 8] & bit)) return false;
  inUse_[slot / 8] = static_cast<uint8>(inUse_[slot / 8] & ~bit);
  // The bit test above keeps a slot from being listed twice, so the list cannot outgrow its array.
  freeSlots_[freeCount_++] = static_cast<uint16>(slot);
  return true;
}

FObjectBlockAllocator::FObjectBlockAllocator(uint16 objectSize) : objectSize_(objectSize) {
  FObjectBlock* first = FObjectBlock::create(objectSize);
  // A failure here is not final: allocate tries again to make a block.
  if (first && !blocks_.add(first)) FObjectBlock::destroy(first);
}

FObjectBlockAllocator::~FObjectBlockAllocator() {
  for (int32 i = 0; i < blocks_.count(); ++i) FObjectBlock::destroy(blocks_.at(i));
  blocks_.removeAll();
}

void* FObjectBlockAllocator::allocate() {
  FLockGuard guard(lock_);
  for (int32 i = 0; i < blocks_.count(); ++i)
    if (void* object = blocks_.at(i)->allocate()) return object;
  FObjectBlock* block = FObjectBlock::create(objectSize_);
  if (!block) return nullptr;
  if (!blocks_.add(block)) {
    // A block that could not be listed would never be found again, so it is freed at once.
    FObjectBlock::destroy(block);
    return nullptr;
  }
  return block->allocate();
}

bool FObjectBlockAllocator::giveBack(void* object) {
  if (!object) return false;
  FLockGuard guard(lock_);
  for (int32 i = 0; i < blocks_.count(); ++i)
    if (blocks_.at(i)->owns(object)) return blocks_.at(i)->giveBack(object);
  return false;
}

int32 FObjectBlockAllocator::countBlocks() const {
  FLockGuard guard(lock_);
  return blocks_.count();
}
