// A process-wide store of released byte buffers, so that buffered streams and archive
// writers do not allocate a block for every object. Every access takes the pool's lock, so
// any thread may use it. The pool owns the CmBuffer objects it holds; it has no size limit
// (trim cuts it down).
#pragma once
#include "Buffer.h"
#include "CmTypes.h"
#include "FLock.h"
#include <vector>

class CmBuffer;

class FBufferPool {
public:
  FBufferPool() = default;
  ~FBufferPool();
  FBufferPool(const FBufferPool&) = delete;
  FBufferPool& operator=(const FBufferPool&) = delete;

  // Gives holder memory of at least n bytes: when it has none yet, the first pooled buffer
  // large enough hands over its memory; otherwise (or when none fits) holder gets n bytes.
  void acquire(FTypes::Buffer& holder, uint32 n);
  // Takes holder's memory into the pool (holder is left empty).
  void release(FTypes::Buffer& holder);
  // A pooled buffer of at least n bytes, else a new one (the caller owns the reference).
  CmBuffer* take(uint32 n);
  // A buffer with memory joins the pool; an empty one is released.
  void put(CmBuffer* buffer);
  // Removes buffers from the end until at most n remain.
  void trim(int32 n);
  int32 count();

  // The one pool of the process.
  static FBufferPool& global();

private:
  // Index of the first pooled buffer of at least n bytes, or -1; the lock is held.
  int32 findFitting(uint32 n) const;

  FLock lock_{"FLock"};
  std::vector<CmBuffer*> buffers_;
};
