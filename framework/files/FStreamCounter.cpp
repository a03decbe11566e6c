/*
 * Tracks a position that writes and seeks move without storing data, so an encoder can seek back
 * and patch a field while the total stands.
 */
#include "FStreamCounter.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newStreamCounter() { return new (std::nothrow) FStreamCounter; }
} // namespace

CM_DEFINE_CLASS(FStreamCounter, FStream, newStreamCounter, 0)

CmObject* FStreamCounter::clone() const { return new (std::nothrow) FStreamCounter(*this); }

int64 FStreamCounter::read(void*, int64) { return 0; }

int64 FStreamCounter::write(const void*, int64 size) {
  if (size <= 0) return 0;
  position_ += size;
  if (position_ > highWater_) highWater_ = position_;
  return size;
}

int64 FStreamCounter::seek(int64 position, int32 mode) {
  int64 target = 0;
  if (mode == 0)
    target = position;
  else if (mode == 1)
    target = position_ + position;
  else if (mode == 2)
    target = highWater_ - position;
  else
    return -1;
  if (target < 0) target = 0;
  position_ = target;
  // A seek beyond the mark counts the gap as if written: mark 100, seek to 120, mark 120.
  if (position_ > highWater_) highWater_ = position_;
  return position_;
}
