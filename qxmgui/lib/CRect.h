/*
 * Supplies the value types that the drawing and view code passes around. Methods that change a
 * point or rectangle return a reference to it, so calls can be chained, while the getters hand out
 * new values. A size travels as a CPoint, with x as width and y as height, so getSize() fits both
 * setSize() and the constructor from origin and size.
 */
#pragma once
// Points and rectangles of the editor toolkit: 64-bit float coordinates, origin at the top
// left, y growing downwards. Plain values, copied freely. A rectangle covers
// left <= x < right and top <= y < bottom; nothing keeps it normalised.

namespace qxmgui {

using CCoord = double;

struct CPoint {
  CCoord x = 0;
  CCoord y = 0;

  CPoint() = default;
  CPoint(CCoord px, CCoord py) : x(px), y(py) {}

  CPoint& offset(CCoord dx, CCoord dy) {
    x += dx;
    y += dy;
    return *this;
  }
  CPoint& makeIntegral();

  // Compares exactly, with no tolerance, so results of different arithmetic may differ in the last
  // bits.
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const CPoint& o) const { return !(*this == o); }
  CPoint operator+(const CPoint& o) const { return CPoint(x + o.x, y + o.y); }
  CPoint operator-(const CPoint& o) const { return CPoint(x - o.x, y - o.y); }
  CPoint& operator+=(const CPoint& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  CPoint& operator-=(const CPoint& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
};

struct CRect {
  CCoord left = 0;
  CCoord top = 0;
  CCoord right = 0;
  CCoord bottom = 0;

  CRect() = default;
  CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}
  CRect(const CPoint& origin, const CPoint& size)
      : left(origin.x), top(origin.y), right(origin.x + size.x), bottom(origin.y + size.y) {}

  // Negative while the edges are reversed; call normalize() first where that matters.
  CCoord getWidth() const { return right - left; }
  CCoord getHeight() const { return bottom - top; }
  // Keeps the left edge and moves the right one.
  CRect& setWidth(CCoord w) {
    right = left + w;
    return *this;
  }
  CRect& setHeight(CCoord h) {
    bottom = top + h;
    return *this;
  }

  CRect& offset(CCoord dx, CCoord dy);
  CRect& offset(const CPoint& p) { return offset(p.x, p.y); }
  // Each side moves by the full amount, so the width shrinks by 2 * dx; negative values enlarge
  // the rectangle.
  CRect& inset(CCoord dx, CCoord dy);
  CRect& moveTo(CCoord x, CCoord y);

  bool pointInside(const CPoint& p) const;
  bool isEmpty() const;
  CRect& bound(const CRect& r);
  CRect& unite(const CRect& r);
  CRect& normalize();
  CRect& makeIntegral();
  CRect& centerInside(const CRect& r);

  CPoint getTopLeft() const { return CPoint(left, top); }
  CPoint getTopRight() const { return CPoint(right, top); }
  CPoint getBottomLeft() const { return CPoint(left, bottom); }
  CPoint getBottomRight() const { return CPoint(right, bottom); }
  // The corner setters move two edges and leave the opposite corner in place, so they resize. Use
  // moveTo() to shift the rectangle with its size kept.
  CRect& setTopLeft(const CPoint& p) {
    left = p.x;
    top = p.y;
    return *this;
  }
  CRect& setTopRight(const CPoint& p) {
    right = p.x;
    top = p.y;
    return *this;
  }
  CRect& setBottomLeft(const CPoint& p) {
    left = p.x;
    bottom = p.y;
    return *this;
  }
  CRect& setBottomRight(const CPoint& p) {
    right = p.x;
    bottom = p.y;
    return *this;
  }
  CPoint getCenter() const;
  CPoint getSize() const { return CPoint(right - left, bottom - top); }
  CRect& setSize(const CPoint& s) {
    right = left + s.x;
    bottom = top + s.y;
    return *this;
  }

  bool operator==(const CRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const CRect& o) const { return !(*this == o); }
};

// The hit-test rule: all four edges count as inside, unlike CRect::pointInside.
inline bool pointInsideEdges(const CRect& r, const CPoint& p) {
  // For (0, 0, 10, 10) the point (10, 10) is inside here but outside for pointInside. Two
  // rectangles sharing an edge therefore both contain the points on it, and the caller's search
  // order decides between them.
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace qxmgui
