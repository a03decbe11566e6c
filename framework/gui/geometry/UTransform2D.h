// The integer mapping of a draw port between a view's coordinates and its device: per axis
// a scale (1 skips the multiplication) and an offset added after scaling. UTransform is the
// framework's small general transform (the identity; subclasses override transformInt).
#pragma once
#include "URect.h"
#include <new>

class UTransform2D : public CmObject {
public:
  UTransform2D() = default;
  explicit UTransform2D(const UPoint& offset) : offsetH(offset.h), offsetV(offset.v) {}
  UTransform2D(const UTransform2D& o) : CmObject() { *this = o; }
  UTransform2D& operator=(const UTransform2D& o) {
    offsetH = o.offsetH;
    offsetV = o.offsetV;
    scaleH = o.scaleH;
    scaleV = o.scaleV;
    return *this;
  }
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UTransform2D(*this); }

  void reset() { *this = UTransform2D(); }
  void offsetBy(const UPoint& p) {
    offsetH += p.h;
    offsetV += p.v;
  }
  void scaleBy(const UPoint& p) {
    scaleH *= p.h;
    scaleV *= p.v;
  }
  int32 mapH(int32 h) const { return (scaleH == 1 ? h : h * scaleH) + offsetH; }
  int32 mapV(int32 v) const { return (scaleV == 1 ? v : v * scaleV) + offsetV; }
  void transformPoint(UPoint& p) const {
    p.h = mapH(p.h);
    p.v = mapV(p.v);
  }
  void transformRect(URect& r) const {
    r.set(mapH(r.left), mapV(r.top), mapH(r.right), mapV(r.bottom));
  }
  // Division by a zero scale leaves the coordinate unscaled.
  int32 unmapH(int32 h) const {
    return scaleH == 1 || scaleH == 0 ? h - offsetH : (h - offsetH) / scaleH;
  }
  int32 unmapV(int32 v) const {
    return scaleV == 1 || scaleV == 0 ? v - offsetV : (v - offsetV) / scaleV;
  }
  void inverseTransformPoint(UPoint& p) const {
    p.h = unmapH(p.h);
    p.v = unmapV(p.v);
  }
  void inverseTransformRect(URect& r) const {
    r.set(unmapH(r.left), unmapV(r.top), unmapH(r.right), unmapV(r.bottom));
  }

  int32 offsetH = 0;
  int32 offsetV = 0;
  int32 scaleH = 1;
  int32 scaleV = 1;
};

class UTransform : public CmObject {
public:
  UTransform() = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UTransform(*this); }
  // Truncates x toward zero and maps it with transformInt.
  virtual float transformFloat(float x) const {
    return static_cast<float>(transformInt(static_cast<int32>(x)));
  }
  virtual int32 transformInt(int32 x) const { return x; }
};
