/*
 * Exercises the memory classes from the plain heap up to the slot pool, checking through returned
 * pointers, contents and counts rather than internal state. Contents are written before a
 * reallocation and compared after it, and blocks are given back in a chosen order so that the next
 * allocation shows what was kept. Refused input, such as null, negative sizes and foreign
 * pointers, must answer null or false. Each test builds its own cache or pool, while the heap
 * allocator and the class registry are shared instances.
 */
#include "FAlignedMemory.h"
#include "FAllocator.h"
#include "FBlockCache.h"
#include "FClassRegistry.h"
#include "FMemoryAllocatorImp.h"
#include "FObjectBlock.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <vector>

TEST(MemoryAllocator, AllocatesReallocatesAndFreesOnOneHeap) {
  IMemoryAllocator& a = FMemoryAllocatorImp::instance();
  char* p = static_cast<char*>(a.allocate(10));
  ASSERT_NE(p, nullptr);
  // Ten bytes fill the block with no terminator, hence the comparisons by length. After shrinking
  // to 4, only the first four bytes may still be read.
  std::memcpy(p, "0123456789", 10);
  p = static_cast<char*>(a.reallocate(p, 1000));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "0123456789", 10), 0);
  p = static_cast<char*>(a.reallocate(p, 4));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::memcmp(p, "0123", 4), 0);
  a.free(p);
  a.free(nullptr);
  EXPECT_EQ(a.allocate(-1), nullptr);
  void* q = a.reallocate(nullptr, 8); // a null block is a new one
  ASSERT_NE(q, nullptr);
  a.free(q);
}

TEST(MemoryAllocator, AnswersItsTwoInterfacesAndIsNotCounted) {
  FMemoryAllocatorImp& a = FMemoryAllocatorImp::instance();
  void* answer = nullptr;
  EXPECT_EQ(a.queryInterface(IID_IMemoryAllocator.data(), &answer), kResultOk);
  EXPECT_EQ(answer, static_cast<IMemoryAllocator*>(&a));
  // Cleared so that the second answer can't be a leftover of the first, as both interfaces may
  // share one address.
  answer = nullptr;
  EXPECT_EQ(a.queryInterface(IID_FUnknown.data(), &answer), kResultOk);
  EXPECT_EQ(answer, static_cast<FUnknown*>(&a));
  // Starts non-null, so the null check below proves that a failed query overwrites the result.
  answer = &a;
  EXPECT_EQ(a.queryInterface(IID_CmObject.data(), &answer), kNoInterface);
  EXPECT_EQ(answer, nullptr);
  // The count stays at 1 in both directions, so a release never ends the shared instance.
  EXPECT_EQ(a.addRef(), 1);
  EXPECT_EQ(a.release(), 1);
  // The id as printed, word by word.
  EXPECT_EQ(IID_IMemoryAllocator.getLong1(), 0x306627A6u);
  EXPECT_EQ(IID_IMemoryAllocator.getLong2(), 0x94D04879u);
  EXPECT_EQ(IID_IMemoryAllocator.getLong3(), 0x828E0215u);
  EXPECT_EQ(IID_IMemoryAllocator.getLong4(), 0x647EA9A3u);
}

TEST(Allocator, ClassesAreRegisteredUnderTheirNames) {
  FClassRegistry* registry = FClassRegistry::instance(false);
  ASSERT_NE(registry, nullptr);
  struct Case {
    const char* name;
    const char* parent;
  } cases[] = {{"FAllocator", "CmObject"},
               {"FSharedAllocator", "FAllocator"},
               {"FLockedAllocator", "FAllocator"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmObject* o = registry->createObject(c.name);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->getClassName(), c.name);
    EXPECT_TRUE(o->isTypeOf(c.parent));
    // Holds for the FAllocator row too, since a class counts as its own type.
    EXPECT_TRUE(o->isTypeOf("FAllocator"));
    EXPECT_EQ(o->getRefCount(), 1);
    CmObject* copy = o->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getClassName(), c.name);
    // The clone carries a reference of its own, so copy and original are released separately.
    copy->release();
    o->release();
  }
  EXPECT_STREQ(FSharedAllocator::shared().getClassName(), "FSharedAllocator");
}

TEST(BlockCache, KeepsUpToItsMaximumAndReusesThem) {
  FBlockCache cache(2, 64);
  void* a = cache.allocate();
  void* b = cache.allocate();
  void* c = cache.allocate();
  ASSERT_TRUE(a && b && c);
  std::memset(a, 1, 64); // the blocks hold the block size
  cache.giveBack(a);
  cache.giveBack(b);
  cache.giveBack(c); // the third is freed
  EXPECT_EQ(cache.countCached(), 2);
  void* x = cache.allocate();
  void* y = cache.allocate();
  // Both cached blocks must return, but their order is left open.
  EXPECT_TRUE((x == a && y == b) || (x == b && y == a));
  EXPECT_EQ(cache.countCached(), 0);
  cache.giveBack(x);
  // Null must not take a place in the cache: the count comes from x alone.
  cache.giveBack(nullptr);
  EXPECT_EQ(cache.countCached(), 1);
  cache.giveBack(y);
  // The destructor frees the cached blocks.
}

