/*
 * Serves a window by keeping its own absolute position and moving the inner stream there before
 * each transfer, so others may move the inner stream in between. Afterwards it takes the position
 * from the inner stream, which covers short transfers.
 */
#include "FStreamProxy.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newStreamProxy() { return new (std::nothrow) FStreamProxy(nullptr, 0, 0); }
} // namespace

CM_DEFINE_CLASS(FStreamProxy, FStream, newStreamProxy, 0)

FStreamProxy::FStreamProxy(FStream* inner, int64 start, int64 size)
    : inner_(inner), start_(start), current_(start), size_(size) {
  if (inner_) {
    setFileType(inner_->getFileType());
    // Copied once: a byte order set on the inner stream later does not reach the proxy's typed
    // calls.
    setByteOrder(inner_->getByteOrder());
  }
}

CmObject* FStreamProxy::clone() const { return new (std::nothrow) FStreamProxy(*this); }

int64 FStreamProxy::clip(int64 n) const {
  if (size_ <= 0) return n;
  // With start 100, size 50 and position 130, 20 bytes are left, so a request for 30 moves 20.
  const int64 left = start_ + size_ - current_;
  return n < left ? n : left;
}

int64 FStreamProxy::read(void* buffer, int64 size) {
  if (!inner_) return -1;
  const int64 n = clip(size);
  if (n == 0) return 0;
  if (n < 0) return -1;
  inner_->seek(current_, 0);
  const int64 got = inner_->read(buffer, n);
  current_ = inner_->tell();
  return got;
}

int64 FStreamProxy::write(const void* buffer, int64 size) {
  if (!inner_) return -1;
  const int64 n = clip(size);
  if (n == 0) return 0;
  if (n < 0) return -1;
  inner_->seek(current_, 0);
  const int64 put = inner_->write(buffer, n);
  current_ = inner_->tell();
  return put;
}

int64 FStreamProxy::seek(int64 position, int32 mode) {
  if (!inner_) return -1;
  int64 target = start_;
  if (mode == 0) {
    target = start_ + position;
  } else if (mode == 1) {
    target = current_ + position;
  } else if (mode == 2) {
    if (size_ > 0) {
      target = start_ + size_ + position;
    } else {
      if (inner_->seek(position, 2) < 0) return -1;
      target = inner_->tell();
    }
  }
  // Clamping keeps positions inside the window; without a size only the lower bound holds.
  if (target < start_) target = start_;
  if (size_ > 0 && target > start_ + size_) target = start_ + size_;
  current_ = target;
  return tell();
}

int64 FStreamProxy::tell() {
  if (!inner_) return -1;
  return current_ - start_;
}

void FStreamProxy::flush() {
  if (inner_) inner_->flush();
}
