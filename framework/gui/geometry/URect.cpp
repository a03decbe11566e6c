/*
 * Implements the archiving, attribute storage and arithmetic of the integer point and rectangle.
 * In an archive both are bare integers without names, so each read must keep the order of its
 * write; a rectangle goes top, left, bottom, right there. Attributes are named, and a missing one
 * leaves its coordinate as it was. Line clipping works on the region codes of outCode, which count
 * the edges as inside, and intersectsLine runs the same clipping on copies.
 */
#include "URect.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FStream.h"
#include <algorithm>
#include <cmath>
#include <new>

namespace {
CmObject* newRect() { return new (std::nothrow) URect; }
CmObject* newPoint() { return new (std::nothrow) UPoint; }

// Clears the target first, so without a stream the coordinate becomes 0 instead of keeping its old
// value.
bool readInt(FStream* s, int32& out) {
  out = 0;
  return s && s->readInt32(out);
}

// The attribute value of a coordinate, when present.
void loadCoordinate(FAttributes& a, const char* name, int32& coordinate) {
  int64 value = 0;
  if (a.getInt64(name, value)) coordinate = static_cast<int32>(value);
}
} // namespace

CM_DEFINE_CLASS(URect, CmObject, newRect, 0)
CM_DEFINE_CLASS(UPoint, CmObject, newPoint, 0)

// ---- UPoint

CmObject* UPoint::clone() const { return new (std::nothrow) UPoint(*this); }

bool UPoint::readFrom(FArchive& archive) {
  FStream* s = archive.getStream();
  readInt(s, h);
  readInt(s, v);
  // The results of the single reads are dropped; the archive's status alone decides the answer.
  return archive.getStatus() == FArchive::kNoError;
}

bool UPoint::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  if (s) {
    s->writeInt32(h);
    s->writeInt32(v);
  }
  return archive.getStatus() == FArchive::kNoError;
}

bool UPoint::storeAttributes(FAttributes& a) const {
  a.setInt("H", h);
  a.setInt("V", v);
  return true;
}

bool UPoint::loadAttributes(FAttributes& a) {
  loadCoordinate(a, "H", h);
  loadCoordinate(a, "V", v);
  return true;
}

bool UPoint::readFromStreamer(FStreamer& streamer) {
  h = 0;
  v = 0;
  streamer.readInt32(h);
  streamer.readInt32(v);
  return true;
}

bool UPoint::writeToStreamer(FStreamer& streamer) const {
  streamer.writeInt32(h);
  streamer.writeInt32(v);
  return true;
}

bool UPoint::isInside(const URect& rect) const { return rect.pointInside(*this); }

bool UPoint::clampTo(const URect& rect) {
  // The upper limit is applied last, so it wins in an inverted rectangle: with left 10 and right
  // 5, h becomes 5. A point clamped onto the right or bottom edge is not inside by pointInside,
  // which excludes those edges.
  h = std::min(std::max(h, rect.left), rect.right);
  v = std::min(std::max(v, rect.top), rect.bottom);
  return true;
}

double UPoint::distance(const UPoint& other) const {
  // Widening to double before subtracting keeps far apart coordinates from overflowing int32.
  const double dh = static_cast<double>(other.h) - h;
  const double dv = static_cast<double>(other.v) - v;
  return std::sqrt(dh * dh + dv * dv);
}

double UPoint::length() const {
  return std::sqrt(static_cast<double>(h) * h + static_cast<double>(v) * v);
}

double UPoint::angleTo(const UPoint& other) const {
  // Only the slope counts, so swapping the two points gives the same angle. With equal h the
  // division gives an infinity, and the result is pi/2 with the sign of the vertical difference.
  return std::atan((static_cast<double>(other.v) - v) / (static_cast<double>(other.h) - h));
}

UPoint UPoint::projectOnto(const UPoint& d) const {
  const double lengthSquared = static_cast<double>(d.h) * d.h + static_cast<double>(d.v) * d.v;
  if (lengthSquared == 0) return UPoint();
  // x is the position along d as a fraction of its length: (5, 7) onto (10, 0) gives 50 / 100 =
  // 0.5 and so the point (5, 0). The zero direction was answered above because it would divide by
  // zero.
  const double x = (static_cast<double>(h) * d.h + static_cast<double>(v) * d.v) / lengthSquared;
  return UPoint(static_cast<int32>(x * d.h), static_cast<int32>(x * d.v));
}

// ---- URect

CmObject* URect::clone() const { return new (std::nothrow) URect(*this); }

bool URect::readFrom(FArchive& archive) {
  FStream* s = archive.getStream();
  readInt(s, top);
  readInt(s, left);
  readInt(s, bottom);
  readInt(s, right);
  return archive.getStatus() == FArchive::kNoError;
}

bool URect::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  if (s) {
    s->writeInt32(top);
    s->writeInt32(left);
    s->writeInt32(bottom);
    s->writeInt32(right);
  }
  return archive.getStatus() == FArchive::kNoError;
}

bool URect::storeAttributes(FAttributes& a) const {
  a.setInt("L", left);
  a.setInt("T", top);
  a.setInt("R", right);
  a.setInt("B", bottom);
  return true;
}

bool URect::loadAttributes(FAttributes& a) {
  loadCoordinate(a, "L", left);
  loadCoordinate(a, "T", top);
  loadCoordinate(a, "R", right);
  loadCoordinate(a, "B", bottom);
  return true;
}

bool URect::overlapsH(const URect& o) const {
  // Spans 0..10 and 10..20 overlap here, since 10 >= 10.
  return std::min(right, o.right) >= std::max(left, o.left);
}

