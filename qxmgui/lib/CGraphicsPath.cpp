/*
 * Records drawing steps as tagged elements and maps them through a transform when one path is
 * added to another. Each append fills one record, pushes it and then calls dirty(), in that order,
 * so that a native path built later includes the new element. The rounded rectangle is composed
 * from the same appends.
 */
#include "CGraphicsPath.h"

namespace qxmgui {

bool CGradient::isTypeOf(const char* className) const {
  return isName(className, "CGradient") || CBaseObject::isTypeOf(className);
}

bool CGraphicsPath::isTypeOf(const char* className) const {
  return isName(className, "CGraphicsPath") || CBaseObject::isTypeOf(className);
}

namespace {

CGraphicsPath::Element::Rect toRect(const CRect& r) { return {r.left, r.top, r.right, r.bottom}; }

CGraphicsPath::Element::Point toPoint(const CPoint& p) { return {p.x, p.y}; }

void mapPoint(CGraphicsPath::Element::Point& p, const CGraphicsTransform& t) {
  const CPoint mapped = t.transform(CPoint(p.x, p.y));
  p = {mapped.x, mapped.y};
}

// Maps two opposite corners. With a scale of 2 and a shift of 5, the rectangle (0, 0, 10, 20)
// becomes (5, 5, 25, 45).
void mapRect(CGraphicsPath::Element::Rect& r, const CGraphicsTransform& t) {
  const CPoint lt = t.transform(CPoint(r.left, r.top));
  const CPoint rb = t.transform(CPoint(r.right, r.bottom));
  r = {lt.x, lt.y, rb.x, rb.y};
}

} // namespace

void CGraphicsPath::addArc(const CRect& rect, double startAngle, double endAngle, bool clockwise) {
  Element e{};
  e.type = Element::kArc;
  e.instruction.arc.rect = toRect(rect);
  e.instruction.arc.startAngle = startAngle;
  e.instruction.arc.endAngle = endAngle;
  e.instruction.arc.clockwise = clockwise;
  elements.push_back(e);
  dirty();
}

void CGraphicsPath::addEllipse(const CRect& rect) {
  Element e{};
  e.type = Element::kEllipse;
  e.instruction.rect = toRect(rect);
  elements.push_back(e);
  dirty();
}

void CGraphicsPath::addRect(const CRect& rect) {
  Element e{};
  e.type = Element::kRect;
  e.instruction.rect = toRect(rect);
  elements.push_back(e);
  dirty();
}

void CGraphicsPath::addLine(const CPoint& to) {
  Element e{};
  e.type = Element::kLine;
  e.instruction.point = toPoint(to);
  elements.push_back(e);
  dirty();
}

void CGraphicsPath::addBezierCurve(const CPoint& control1, const CPoint& control2,
                                   const CPoint& end) {
  Element e{};
  e.type = Element::kBezierCurve;
  e.instruction.curve.control1 = toPoint(control1);
  e.instruction.curve.control2 = toPoint(control2);
  e.instruction.curve.end = toPoint(end);
  elements.push_back(e);
  dirty();
}

void CGraphicsPath::beginSubpath(const CPoint& start) {
  Element e{};
  e.type = Element::kBeginSubpath;
  e.instruction.point = toPoint(start);
  elements.push_back(e);
  dirty();
}

void CGraphicsPath::closeSubpath() {
  // The empty braces zero the whole record, and a close step needs no more than its type.
  Element e{};
  e.type = Element::kCloseSubpath;
  elements.push_back(e);
  dirty();
}

void CGraphicsPath::addPath(const CGraphicsPath& path, CGraphicsTransform* t) {
  // Copy first: the path may be this one.
  const std::vector<Element> source = path.elements;
  // Each element is taken by value, so the mapping changes this copy only. With a null transform
  // it is appended unchanged.
  for (Element e : source) {
    if (t) {
      switch (e.type) {
        case Element::kArc: mapRect(e.instruction.arc.rect, *t); break;
        case Element::kEllipse:
        case Element::kRect: mapRect(e.instruction.rect, *t); break;
        case Element::kLine:
        case Element::kBeginSubpath: mapPoint(e.instruction.point, *t); break;
        case Element::kBezierCurve:
          mapPoint(e.instruction.curve.control1, *t);
          mapPoint(e.instruction.curve.control2, *t);
          mapPoint(e.instruction.curve.end, *t);
          break;
        case Element::kCloseSubpath: break;
      }
    }
    elements.push_back(e);
  }
  // One call covers the whole batch.
  dirty();
}

// The radius is used as given; the corner boxes stay apart only while it is at most half the
// shorter side. Edges are put in order first because the boxes are measured inwards from them. For
// (0, 0, 100, 50) and radius 10, the path starts at (90, 0), and the first arc, in the box (80, 0,
// 100, 20), runs from there to (100, 10). The last ends at (10, 0), and closing supplies the top
// edge.
void CGraphicsPath::addRoundRect(const CRect& size, CCoord radius) {
  CRect r(size);
  r.normalize();
  const CCoord rr = radius;
  beginSubpath(CPoint(r.right - rr, r.top));
  addArc(CRect(r.right - 2 * rr, r.top, r.right, r.top + 2 * rr), 270., 360., true);
  addArc(CRect(r.right - 2 * rr, r.bottom - 2 * rr, r.right, r.bottom), 0., 90., true);
  addArc(CRect(r.left, r.bottom - 2 * rr, r.left + 2 * rr, r.bottom), 90., 180., true);
  addArc(CRect(r.left, r.top, r.left + 2 * rr, r.top + 2 * rr), 180., 270., true);
  closeSubpath();
}

} // namespace qxmgui
