#pragma once
// The Mac draw context: every operation of the core carried out with Quartz calls on one
// Quartz context, either a window's (inside the native view's drawing callback) or a
// bitmap's (an offscreen on a CGBitmap). Each operation brackets its calls with a saved
// graphics state, so none leaves state behind; colours, width, mode and alpha reach Quartz
// only when they change. Also the Quartz realisations of the core's path and gradient.

#include "../../CGraphicsPath.h"
#include "../../COffscreenContext.h"

#include "CoreGraphics/CoreGraphics.h"

namespace qxmgui {

class CGBitmap;

class CGDrawContext : public COffscreenContext {
 public:
  CGDrawContext(CGContextRef context, const CRect& surfaceRect);
  explicit CGDrawContext(CGBitmap* bitmap);

  bool isTypeOf(const char* className) const override;

  void lineTo(const CPoint& point) override;
  void drawLines(const CPoint* points, const int32_t& numberOfLines) override;
  void drawPolygon(const CPoint* points, int32_t numberOfPoints,
                   const CDrawStyle drawStyle = kDrawStroked) override;
  void drawRect(const CRect& rect, const CDrawStyle drawStyle = kDrawStroked) override;
  void drawArc(const CRect& rect, const float startAngle, const float endAngle,
               const CDrawStyle drawStyle = kDrawStroked) override;
  void drawEllipse(const CRect& rect, const CDrawStyle drawStyle = kDrawStroked) override;
  void drawPoint(const CPoint& point, const CColor& color) override;
  void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset = CPoint(0, 0),
                  float alpha = 1.f) override;
  void clearRect(const CRect& rect) override;
  void setLineStyle(const CLineStyle& style) override;
  void setLineWidth(CCoord width) override;
  void setDrawMode(CDrawMode mode) override;
  void setClipRect(const CRect& clip) override;
  void resetClipRect() override;
  void setFillColor(const CColor& color) override;
  void setFrameColor(const CColor& color) override;
  void setFontColor(const CColor& color) override;
  void setGlobalAlpha(float newAlpha) override;
  void saveGlobalState() override;
  void restoreGlobalState() override;
  CGraphicsPath* createGraphicsPath() override;
  void drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode = kPathFilled,
                        CGraphicsTransform* transformation = nullptr) override;
  void fillLinearGradient(CGraphicsPath* path, const CGradient& gradient, const CPoint& startPoint,
                          const CPoint& endPoint, bool evenOdd = false,
                          CGraphicsTransform* transformation = nullptr) override;
  void endDraw() override;
  void init() override;

  // Opens the per-operation bracket (null without a Quartz context): saved state, clip,
  // offset (rounded up when integral), and a flip back to y-up unless swapYAxis.
  CGContextRef beginCGContext(bool swapYAxis = false, bool integralOffset = false);
  void releaseCGContext(CGContextRef context);
  CGContextRef getCGContext() const { return cgContext; }

  // The Quartz mode of a draw style and of a path draw mode.
  static CGPathDrawingMode drawingModeOf(CDrawStyle style);
  static CGPathDrawingMode drawingModeOf(PathDrawMode mode);
  // The generic RGB components of a toolkit colour (each times 1/255 in single precision).
  static void componentsOf(const CColor& color, CGFloat* rgba);

 protected:
  ~CGDrawContext() override;

 private:
  void applyLineStyle(CGContextRef context);
  bool oddWidth() const;

  CGContextRef cgContext = nullptr;
};

class QuartzGradient : public CGradient {
 public:
  QuartzGradient(double start1, double start2, const CColor& c1, const CColor& c2);
  CGGradientRef getCGGradient() const { return gradient; }
  // A start offset as the gradient keeps it: into 0..1, not-a-number to 0.
  static double clampOffset(double offset);

 protected:
  ~QuartzGradient() override;

 private:
  CGGradientRef gradient = nullptr;
};

class QuartzGraphicsPath : public CGraphicsPath {
 public:
  QuartzGraphicsPath() = default;

  bool isTypeOf(const char* className) const override;
  CGradient* createGradient(double color1Start, double color2Start, const CColor& color1,
                            const CColor& color2) override;
  CPoint getCurrentPosition() override;
  CRect getBoundingBox() override;
  void dirty() override;
  // The Quartz path of the elements, built on demand and kept until the next change.
  CGPathRef getCGPathRef();

 protected:
  ~QuartzGraphicsPath() override;

 private:
  CGMutablePathRef path = nullptr;
};

}  // namespace qxmgui
