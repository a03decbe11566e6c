/*
 * Reads and writes a caller's CmBuffer in place, with no position of its own: the buffer's fill
 * size serves as one, so changing it from outside moves the stream too. Reads stop at the
 * allocated size, not at the last byte written. write and growTo both clear the memory they add,
 * because later reads can reach it.
 */
#include "FBufferStream.h"
#include "CmBuffer.h"
#include "FClass.h"
#include <cstdint>
#include <cstring>
#include <new>

namespace {
CmObject* newBufferStream() { return new (std::nothrow) FBufferStream; }
constexpr int64 kMaxBufferSize = UINT32_MAX;
} // namespace

CM_DEFINE_CLASS(FBufferStream, FStream, newBufferStream, 0)

CmObject* FBufferStream::clone() const { return new (std::nothrow) FBufferStream(*this); }

int64 FBufferStream::read(void* target, int64 n) {
  if (!buffer_ || !target || n <= 0) return 0;
  const int64 fill = buffer_->getFillSize();
  const int64 end = buffer_->getSize();
  if (n > end - fill) n = end - fill;
  // Only a read that starts at the end resets the position. With 100 bytes and position 90, a
  // request for 20 gets 10; the next one gets 0 and leaves the position at 0.
  if (n <= 0) {
    buffer_->flush();
    return 0;
  }
  std::memcpy(target, buffer_->data() + fill, static_cast<size_t>(n));
  buffer_->setFillSize(static_cast<uint32>(fill + n));
  return n;
}

int64 FBufferStream::write(const void* source, int64 n) {
  if (!buffer_ || !source || n <= 0) return 0;
  const int64 fill = buffer_->getFillSize();
  if (n > kMaxBufferSize - fill) return 0;
  const int64 before = buffer_->getSize();
  if (!buffer_->append(source, static_cast<uint32>(n))) return 0;
  // Growth beyond the written bytes is zeroed so that reads never show old heap bytes.
  const int64 after = buffer_->getSize();
  // If 10 bytes are written at 10 into a buffer of 16 and it grows to 32, bytes 20 to 31 are
  // cleared. Bytes that existed before the growth are left alone.
  const int64 from = before > fill + n ? before : fill + n;
  if (after > from) std::memset(buffer_->data() + from, 0, static_cast<size_t>(after - from));
  return n;
}

bool FBufferStream::growTo(int64 size) {
  const int64 before = buffer_->getSize();
  if (size <= before) return true;
  buffer_->grow(static_cast<uint32>(size));
  if (buffer_->getSize() != size) return false;
  std::memset(buffer_->data() + before, 0, static_cast<size_t>(size - before));
  return true;
}

int64 FBufferStream::seek(int64 p, int32 mode) {
  if (!buffer_) return -1;
  const int64 fill = buffer_->getFillSize();
  const int64 end = buffer_->getSize();
  int64 target = -1;
  switch (mode) {
    case 0: target = p; break;
    case 1:
      // The bounds come before the addition so that fill + p cannot overflow 64 bits.
      if (p > kMaxBufferSize || p < -kMaxBufferSize) return -1;
      target = fill + p;
      break;
    case 2:
      if (p > kMaxBufferSize || p < 0) return -1; // the allocated end cannot be passed
      target = end - p;
      break;
    default: return -1;
  }
  if (target < 0 || target > kMaxBufferSize) return -1;
  // Mode 2 lands at or before the allocated end, so it has no need to grow.
  if (mode != 2 && !growTo(target)) return -1;
  if (!buffer_->setFillSize(static_cast<uint32>(target))) return -1;
  return target;
}

int64 FBufferStream::tell() { return buffer_ ? static_cast<int64>(buffer_->getFillSize()) : -1; }

void FBufferStream::rewind() {
  if (buffer_) buffer_->flush();
}
