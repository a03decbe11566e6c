/*
 * Implements the rectangle and point arithmetic, editing in place and returning the object for
 * chaining.
 */
#include "CRect.h"

#include <cmath>
#include <utility>

namespace qxmgui {

CPoint& CPoint::makeIntegral() {
  // Halves go upwards, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
  x = std::floor(x + 0.5);
  y = std::floor(y + 0.5);
  return *this;
}

CRect& CRect::offset(CCoord dx, CCoord dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
  return *this;
}

CRect& CRect::inset(CCoord dx, CCoord dy) {
  left += dx;
  right -= dx;
  top += dy;
  bottom -= dy;
  return *this;
}

CRect& CRect::moveTo(CCoord x, CCoord y) {
  const CCoord w = getWidth();
  const CCoord h = getHeight();
  left = x;
  top = y;
  right = x + w;
  bottom = y + h;
  return *this;
}

bool CRect::pointInside(const CPoint& p) const {
  return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
}

// Written as a negation so that reversed edges and NaN also count as empty.
bool CRect::isEmpty() const { return !(right > left && bottom > top); }

// Intersects with r. Without overlap the result collapses instead of reversing: (0, 0, 10, 10)
// bound to (20, 0, 30, 10) gives (20, 0, 20, 10).
CRect& CRect::bound(const CRect& r) {
  if (left < r.left) left = r.left;
  if (top < r.top) top = r.top;
  if (right > r.right) right = r.right;
  if (bottom > r.bottom) bottom = r.bottom;
  if (bottom < top) bottom = top;
  if (right < left) right = left;
  return *this;
}

// Empty rectangles are not skipped: a default one united with (5, 5, 10, 10) gives (0, 0, 10, 10).
CRect& CRect::unite(const CRect& r) {
  if (r.left < left) left = r.left;
  if (r.top < top) top = r.top;
  if (r.right > right) right = r.right;
  if (r.bottom > bottom) bottom = r.bottom;
  return *this;
}

CRect& CRect::normalize() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return *this;
}

CRect& CRect::makeIntegral() {
  left = std::floor(left + 0.5);
  right = std::floor(right + 0.5);
  top = std::floor(top + 0.5);
  bottom = std::floor(bottom + 0.5);
  return *this;
}

CPoint CRect::getCenter() const {
  return CPoint(left + (right - left) * 0.5, top + (bottom - top) * 0.5);
}

// Moves without resizing, so a larger rectangle sticks out equally on both sides.
CRect& CRect::centerInside(const CRect& r) {
  const CPoint own = getCenter();
  const CPoint other = r.getCenter();
  return offset(other.x - own.x, other.y - own.y);
}

} // namespace qxmgui
