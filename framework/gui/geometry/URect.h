// The integer geometry records of the view system: URect and UPoint, in device pixels with
// the vertical axis pointing down. A rectangle holds its left and top edges but not its
// right and bottom ones; nothing normalises it, so one whose right lies left of its left is
// simply empty. Point membership is half-open, overlap tests between rectangles are closed
// (touching edges count); callers rely on both. Both are small CmObjects (archived, stored
// as attributes, made by class name) mostly used as plain values. No thread rules of their
// own: a record belongs to whoever holds it.
#pragma once
#include "CmObject.h"

class FStreamer;

// The window system's plain rectangle and point (four and two 32-bit integers), also the
// plain rectangle record of the hosted plug-in view interface.
struct UNativeRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};
struct UNativePoint {
  int32 h;
  int32 v;
};

class URect;

class UPoint : public CmObject {
public:
  UPoint() = default;
  UPoint(int32 h0, int32 v0) : h(h0), v(v0) {}
  UPoint(const UPoint& other) : CmObject(), h(other.h), v(other.v) {}
  UPoint& operator=(const UPoint& other) {
    h = other.h;
    v = other.v;
    return *this;
  }
  ~UPoint() override = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  // h then v on a bare streamer; always true.
  bool readFromStreamer(FStreamer& streamer);
  bool writeToStreamer(FStreamer& streamer) const;

  bool isInside(const URect& rect) const;
  // Moves the point into the closed rectangle; true.
  bool clampTo(const URect& rect);
  double distance(const UPoint& other) const;
  double length() const;
  // atan((other.v - v) / (other.h - h)), -pi/2..pi/2.
  double angleTo(const UPoint& other) const;
  // The projection onto the direction, each coordinate truncated toward zero.
  UPoint projectOnto(const UPoint& direction) const;
  UNativePoint toNativePoint() const { return {h, v}; }
  void fromNativePoint(const UNativePoint& p) {
    h = p.h;
    v = p.v;
  }
  bool operator==(const UPoint& other) const { return h == other.h && v == other.v; }
  bool operator!=(const UPoint& other) const { return !(*this == other); }
  UPoint operator-(const UPoint& other) const { return UPoint(h - other.h, v - other.v); }

  int32 h = 0;
  int32 v = 0;
};

class URect : public CmObject {
public:
  URect() = default;
  URect(int32 l, int32 t, int32 r, int32 b) : left(l), top(t), right(r), bottom(b) {}
  URect(int32 width, int32 height) : right(width), bottom(height) {}
  URect(const UPoint& topLeft, const UPoint& bottomRight)
      : left(topLeft.h), top(topLeft.v), right(bottomRight.h), bottom(bottomRight.v) {}
  URect(const UPoint& origin, int32 width, int32 height)
      : left(origin.h), top(origin.v), right(origin.h + width), bottom(origin.v + height) {}
  URect(const URect& other)
      : CmObject(), left(other.left), top(other.top), right(other.right), bottom(other.bottom) {}
  URect& operator=(const URect& other) {
    set(other.left, other.top, other.right, other.bottom);
    return *this;
  }
  ~URect() override = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  void set(int32 l, int32 t, int32 r, int32 b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void setCorners(const UPoint& topLeft, const UPoint& bottomRight) {
    set(topLeft.h, topLeft.v, bottomRight.h, bottomRight.v);
  }
  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
  bool isEmpty() const { return left >= right || top >= bottom; }

  void offset(int32 dh, int32 dv) {
    left += dh;
    right += dh;
    top += dv;
    bottom += dv;
  }
  void offsetBy(const UPoint& delta) { offset(delta.h, delta.v); }
  void moveTo(const UPoint& where) { offset(where.h - left, where.v - top); }
  void inset(int32 d) { insetBy(d, d); }
  void insetBy(int32 dh, int32 dv) {
    left += dh;
    right -= dh;
    top += dv;
    bottom -= dv;
  }

  bool pointInside(const UPoint& p) const {
    return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
  }
  bool containsPoints(const UPoint& p1, const UPoint& p2) const {
    return pointInside(p1) && pointInside(p2);
  }
  bool containsRect(const URect& other) const {
    return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
  }
  bool overlapsH(const URect& other) const;
  bool overlapsV(const URect& other) const;
  bool intersects(const URect& other) const { return overlapsH(other) && overlapsV(other); }

  // Clips this to other; a disjoint result collapses at the clipped corner. True when the
  // result is not empty.
  bool intersect(const URect& other);
  // The intersection into out; a zero-width or zero-height result counts as success, a
  // disjoint one writes (0,0,0,0) and answers false.
  bool getIntersection(const URect& other, URect& out) const;
  // Smallest rectangle holding both (an empty operand is not special). True when not empty.
  bool join(const URect& other);
  // Removes other where what remains is still a rectangle.
  void subtract(const URect& other);
  bool moveInside(const URect& bounds);
  void centerH(const URect& bounds);
  void centerV(const URect& bounds);
  void center(const URect& bounds) {
    centerH(bounds);
    centerV(bounds);
  }
  void clampPoint(UPoint& p) const;
  // Region code of a point against the closed rectangle: bit 0 below, bit 1 above, bit 2
  // right of it, bit 3 left of it.
  int32 outCode(const UPoint& p) const;
  // Clips the segment in place to the closed rectangle; true when a part remains.
  bool clipLine(UPoint& p1, UPoint& p2) const;
  bool intersectsLine(const UPoint& p1, const UPoint& p2) const;

  UPoint getTopLeft() const { return UPoint(left, top); }
  UPoint getTopRight() const { return UPoint(right, top); }
  UPoint getBottomLeft() const { return UPoint(left, bottom); }
  UPoint getBottomRight() const { return UPoint(right, bottom); }

  bool operator==(const URect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const URect& o) const { return !(*this == o); }

  UNativeRect toNativeRect() const { return {left, top, right, bottom}; }
  void fromNativeRect(const UNativeRect& r) { set(r.left, r.top, r.right, r.bottom); }
  UNativeRect toPlainRect() const { return toNativeRect(); }
  void fromPlainRect(const UNativeRect& r) { fromNativeRect(r); }

  int32 left = 0;
  int32 top = 0;
  int32 right = 0;
  int32 bottom = 0;
};
