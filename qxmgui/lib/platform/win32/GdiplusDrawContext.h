#pragma once
// The draw context of the Windows layer: the core's drawing state mirrored into a GDI+
// graphics object (of a window or of a GdiplusBitmap), one pen and two solid brushes, plus
// the GDI+ forms of the core's graphics paths and gradients.

#include "../../CGraphicsPath.h"
#include "../../COffscreenContext.h"

#include <windows.h>

#include <vector>

namespace Gdiplus {
class GpGraphics;
class GpPen;
class GpSolidFill;
class GpPath;
} // namespace Gdiplus

namespace qxmgui {

class GdiplusBitmap;

class GdiplusDrawContext : public COffscreenContext {
public:
  // On a window, for the frame rectangle.
  GdiplusDrawContext(HWND window, const CRect& surface);
  // On a bitmap's image; the context keeps a reference on its CBitmap.
  explicit GdiplusDrawContext(GdiplusBitmap* bitmap);

  bool isTypeOf(const char* className) const override;

  void moveTo(const CPoint& point) override;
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
  void init() override;

  Gdiplus::GpGraphics* getGraphics() const { return graphics_; }
  Gdiplus::GpSolidFill* getFontBrush() const { return fontBrush_; }
  HWND getWindow() const { return window_; }

  // The GDI+ colour (alpha, red, green, blue) of a colour at a global alpha.
  static uint32_t convertColor(const CColor& color, float globalAlpha);

protected:
  ~GdiplusDrawContext() override;

private:
  void applyPenStyle();
  void applyState();
  void applyClip();
  template <typename Operation>
  void withPath(CGraphicsPath* path, CGraphicsTransform* t, Operation operation);

  HWND window_ = nullptr;
  Gdiplus::GpGraphics* graphics_ = nullptr;
  Gdiplus::GpPen* pen_ = nullptr;
  Gdiplus::GpSolidFill* fillBrush_ = nullptr;
  Gdiplus::GpSolidFill* fontBrush_ = nullptr;
  // GDI+ states saved alongside the core's saved states.
  std::vector<unsigned> savedGraphics_;
};

class GdiplusGradient : public CGradient {
public:
  GdiplusGradient(double c1Start, double c2Start, const CColor& c1, const CColor& c2)
      : CGradient(c1Start, c2Start, c1, c2) {}
};

class GdiplusGraphicsPath : public CGraphicsPath {
public:
  bool isTypeOf(const char* className) const override;
  CGradient* createGradient(double color1Start, double color2Start, const CColor& color1,
                            const CColor& color2) override;
  CPoint getCurrentPosition() override;
  CRect getBoundingBox() override;
  void dirty() override;

  // The GDI+ form, built on first use; null when it cannot be built.
  Gdiplus::GpPath* getGdiplusPath();

protected:
  ~GdiplusGraphicsPath() override;

private:
  Gdiplus::GpPath* platformPath_ = nullptr;
};

} // namespace qxmgui
