// A cache of free blocks of one size: giving a block back keeps it (up to a maximum) for
// the next allocation instead of freeing it. Any thread may allocate and give back.
#pragma once
#include "CmTypes.h"

class FLock;

class FBlockCache {
public:
  FBlockCache(int32 maximum, int32 blockSize);
  ~FBlockCache();
  FBlockCache(const FBlockCache&) = delete;
  FBlockCache& operator=(const FBlockCache&) = delete;

  // A cached block, else a new one of the block size; null when none can be had.
  void* allocate();
  // Caches the block while fewer than the maximum are cached, else frees it.
  void giveBack(void* block);
  int32 countCached() const { return cached_; }
  int32 getBlockSize() const { return blockSize_; }

private:
  int32 maximum_ = 0;
  int32 blockSize_ = 0;
  volatile int32 cached_ = 0;
  // The first word of each cached block links to the next.
  void* head_ = nullptr;
  FLock* lock_ = nullptr;
};
