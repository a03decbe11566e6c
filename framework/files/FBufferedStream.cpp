/*
 * Puts one block between callers and an inner stream. position_ is the caller's position,
 * blockIndex_ the block it lies in, and the first valid_ bytes of block_ mirror the inner stream
 * or hold pending writes from dirtyStart_ on. read and write advance through seek, which flushes
 * and empties the block whenever the position enters another one. The inner stream's own position
 * is not relied on: it is set before each transfer.
 */
#include "FBufferedStream.h"
#include "FBufferPool.h"
#include "FClass.h"
#include "FFileStream.h"
#include <cstring>
#include <new>

namespace {
CmObject* newBufferedStream() {
  return new (std::nothrow) FBufferedStream(nullptr, 0, false, nullptr);
}
} // namespace

CM_DEFINE_CLASS(FBufferedStream, FStream, newBufferedStream, 0)

FBufferedStream::FBufferedStream(FStream* inner, uint32 blockSize, bool writeBehind,
                                 FBufferPool* pool)
    : blockSize_(blockSize), writeBehind_(writeBehind), pool_(pool) {
  if (blockSize_ > 0) {
    if (pool_)
      pool_->acquire(block_, blockSize_);
    else
      block_.setSize(blockSize_);
    // A block size of 0 turns caching off: read and write then both go straight to the inner
    // stream.
    if (block_.getSize() < blockSize_) blockSize_ = 0;
  }
  setStream(inner);
}

// A copy has a block of its own and holds its own reference to the inner stream.
FBufferedStream::FBufferedStream(const FBufferedStream& other)
    : FStream(other),
      blockSize_(other.blockSize_),
      writeBehind_(other.writeBehind_),
      pool_(other.pool_) {
  if (blockSize_ > 0) {
    block_.setSize(blockSize_);
    if (block_.getSize() < blockSize_) blockSize_ = 0;
  }
  setStream(other.inner_);
  // setStream took the inner stream's position, so the copy is moved to the other's. Pending
  // writes in the other's block are not copied, nor is its observer.
  seek(other.position_, 0);
}

FBufferedStream::~FBufferedStream() {
  if (inner_) inner_->release();
  if (pool_) pool_->release(block_);
}

CmObject* FBufferedStream::clone() const { return new (std::nothrow) FBufferedStream(*this); }

void FBufferedStream::setStream(FStream* inner) {
  // The new reference is taken before the old one is dropped, so setting the same stream again
  // cannot destroy it. Pending writes are discarded here; flush first to keep them.
  if (inner) inner->addRef();
  if (inner_) inner_->release();
  inner_ = inner;
  dirty_ = false;
  dirtyStart_ = 0;
  valid_ = 0;
  position_ = 0;
  if (inner_) {
    setByteOrder(inner_->getByteOrder());
    position_ = inner_->tell();
    if (position_ < 0) position_ = 0;
  }
  // With blocks of 4096 and an inner position of 10000 this gives block 2, and the offset inside
  // it is 1808.
  blockIndex_ = blockSize_ ? position_ / blockSize_ : 0;
}

bool FBufferedStream::useBlockForRead(int64 n) const {
  if (blockSize_ == 0) return false;
  // A file stream with a sector size above 1 is read through the block whatever the request size,
  // even with write-behind.
  if (inner_->isA("FFileStream") && static_cast<FFileStream*>(inner_)->getSectorSize() > 1)
    return true;
  return n <= static_cast<int64>(blockSize_) && !writeBehind_;
}

int64 FBufferedStream::read(void* buffer, int64 size) {
  if (!inner_ || size <= 0) return 0;
  char* out = static_cast<char*>(buffer);
  if (!useBlockForRead(size)) {
    flush();
    inner_->seek(position_, 0);
    const int64 got = inner_->read(out, size);
    seek(inner_->tell(), 0);
    return got > 0 ? got : 0;
  }
  int64 delivered = 0;
  while (delivered < size) {
    if (valid_ == 0) {
      inner_->seek(blockIndex_ * blockSize_, 0);
      const int64 got = inner_->read(block_.data(), blockSize_);
      valid_ = got > 0 ? static_cast<uint32>(got) : 0;
    }
    const uint32 offset = static_cast<uint32>(position_ % blockSize_);
    // Ends the read at the end of the data, and also when the load above brought nothing, as
    // valid_ is then 0.
    if (offset >= valid_) break;
    int64 count = valid_ - offset;
    if (count > size - delivered) count = size - delivered;
    std::memcpy(out + delivered, block_.data() + offset, static_cast<size_t>(count));
    delivered += count;
    // Crossing a border empties the block, so the next round loads the new one. With blocks of
    // 4096, 200 bytes from 4000 come as 96 from block 0 and 104 from block 1.
    seek(position_ + count, 0);
  }
  return delivered;
}

int64 FBufferedStream::write(const void* buffer, int64 size) {
  if (!inner_ || size <= 0) return 0;
  const char* in = static_cast<const char*>(buffer);
  if (!writeBehind_ || size > static_cast<int64>(blockSize_)) {
    // Straight through; the block no longer matches what the inner stream holds.
    flush();
    emptyBlock();
    inner_->seek(position_, 0);
    const int64 put = inner_->write(in, size);
    seek(inner_->tell(), 0);
    return put > 0 ? put : 0;
  }
  int64 taken = 0;
  while (taken < size) {
    const uint32 offset = static_cast<uint32>(position_ % blockSize_);
    int64 count = blockSize_ - offset;
    if (count > size - taken) count = size - taken;
    if (offset > valid_) {
      // A gap between the valid bytes and the write would be flushed as it stands: fill it
      // with the inner stream's bytes (zeros past its end).
      const uint32 gap = offset - valid_;
      inner_->seek(blockIndex_ * blockSize_ + valid_, 0);
      int64 got = inner_->read(block_.data() + valid_, gap);
      if (got < 0) got = 0;
      if (got < gap) std::memset(block_.data() + valid_ + got, 0, static_cast<size_t>(gap - got));
      valid_ = offset;
    }
    // flush writes one run from dirtyStart_ to valid_. After 50 bytes at 100 and 10 bytes at 200,
    // that run is 100 to 210, with 150 to 199 filled by the gap step.
    if (!dirty_ || offset < dirtyStart_) dirtyStart_ = offset;
    std::memcpy(block_.data() + offset, in + taken, static_cast<size_t>(count));
    dirty_ = true;
    if (offset + count > valid_) valid_ = static_cast<uint32>(offset + count);
    taken += count;
    seek(position_ + count, 0);
  }
  return taken;
}

int64 FBufferedStream::seek(int64 position, int32 mode) {
  if (mode == 2) return position_;
  if (mode == 0)
    position_ = position;
  else if (mode == 1)
    position_ += position;
  if (position_ < 0) position_ = 0;
  if (observer_) observer_->setPosition(static_cast<uint32>(position_));
  if (blockSize_ > 0 && position_ / blockSize_ != blockIndex_) {
    // flush computes its target from blockIndex_, so it must run before the index changes,
    // although position_ has already moved on.
    if (writeBehind_) flush();
    emptyBlock();
    blockIndex_ = position_ / blockSize_;
  }
  return position_;
}

void FBufferedStream::flush() {
  if (!inner_ || !writeBehind_ || !dirty_ || dirtyStart_ >= valid_) return;
  inner_->seek(blockIndex_ * blockSize_ + dirtyStart_, 0);
  inner_->write(block_.data() + dirtyStart_, valid_ - dirtyStart_);
  dirty_ = false;
  dirtyStart_ = 0;
  emptyBlock();
  inner_->seek(position_, 0);
}
