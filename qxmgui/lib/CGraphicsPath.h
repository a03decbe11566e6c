/*
 * Separates recording a path from realising it: the base class stores the elements, and a subclass
 * supplies the native queries, the gradient and dirty(). A subclass reads the steps back through
 * getElements() in the order they were added, since order determines the shape. Gradients offer
 * getters only, so their colours and offsets are fixed for outside code once made.
 */
#pragma once
// A vector path recorded as an ordered list of elements that a platform subclass turns
// into its native path on demand (dirty() drops the cached one after every append), and the
// two-colour linear gradient a path creates. Paths are made only by a draw context.

#include "CBaseObject.h"
#include "CColor.h"
#include "CDrawContext.h"
#include "CRect.h"

#include <cstdint>
#include <vector>

namespace qxmgui {

class CGradient : public CBaseObject {
public:
  bool isTypeOf(const char* className) const override;

  double getColor1Start() const { return color1Start; }
  double getColor2Start() const { return color2Start; }
  const CColor& getColor1() const { return color1; }
  const CColor& getColor2() const { return color2; }

protected:
  // Stores both offsets as passed, without ordering or clamping them.
  CGradient(double c1Start, double c2Start, const CColor& c1, const CColor& c2)
      : color1Start(c1Start), color2Start(c2Start), color1(c1), color2(c2) {}

  double color1Start;
  double color2Start;
  CColor color1;
  CColor color2;
};

class CGraphicsPath : public CBaseObject {
public:
  struct Element {
    enum Type : int32_t {
      kArc = 0,
      kEllipse = 1,
      kRect = 2,
      kLine = 3,
      kBezierCurve = 4,
      kBeginSubpath = 5,
      kCloseSubpath = 6
    };
    Type type;
    // Plain structs rather than CRect and CPoint, whose member initialisers would leave the union
    // below without a default constructor.
    struct Rect {
      double left, top, right, bottom;
    };
    struct Point {
      double x, y;
    };
    // The type decides which member may be read: ellipse and rect use rect, line and begin-subpath
    // use point, arc and curve have their own, and close-subpath uses none.
    union {
      struct {
        Rect rect;
        double startAngle;
        double endAngle;
        bool clockwise;
      } arc;
      Rect rect;
      Point point;
      struct {
        Point control1;
        Point control2;
        Point end;
      } curve;
    } instruction;
  };

  bool isTypeOf(const char* className) const override;

  virtual CGradient* createGradient(double color1Start, double color2Start, const CColor& color1,
                                    const CColor& color2) = 0;
  virtual void addArc(const CRect& rect, double startAngle, double endAngle, bool clockwise);
  virtual void addEllipse(const CRect& rect);
  virtual void addRect(const CRect& rect);
  virtual void addPath(const CGraphicsPath& path, CGraphicsTransform* transformation = nullptr);
  virtual void addLine(const CPoint& to);
  virtual void addBezierCurve(const CPoint& control1, const CPoint& control2, const CPoint& end);
  virtual void beginSubpath(const CPoint& start);
  virtual void closeSubpath();
  virtual CPoint getCurrentPosition() = 0;
  virtual CRect getBoundingBox() = 0;
  virtual void dirty() = 0;

  void addRoundRect(const CRect& size, CCoord radius);

  // Refers to the live vector; an append may reallocate it, so keep no iterator or element
  // reference across one.
  const std::vector<Element>& getElements() const { return elements; }

protected:
  CGraphicsPath() = default;

  std::vector<Element> elements;
};

} // namespace qxmgui