bool URect::overlapsV(const URect& o) const {
  return std::min(bottom, o.bottom) >= std::max(top, o.top);
}

bool URect::intersect(const URect& o) {
  left = std::max(left, o.left);
  top = std::max(top, o.top);
  right = std::min(right, o.right);
  bottom = std::min(bottom, o.bottom);
  // Disjoint spans come out reversed and are closed to zero size: 0..10 clipped to 20..30 gives
  // left 20 and right 10, and right is then set to 20.
  if (bottom < top) bottom = top;
  if (right < left) right = left;
  return right > left && bottom > top;
}

bool URect::getIntersection(const URect& o, URect& out) const {
  // The four values are computed before out is written, so out may be one of the two operands.
  out.set(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
          std::min(bottom, o.bottom));
  if (out.right >= out.left && out.bottom >= out.top) return true;
  out.set(0, 0, 0, 0);
  return false;
}

bool URect::join(const URect& o) {
  left = std::min(left, o.left);
  top = std::min(top, o.top);
  right = std::max(right, o.right);
  bottom = std::max(bottom, o.bottom);
  return right > left && bottom > top;
}

void URect::subtract(const URect& o) {
  if (o.containsRect(*this)) {
    set(0, 0, 0, 0);
    return;
  }
  URect i(*this);
  if (!i.intersect(o)) return;
  // An overlap across the full width can be cut off as a horizontal strip: (0, 0, 100, 50) less
  // (0, 30, 100, 80) overlaps in (0, 30, 100, 50), so bottom becomes 30. An overlap that spans
  // neither the full width nor the full height changes nothing.
  if (i.getWidth() >= getWidth()) {
    if (i.top > top)
      bottom = i.top;
    else if (i.bottom < bottom)
      top = i.bottom;
  }
  // The height may already have shrunk above, but then the overlap spans the full width, its left
  // and right equal these, and neither branch applies.
  if (i.getHeight() >= getHeight()) {
    if (i.left > left)
      right = i.left;
    else if (i.right < right)
      left = i.right;
  }
}

bool URect::moveInside(const URect& bounds) {
  // Once the size is known to fit, at most one side per axis can stick out, and moving it in
  // cannot push the opposite side out.
  if (bounds.getWidth() < getWidth() || bounds.getHeight() < getHeight()) return false;
  if (left < bounds.left)
    offset(bounds.left - left, 0);
  else if (right > bounds.right)
    offset(bounds.right - right, 0);
  if (top < bounds.top)
    offset(0, bounds.top - top);
  else if (bottom > bounds.bottom)
    offset(0, bounds.bottom - bottom);
  return true;
}

void URect::centerH(const URect& bounds) {
  const int32 width = getWidth();
  // The halved difference truncates toward zero: a width of 5 in 10 leaves 2 before and 3 after.
  left = bounds.left + (bounds.getWidth() - width) / 2;
  right = left + width;
}

void URect::centerV(const URect& bounds) {
  const int32 height = getHeight();
  top = bounds.top + (bounds.getHeight() - height) / 2;
  bottom = top + height;
}

void URect::clampPoint(UPoint& p) const { p.clampTo(*this); }

int32 URect::outCode(const UPoint& p) const {
  int32 code = 0;
  if (p.v > bottom) code |= 1;
  if (p.v < top) code |= 2;
  if (p.h > right) code |= 4;
  if (p.h < left) code |= 8;
  return code;
}

bool URect::clipLine(UPoint& p1, UPoint& p2) const {
  int32 c1 = outCode(p1);
  int32 c2 = outCode(p2);
  if ((c1 | c2) == 0) return true;
  // A shared bit means both ends lie beyond the same edge, so no part can be inside. This also
  // protects the divisions by m below: a horizontal segment above or below the rectangle has the
  // same bit at both ends and leaves here.
  if (c1 & c2) return false;
  const bool vertical = p1.h == p2.h;
  const long double m =
      vertical ? 0.0L
               : (static_cast<long double>(p2.v) - p1.v) / (static_cast<long double>(p2.h) - p1.h);
  const long double b = p1.v - m * p1.h;
  // Every step moves one end onto an edge and clears at least one bit of its code, so a
  // handful of rounds always ends the loop.
  for (int32 round = 0; round < 8; ++round) {
    // At least one code is nonzero at this point, so the chosen end lies outside and the last
    // branch can only mean left.
    const bool first = c1 != 0;
    UPoint& p = first ? p1 : p2;
    const int32 code = first ? c1 : c2;
    if (code & 1) {
      p.v = bottom;
      if (!vertical) p.h = static_cast<int32>((bottom - b) / m);
    } else if (code & 2) {
      p.v = top;
      if (!vertical) p.h = static_cast<int32>((top - b) / m);
    } else if (code & 4) {
      p.h = right;
      // With the rectangle (0, 0, 10, 10) and a segment from (20, 10) to (0, 0), m is 0.5 and b is
      // 0, so the first end moves to (10, 5).
      p.v = static_cast<int32>(b + m * right);
    } else {
      p.h = left;
      p.v = static_cast<int32>(b + m * left);
    }
    (first ? c1 : c2) = outCode(p);
    if ((c1 | c2) == 0) return true;
    // A segment passing a corner shows only after a move: from (-4, 8) to (4, 16) against (0, 0,
    // 10, 10), the first end moves to (0, 12), and both ends are then below.
    if (c1 & c2) return false;
  }
  return false;
}

bool URect::intersectsLine(const UPoint& p1, const UPoint& p2) const {
  // clipLine moves the points it is given, so it works on copies.
  UPoint a(p1);
  UPoint b(p2);
  return clipLine(a, b);
}
