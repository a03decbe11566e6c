/*
 * Keeps released byte buffers and hands them out again, first fit from the front of the list.
 * acquire and release move memory between a caller's holder and the pool's CmBuffer objects, while
 * take and put pass whole CmBuffer objects with their reference. buffers_ is touched under lock_,
 * and findFitting relies on its caller holding it.
 */
#include "FBufferPool.h"
#include "CmBuffer.h"
#include <new>

FBufferPool::~FBufferPool() {
  for (CmBuffer* buffer : buffers_) buffer->release();
}

FBufferPool& FBufferPool::global() {
  static FBufferPool pool;
  return pool;
}

int32 FBufferPool::findFitting(uint32 n) const {
  for (size_t i = 0; i < buffers_.size(); ++i)
    if (buffers_[i]->getSize() >= n) return static_cast<int32>(i);
  return -1;
}

void FBufferPool::acquire(FTypes::Buffer& holder, uint32 n) {
  if (n == 0) return;
  FLockGuard guard(lock_);
  if (holder.data() == nullptr) {
    const int32 index = findFitting(n);
    if (index >= 0) {
      CmBuffer* pooled = buffers_[static_cast<size_t>(index)];
      buffers_.erase(buffers_.begin() + index);
      // The memory moves into holder, so the emptied CmBuffer has served its purpose and its
      // reference is dropped.
      holder.take(*pooled);
      pooled->release();
      return;
    }
  }
  holder.setSize(n);
}

void FBufferPool::release(FTypes::Buffer& holder) {
  if (holder.data() == nullptr) return;
  // The holder's memory needs a CmBuffer to live in; when none can be made, the memory is freed
  // instead of pooled.
  CmBuffer* keeper = new (std::nothrow) CmBuffer;
  if (!keeper) {
    holder.free();
    return;
  }
  keeper->take(holder);
  FLockGuard guard(lock_);
  buffers_.push_back(keeper);
}

CmBuffer* FBufferPool::take(uint32 n) {
  {
    // The inner scope ends the lock before a new buffer is allocated below.
    FLockGuard guard(lock_);
    const int32 index = findFitting(n);
    if (index >= 0) {
      CmBuffer* pooled = buffers_[static_cast<size_t>(index)];
      buffers_.erase(buffers_.begin() + index);
      return pooled;
    }
  }
  return new (std::nothrow) CmBuffer(static_cast<int32>(n));
}

void FBufferPool::put(CmBuffer* buffer) {
  if (!buffer) return;
  if (buffer->data() == nullptr) {
    buffer->release();
    return;
  }
  FLockGuard guard(lock_);
  buffers_.push_back(buffer);
}

void FBufferPool::trim(int32 n) {
  if (n < 0) n = 0;
  FLockGuard guard(lock_);
  while (static_cast<int32>(buffers_.size()) > n) {
    buffers_.back()->release();
    buffers_.pop_back();
  }
}

int32 FBufferPool::count() {
  FLockGuard guard(lock_);
  return static_cast<int32>(buffers_.size());
}
