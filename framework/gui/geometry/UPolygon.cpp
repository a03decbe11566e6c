/*
 * Keeps points as one flat array of coordinates, h before v, that the polygon allocates and owns.
 * Points enter through addPoint, which has reserve enlarge the array when it is full and then
 * widens the bounds; setFirstPoint restarts the list, and setRect builds a closed outline from the
 * two. Archiving writes the coordinate count and then the coordinates, and reading checks that
 * count before it allocates. The two transform classes are registered here as well.
 */
#include "UPolygon.h"
#include "FArchive.h"
#include "FClass.h"
#include "FStream.h"
#include "UTransform2D.h"
#include <algorithm>
#include <cstring>
#include <new>

namespace {
CmObject* newTransform2D() { return new (std::nothrow) UTransform2D; }
CmObject* newTransform() { return new (std::nothrow) UTransform; }
CmObject* newPolygon() { return new (std::nothrow) UPolygon(48); }
} // namespace

CM_DEFINE_CLASS(UTransform2D, CmObject, newTransform2D, 0)
CM_DEFINE_CLASS(UTransform, CmObject, newTransform, 0)
CM_DEFINE_CLASS(UPolygon, CmObject, newPolygon, 0)

UPolygon::UPolygon(int32 capacity) {
  // The cast wraps large requests: 70000 becomes 4464, while 40000 becomes -25536 and allocates
  // nothing.
  const int32 wanted = static_cast<int16>(capacity);
  if (wanted > 0) {
    points_ = new (std::nothrow) int32[wanted];
    if (points_) capacity_ = wanted;
  }
}

UPolygon::UPolygon(const UPolygon& other) : CmObject(), bounds_(other.bounds_) {
  if (other.capacity_ > 0) points_ = new (std::nothrow) int32[other.capacity_];
  // Capacity and count follow only a successful allocation, so a copy without an array stays empty
  // and can still grow later.
  if (points_) {
    capacity_ = other.capacity_;
    count_ = other.count_;
    std::memcpy(points_, other.points_, sizeof(int32) * count_);
  }
}

UPolygon::~UPolygon() { delete[] points_; }

bool UPolygon::reserve(int32 coordinates) {
  if (coordinates <= capacity_) return true;
  int32* grown = new (std::nothrow) int32[coordinates];
  if (!grown) return false;
  if (count_) std::memcpy(grown, points_, sizeof(int32) * count_);
  delete[] points_;
  points_ = grown;
  capacity_ = coordinates;
  return true;
}

void UPolygon::includePoint(const UPoint& p) {
  bounds_.left = std::min(bounds_.left, p.h);
  bounds_.top = std::min(bounds_.top, p.v);
  bounds_.right = std::max(bounds_.right, p.h);
  bounds_.bottom = std::max(bounds_.bottom, p.v);
}

bool UPolygon::setFirstPoint(const UPoint& p) {
  count_ = 0;
  return addPoint(p);
}

bool UPolygon::addPoint(const UPoint& p) {
  // Growth goes in steps of 512 coordinates: the default 48 hold 24 points, and the 25th raises
  // the capacity to 560.
  if (count_ + 2 > capacity_ && !reserve(capacity_ + 512)) return false;
  points_[count_] = p.h;
  points_[count_ + 1] = p.v;
  count_ += 2;
  includePoint(p);
  return true;
}

bool UPolygon::setRect(const URect& r) {
  return setFirstPoint(UPoint(r.left, r.top)) && addPoint(UPoint(r.right, r.top)) &&
         addPoint(UPoint(r.right, r.bottom)) && addPoint(UPoint(r.left, r.bottom)) &&
         addPoint(UPoint(r.left, r.top));
}

void UPolygon::offset(int32 dh, int32 dv) {
  // An odd count, which readFrom accepts, leaves its last coordinate unshifted.
  for (int32 i = 0; i + 1 < count_; i += 2) {
    points_[i] += dh;
    points_[i + 1] += dv;
  }
}

bool UPolygon::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  if (!s) return false;
  s->writeInt32(count_);
  s->writeInt32Array(points_, count_);
  return true;
}

// The count comes from the stream: it must not be negative and must fit in what the stream
// still holds (or, when the stream cannot tell, in 16M coordinates) before the array grows.
bool UPolygon::readFrom(FArchive& archive) {
  FStream* s = archive.getStream();
  int32 count = 0;
  if (!s || !s->readInt32(count)) return false;
  const int64 remaining = archive.remainingBytes();
  // Four bytes per coordinate: with 40 bytes remaining, a count of 10 passes and 11 is refused.
  if (count < 0 || (remaining >= 0 ? count > remaining / 4 : count > (1 << 24))) {
    archive.setStatus(FArchive::kStreamError);
    return false;
  }
  if (!reserve(count)) return false;
  count_ = count;
  if (count && !s->readInt32Array(points_, count)) std::memset(points_, 0, sizeof(int32) * count);
  return true;
}
