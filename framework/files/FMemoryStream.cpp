/*
 * Serves stream reads, writes and seeks from one block of memory, which is either owned and
 * growable or borrowed and fixed. Writes that outgrow an owned block pass through setSize, which
 * allocates, grows and zero-fills, while reads copy straight from the block. Assignment, loading
 * and clearing share releaseBlock, which drops the block but leaves the size fields for its caller
 * to reset. The archive form is a 32-bit length followed by the bytes; the attribute form is a
 * single binary value.
 */
#include "FMemoryStream.h"
#include "FAttributes.h"
#include "FArchive.h"
#include "FClass.h"
#include <cstdint>
#include <cstring>
#include <new>

namespace {
CmObject* newMemoryStream() { return new (std::nothrow) FMemoryStream; }
} // namespace

CM_DEFINE_CLASS(FMemoryStream, FStream, newMemoryStream, 0)

FMemoryStream::FMemoryStream() = default;

// A null block or a size of zero or less gives an empty stream that refuses writes. The size
// starts at the full block, so bytes already there can be read at once; it is capped at kMaxSize
// while the capacity keeps the real figure.
FMemoryStream::FMemoryStream(void* data, int64 size)
    : data_(static_cast<char*>(data)),
      capacity_(data && size > 0 ? size : 0),
      ownsBlock_(false),
      size_(static_cast<int32>(data && size > 0 ? (size < kMaxSize ? size : kMaxSize) : 0)) {}

// The copy gets its own block even when the source borrows one, and its position ends up behind
// the copied bytes, because the content arrives through write.
FMemoryStream::FMemoryStream(const FMemoryStream& other) : FStream(other) {
  if (other.data_ && other.size_ > 0) write(other.data_, other.size_);
}

FMemoryStream& FMemoryStream::operator=(const FMemoryStream& other) {
  if (this == &other) return *this;
  becomeEmptyOwner();
  setByteOrder(other.getByteOrder());
  if (other.data_ && other.size_ > 0) write(other.data_, other.size_);
  return *this;
}

FMemoryStream& FMemoryStream::operator=(FMemoryStream&& other) noexcept {
  if (this == &other) return *this;
  releaseBlock();
  data_ = other.data_;
  capacity_ = other.capacity_;
  ownsBlock_ = other.ownsBlock_;
  allocationFailed_ = other.allocationFailed_;
  size_ = other.size_;
  position_ = other.position_;
  handle_ = other.handle_;
  setByteOrder(other.getByteOrder());
  // The source must forget the block, or both destructors would free it; it stays usable as an
  // empty owning stream.
  other.data_ = nullptr;
  other.handle_ = nullptr;
  other.capacity_ = other.position_ = 0;
  other.size_ = 0;
  other.ownsBlock_ = true;
  other.allocationFailed_ = false;
  return *this;
}

FMemoryStream::~FMemoryStream() { releaseBlock(); }

CmObject* FMemoryStream::clone() const { return new (std::nothrow) FMemoryStream(*this); }

void FMemoryStream::releaseBlock() {
  if (ownsBlock_ && data_) freeBlock(data_, handle_);
  data_ = nullptr;
  handle_ = nullptr;
}

void FMemoryStream::becomeEmptyOwner() {
  releaseBlock();
  ownsBlock_ = true;
  allocationFailed_ = false;
  capacity_ = position_ = 0;
  size_ = 0;
}

