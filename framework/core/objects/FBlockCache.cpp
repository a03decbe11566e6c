/*
 * Keeps returned blocks on a last-in, first-out chain threaded through their own first bytes, so
 * caching needs no extra memory. The chain head and the count change together under lock_.
 */
#include "FBlockCache.h"
#include "FLock.h"
#include <cstdlib>
#include <cstring>
#include <new>

FBlockCache::FBlockCache(int32 maximum, int32 blockSize)
    : maximum_(maximum < 0 ? 0 : maximum),
      // A cached block holds the link to the next one.
      blockSize_(blockSize < static_cast<int32>(sizeof(void*)) ? static_cast<int32>(sizeof(void*))
                                                               : blockSize),
      lock_(new (std::nothrow) FLock("FLock")) {}

// Frees the cached blocks only; those handed out remain with their holders.
FBlockCache::~FBlockCache() {
  while (head_) {
    void* next = nullptr;
    std::memcpy(&next, head_, sizeof(next));
    std::free(head_);
    head_ = next;
  }
  delete lock_;
}

void* FBlockCache::allocate() {
  // If the lock could not be created, the chain is left alone and each call goes straight to the
  // heap.
  if (lock_) {
    FLockGuard guard(*lock_);
    if (head_) {
      void* block = head_;
      std::memcpy(&head_, block, sizeof(head_));
      cached_ = cached_ - 1;
      return block;
    }
  }
  return std::malloc(static_cast<size_t>(blockSize_));
}

void FBlockCache::giveBack(void* block) {
  if (!block) return;
  if (lock_) {
    FLockGuard guard(*lock_);
    if (cached_ < maximum_) {
      std::memcpy(block, &head_, sizeof(head_));
      head_ = block;
      cached_ = cached_ + 1;
      return;
    }
  }
  std::free(block);
}
