/*
 * Hands out bytes of an inner stream that is asked only for whole blocks. position_ counts what
 * the caller has received, so while a tail is kept the inner stream stands blockRest_ bytes ahead
 * of it. read drains that tail first, then fills the caller's memory directly, then loads the
 * block for the remainder. Moving the inner stream from outside between reads upsets this count
 * until sync is called.
 */
#include "FBlockStreamReader.h"
#include "FClass.h"
#include <cstring>
#include <new>

namespace {
CmObject* newBlockStreamReader() { return new (std::nothrow) FBlockStreamReader(nullptr, 0); }
} // namespace

CM_DEFINE_CLASS(FBlockStreamReader, FStream, newBlockStreamReader, 0)

FBlockStreamReader::FBlockStreamReader(FStream* inner, uint32 blockSize)
    : inner_(inner), blockSize_(blockSize) {
  if (inner_) {
    inner_->addRef();
    setByteOrder(inner_->getByteOrder());
    position_ = inner_->tell();
    if (position_ < 0) position_ = 0;
  }
  if (blockSize_ > 0) {
    block_.setSize(blockSize_);
    // Without memory for the block the size becomes 0; both loops of read are then skipped and
    // read delivers nothing.
    if (block_.getSize() < blockSize_) blockSize_ = 0;
  }
}

// A copy holds its own reference and starts with an empty block at the same position.
FBlockStreamReader::FBlockStreamReader(const FBlockStreamReader& other)
    : FBlockStreamReader(other.inner_, other.blockSize_) {
  position_ = other.position_;
}

FBlockStreamReader::~FBlockStreamReader() {
  if (inner_) inner_->release();
}

CmObject* FBlockStreamReader::clone() const { return new (std::nothrow) FBlockStreamReader(*this); }

int64 FBlockStreamReader::read(void* buffer, int64 size) {
  if (!inner_ || size <= 0) return 0;
  char* out = static_cast<char*>(buffer);
  int64 delivered = 0;
  if (blockRest_ > 0) {
    const int64 n = size < blockRest_ ? size : blockRest_;
    std::memcpy(out, block_.data() + blockOffset_, static_cast<size_t>(n));
    blockOffset_ += static_cast<uint32>(n);
    blockRest_ -= static_cast<uint32>(n);
    delivered = n;
  }
  bool atEnd = false;
  while (blockSize_ > 0 && size - delivered >= blockSize_) {
    const int64 got = inner_->read(out + delivered, blockSize_);
    if (got <= 0) {
      atEnd = true;
      break;
    }
    delivered += got;
  }
  // atEnd keeps a request that already met the end from asking the inner stream again.
  while (!atEnd && blockSize_ > 0 && delivered < size) {
    const int64 got = inner_->read(block_.data(), blockSize_);
    if (got <= 0) break;
    // With a block of 8 and a request for 10, 8 bytes went straight to the caller; a full block is
    // loaded here, 2 bytes are copied, and blockOffset_ 2 with blockRest_ 6 serve the next read.
    int64 n = size - delivered;
    if (n > got) n = got;
    std::memcpy(out + delivered, block_.data(), static_cast<size_t>(n));
    delivered += n;
    blockOffset_ = static_cast<uint32>(n);
    blockRest_ = static_cast<uint32>(got - n);
  }
  position_ += delivered;
  return delivered;
}

int64 FBlockStreamReader::seek(int64 position, int32 mode) {
  if (!inner_) return -1;
  int64 target = 0;
  if (mode == 0)
    target = position;
  else if (mode == 1)
    target = position_ + position;
  else
    return -1;
  if (target < 0) target = 0;
  const int64 blockStart = position_ - blockOffset_;
  const int64 blockEnd = position_ + blockRest_;
  if ((blockOffset_ > 0 || blockRest_ > 0) && target >= blockStart && target <= blockEnd) {
    blockOffset_ = static_cast<uint32>(target - blockStart);
    blockRest_ = static_cast<uint32>(blockEnd - target);
    position_ = target;
    return position_;
  }
  const int64 reached = inner_->seek(target, 0);
  blockOffset_ = blockRest_ = 0;
  position_ = reached >= 0 ? reached : inner_->tell();
  return position_;
}

void FBlockStreamReader::sync() {
  // Unread bytes are given up, not returned: at position_ 10 with 6 bytes left, an inner stream
  // standing at 16 makes the reader continue at 16.
  blockOffset_ = blockRest_ = 0;
  if (!inner_) return;
  inner_->flush();
  position_ = inner_->tell();
}
