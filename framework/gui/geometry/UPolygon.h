// A growable list of integer points with a bounding rectangle, drawn by the devices'
// polygon operations. Count and capacity count coordinates (two per point). The bounds
// only grow with the points written (setFirstPoint, addPoint, setRect) and start at
// (32000, 32000, -32000, -32000) so that the first point sets all four sides; offset,
// clear and reading leave them alone.
#pragma once
#include "URect.h"
#include <new>

class UPolygon : public CmObject {
public:
  // capacity is a number of coordinates taken as a signed 16-bit value (negative: none).
  explicit UPolygon(int32 capacity = 48);
  UPolygon(const UPolygon& other);
  UPolygon& operator=(const UPolygon&) = delete;
  ~UPolygon() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UPolygon(*this); }
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;

  const URect& getBounds() const { return bounds_; }
  void setBounds(const URect& r) { bounds_ = r; }
  void clear() { count_ = 0; }
  // setFirstPoint, addPoint and setRect answer false when the array cannot grow (the point
  // is then not added).
  [[nodiscard]] bool setFirstPoint(const UPoint& p);
  // False when the array cannot grow (the point is then not added).
  [[nodiscard]] bool addPoint(const UPoint& p);
  [[nodiscard]] bool setRect(const URect& r);
  void offset(int32 dh, int32 dv);
  void offsetBy(const UPoint& p) { offset(p.h, p.v); }
  void includePoint(const UPoint& p);

  const int32* getPoints() const { return points_; }
  int32 getCount() const { return count_; }
  int32 getCapacity() const { return capacity_; }
  int32 getPointCount() const { return count_ / 2; }

private:
  bool reserve(int32 coordinates);

  int32* points_ = nullptr;
  int32 count_ = 0;
  int32 capacity_ = 0;
  URect bounds_{32000, 32000, -32000, -32000};
};