TEST(AlignedMemory, BlocksLieOn16ByteBoundaries) {
  // The sizes straddle the 16-byte boundary. Zero still yields a real block that must be freed,
  // whereas -1 yields null.
  for (int32 size : {0, 1, 15, 16, 17, 100, 4096}) {
    SCOPED_TRACE(size);
    char* p = static_cast<char*>(FAlignedMemory::allocate(size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    std::memset(p, 0x5A, static_cast<size_t>(size)); // the whole size is usable
    EXPECT_TRUE(FAlignedMemory::free(p));
  }
  EXPECT_EQ(FAlignedMemory::allocate(-1), nullptr);
  EXPECT_FALSE(FAlignedMemory::free(nullptr));
}

TEST(AlignedMemory, ReallocationKeepsTheContents) {
  char* p = static_cast<char*>(FAlignedMemory::allocate(5));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abcde", 5);
  p = static_cast<char*>(FAlignedMemory::reallocate(p, 300));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  EXPECT_EQ(std::memcmp(p, "abcde", 5), 0);
  p = static_cast<char*>(FAlignedMemory::reallocate(p, 2));
  EXPECT_EQ(std::memcmp(p, "ab", 2), 0);
  EXPECT_TRUE(FAlignedMemory::free(p));
}

TEST(AlignedMemory, TheEmptySetAllocatesNothing) {
  // A live local gives a non-null pointer that never came from an allocator; it must be neither
  // resized nor freed.
  int cell = 0;
  EXPECT_EQ(FNoMemory::allocate(16), nullptr);
  EXPECT_EQ(FNoMemory::reallocate(&cell, 16), nullptr);
  EXPECT_FALSE(FNoMemory::free(&cell));
}

// The object-block allocator: slots of one size from blocks of 65535, a given-back slot
// handed out again first, a new block only when every slot of the others is in use.
TEST(FObjectBlockAllocator, HandsOutSlotsOfItsBlocksAndTakesThemBack) {
  FObjectBlockAllocator pool(24);
  EXPECT_EQ(pool.countBlocks(), 1) << "the first block is made at once";
  EXPECT_EQ(pool.getObjectSize(), 24);
  std::vector<void*> objects;
  std::set<void*> distinct;
  for (int32 i = 0; i < FObjectBlock::kSlots; ++i) {
    void* p = pool.allocate();
    ASSERT_NE(p, nullptr);
    // Size 24 makes this a real check: where the strictest alignment is 16, slots packed 24 bytes
    // apart would miss it at every second slot.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
    objects.push_back(p);
    distinct.insert(p);
  }
  // The set drops duplicates, so equal sizes mean that no address was handed out twice.
  EXPECT_EQ(distinct.size(), static_cast<size_t>(FObjectBlock::kSlots));
  EXPECT_EQ(pool.countBlocks(), 1);
  // The slots do not overlap: each keeps what was written into it.
  for (size_t i = 0; i < objects.size(); ++i)
    std::memset(objects[i], static_cast<int>(i & 0xFF), 24);
  // Samples every 997th slot at its last byte, 23, which an overlapping neighbour would overwrite.
  // Slot 997, for example, must hold 997 & 0xFF = 229.
  for (size_t i = 0; i < objects.size(); i += 997)
    EXPECT_EQ(static_cast<unsigned char*>(objects[i])[23], static_cast<unsigned char>(i & 0xFF));
  void* beyond = pool.allocate();
  ASSERT_NE(beyond, nullptr);
  EXPECT_EQ(pool.countBlocks(), 2) << "a full block makes the next one";
  EXPECT_EQ(distinct.count(beyond), 0u);
  // A given-back slot is the next one handed out; one given back twice is refused.
  EXPECT_TRUE(pool.giveBack(objects[100]));
  EXPECT_FALSE(pool.giveBack(objects[100]));
  // The second block still has free slots here, so getting this address back shows that the
  // returned slot takes precedence.
  EXPECT_EQ(pool.allocate(), objects[100]);
  int local = 0;
  EXPECT_FALSE(pool.giveBack(&local));
  // An address inside a slot but not at its start is refused, even though the block owns that
  // memory.
  EXPECT_FALSE(pool.giveBack(static_cast<char*>(objects[5]) + 1));
  EXPECT_FALSE(pool.giveBack(nullptr));
  // This slot belongs to the second block, so the pool must look beyond its first one.
  EXPECT_TRUE(pool.giveBack(beyond));
}