int64 FMemoryStream::read(void* buffer, int64 n) {
  if (!data_ || !buffer || position_ < 0) return 0;
  if (n > size_ - position_) n = size_ - position_;
  if (n <= 0) {
    position_ = size_;
    return 0;
  }
  std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64 FMemoryStream::write(const void* buffer, int64 n) {
  if (allocationFailed_ || !buffer || n <= 0 || position_ < 0) return 0;
  // Both terms are bounded before they are added, so the sum cannot overflow.
  if (n > kMaxSize || position_ > kMaxSize) return 0;
  const int64 end = position_ + n;
  if (end > kMaxSize) return 0;
  if (!ownsBlock_ && (!data_ || end > capacity_)) return 0; // a caller's block cannot grow
  if (ownsBlock_ && (end > capacity_ || !data_)) {
    // After detach the old size remains without a block, so the larger of the two sizes is
    // requested; setSize also zeroes any gap before the write position.
    if (!setSize(end > size_ ? end : size_)) return 0;
  } else if (end > size_) {
    // Bytes between the old end and the write position read as zeros.
    if (position_ > size_) std::memset(data_ + size_, 0, static_cast<size_t>(position_ - size_));
    size_ = static_cast<int32>(end);
  }
  std::memcpy(data_ + position_, buffer, static_cast<size_t>(n));
  position_ = end;
  return n;
}

int64 FMemoryStream::seek(int64 p, int32 mode) {
  switch (mode) {
    case 0: position_ = p; break;
    case 1:
      // Offsets that would overflow the position leave it.
      if ((p > 0 && position_ > INT64_MAX - p) || (p < 0 && position_ < INT64_MIN - p)) break;
      position_ += p;
      break;
    case 2:
      if (p < INT64_MIN + kMaxSize) break;
      // Offsets past the end are clamped to the end; a negative one counts back from it and may
      // give a negative position, at which read and write do nothing.
      position_ = p > 0 ? size_ : size_ + p;
      break;
    default: break;
  }
  return position_;
}

bool FMemoryStream::setSize(int64 n) {
  if (n < 0 || n > kMaxSize) return false;
  if (!ownsBlock_) {
    if (n > capacity_) return false;
    size_ = static_cast<int32>(n);
    return true;
  }
  if (n == 0) {
    releaseBlock();
    capacity_ = position_ = 0;
    size_ = 0;
    return true;
  }
  int64 capacity = capacity_ < kGrowStep ? kGrowStep : capacity_;
  // Rounds the growth up to whole steps: from 4096 to hold 5000 bytes, (904 + 4095) / 4096 gives 1
  // step, so 8192. A size that already fits adds nothing.
  if (n > capacity) capacity += (n - capacity + kGrowStep - 1) / kGrowStep * kGrowStep;
  int64 clearFrom = size_;
  if (!data_ || capacity != capacity_) {
    if (!data_) clearFrom = 0;
    char* grown =
        data_ ? reallocateBlock(data_, handle_, capacity) : allocateBlock(capacity, handle_);
    if (!grown) {
      // The failed reallocation kept the old block, so it is freed here before the stream is
      // marked as failed.
      releaseBlock();
      allocationFailed_ = true;
      capacity_ = position_ = 0;
      size_ = 0;
      return false;
    }
    data_ = grown;
    capacity_ = capacity;
  }
  // Newly exposed bytes never show what the heap held before.
  if (n > clearFrom) std::memset(data_ + clearFrom, 0, static_cast<size_t>(n - clearFrom));
  size_ = static_cast<int32>(n);
  return true;
}

bool FMemoryStream::truncate() {
  if (!ownsBlock_) return true;
  if (size_ == 0) {
    releaseBlock();
    capacity_ = 0;
    position_ = 0;
    return true;
  }
  if (data_ && capacity_ != size_) {
    // When the shrinking reallocation fails the larger block is kept.
    if (char* shrunk = reallocateBlock(data_, handle_, size_)) {
      data_ = shrunk;
      capacity_ = size_;
    }
  }
  return true;
}

bool FMemoryStream::truncateToPosition() {
  if (position_ >= 0 && position_ < size_) size_ = static_cast<int32>(position_);
  return truncate();
}

void* FMemoryStream::detach() {
  if (!ownsBlock_) return nullptr;
  void* handle = handle_;
  // The block is forgotten without being freed, since the receiver of the handle now owns it; size
  // and position stay as they were.
  data_ = nullptr;
  handle_ = nullptr;
  capacity_ = 0;
  return handle;
}

bool FMemoryStream::transferTo(FStream& destination) {
  if (position_ != 0) rewind();
  if (size_ == 0) return true;
  return data_ && destination.write(data_, size_) == size_;
}

bool FMemoryStream::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  const int32 length = data_ ? size_ : 0;
  if (!stream->writeInt32(length)) return false;
  return length == 0 || stream->write(data_, length) == length;
}

bool FMemoryStream::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  if (!stream || stream == this) return false;
  int32 length = 0;
  if (!stream->readInt32(length)) return false;
  if (length == 0) return true;
  if (length < 0) return false;
  // A length the source cannot hold fails before anything is allocated.
  const int64 here = stream->tell();
  const int64 end = stream->seek(0, 2);
  stream->seek(here, 0);
  if (here >= 0 && end >= here && end - here < length) return false;
  if (!setSize(length)) return false;
  rewind();
  if (stream->read(data_, length) != length) {
    setSize(0);
    return false;
  }
  rewind();
  return true;
}

bool FMemoryStream::storeAttributes(FAttributes& attributes) const {
  return attributes.setBinary("Data", data_, data_ ? size_ : 0, true);
}

bool FMemoryStream::loadAttributes(FAttributes& attributes) {
  CmObject* object = attributes.getObject("Data", "FMemoryStream");
  auto* stored = static_cast<FMemoryStream*>(object);
  // Moving the block out leaves the stored stream an empty owner, so dropping it afterwards frees
  // nothing that is now in use here.
  if (stored && stored != this && stored->ownsBlock_ && !stored->allocationFailed_) {
    *this = static_cast<FMemoryStream&&>(*stored);
    position_ = 0;
    stored->dropReference();
    return true;
  }
  if (object) object->dropReference();
  const int32 size = attributes.binarySize("Data");
  if (size <= 0) return false;
  // Going back to an empty owning state first keeps a borrowed block from being overwritten and
  // clears an earlier allocation failure.
  becomeEmptyOwner();
  if (!setSize(size)) return false;
  rewind();
  return attributes.getBinary("Data", data_, size);
}
