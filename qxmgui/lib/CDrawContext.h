/*
 * Splits drawing into shared state handling, done here, and pure virtual primitives that a
 * platform context must supply. A caller sets colours, font, clip and offset, then draws, and may
 * bracket changes with saveGlobalState and restoreGlobalState. The getters are not virtual and
 * read currentState directly, which makes that struct the single source of truth for both halves.
 * Line styles and transforms are small value types passed in beside it.
 */
#pragma once
// The one drawing interface of the editor toolkit. The core keeps the drawing state
// (colours, line width and style, font, clip, offset, draw mode, global alpha), a stack of
// saved states and the text holder; a platform context realises the primitives. Drawing
// coordinates are user coordinates: a platform draws them moved by the offset and clipped
// to the clip rectangle (which is stored in surface coordinates). Reference counted; made
// by a platform frame or for a bitmap and released by its creator after the draw pass.

#include "CBaseObject.h"
#include "CColor.h"
#include "CRect.h"

#include <cstdint>
#include <cstddef>
#include <deque>

namespace qxmgui {

class CBitmap;
class CFontDesc;
class CGraphicsPath;
class CGradient;
class CString;

enum CDrawMode : int32_t { kAliasing = 0, kAntiAliasing = 1 };

enum CDrawStyle : int32_t { kDrawStroked = 0, kDrawFilled = 1, kDrawFilledAndStroked = 2 };

enum CHoriTxtAlign : int32_t { kLeftText = 0, kCenterText = 1, kRightText = 2 };

class CLineStyle {
public:
  enum LineCap : int32_t { kLineCapButt = 0, kLineCapRound = 1, kLineCapSquare = 2 };
  enum LineJoin : int32_t { kLineJoinMiter = 0, kLineJoinRound = 1, kLineJoinBevel = 2 };

  // Every argument has a default, so a style made without any is a solid line with butt caps and
  // mitre joins.
  CLineStyle(LineCap cap = kLineCapButt, LineJoin join = kLineJoinMiter, CCoord dashPhase = 0,
             int32_t dashCount = 0, const CCoord* dashLengths = nullptr);
  CLineStyle(const CLineStyle& other);
  CLineStyle& operator=(const CLineStyle& other);
  ~CLineStyle();

  LineCap getLineCap() const { return cap_; }
  LineJoin getLineJoin() const { return join_; }
  CCoord getDashPhase() const { return dashPhase_; }
  int32_t getDashCount() const { return dashCount_; }
  // Borrowed from the style and null when the dash count is 0. Assigning to the style or
  // destroying it invalidates the pointer.
  const CCoord* getDashLengths() const { return dashLengths_; }

  bool operator==(const CLineStyle& other) const;
  bool operator!=(const CLineStyle& other) const { return !(*this == other); }

private:
  void assign(LineCap c, LineJoin j, CCoord phase, int32_t count, const CCoord* lengths);

  LineCap cap_ = kLineCapButt;
  LineJoin join_ = kLineJoinMiter;
  CCoord dashPhase_ = 0;
  int32_t dashCount_ = 0;
  // Owned, allocated with new[]. The null start matters because assign overwrites the pointer
  // without freeing it.
  CCoord* dashLengths_ = nullptr;
};

extern const CLineStyle kLineSolid;
extern const CLineStyle kLineOnOffDash;
extern const CCoord kDefaultOnOffDashLength[2];

// Starts as the identity. The m values form a 2x2 matrix, row by row, and dx and dy are added
// after it is applied.
struct CGraphicsTransform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  CGraphicsTransform() = default;
  CGraphicsTransform(double a, double b, double c, double d, double x, double y)
      : m11(a), m12(b), m21(c), m22(d), dx(x), dy(y) {}

  // Adds straight to the final shift, so a rotation already present does not turn the movement.
  // Starting from the identity, translate(10, 5) takes (1, 2) to (11, 7).
  CGraphicsTransform& translate(double x, double y) {
    dx += x;
    dy += y;
    return *this;
  }
  CGraphicsTransform& rotate(double angleDegrees);
  CPoint transform(const CPoint& p) const {
    return CPoint(m11 * p.x + m12 * p.y + dx, m21 * p.x + m22 * p.y + dy);
  }
};

// Copying this struct copies the font pointer without counting it. Whoever keeps a copy must
// remember the font, and whoever drops one must forget it, as the context does in its save,
// restore and destructor.
struct CDrawContextState {
  CFontDesc* font = nullptr;
  CColor frameColor = kTransparentCColor;
  CColor fillColor = kTransparentCColor;
  CColor fontColor = kTransparentCColor;
  CCoord frameWidth = 0;
  CPoint offset;
  CPoint penLoc;
  CRect clipRect;
  CLineStyle lineStyle;
  // These initial values hold only until init runs, which, for example, switches the mode to
  // kAliasing.
  CDrawMode drawMode = kAntiAliasing;
  float globalAlpha = 1.f;
};

class CDrawContext : public CBaseObject {
public:
  enum PathDrawMode : int32_t { kPathFilled = 0, kPathFilledEvenOdd = 1, kPathStroked = 2 };

  bool isTypeOf(const char* className) const override;

  virtual void moveTo(const CPoint& point);
  virtual void lineTo(const CPoint& point) = 0;
  virtual void drawLines(const CPoint* points, const int32_t& numberOfLines) = 0;
  virtual void drawPolygon(const CPoint* points, int32_t numberOfPoints,
                           const CDrawStyle drawStyle = kDrawStroked) = 0;
  virtual void drawRect(const CRect& rect, const CDrawStyle drawStyle = kDrawStroked) = 0;
  virtual void drawArc(const CRect& rect, const float startAngle, const float endAngle,
                       const CDrawStyle drawStyle = kDrawStroked) = 0;
  virtual void drawEllipse(const CRect& rect, const CDrawStyle drawStyle = kDrawStroked) = 0;
  virtual void drawPoint(const CPoint& point, const CColor& color) = 0;
  virtual void drawBitmap(CBitmap* bitmap, const CRect& dest, const CPoint& offset = CPoint(0, 0),
                          float alpha = 1.f) = 0;
  virtual void clearRect(const CRect& rect) = 0;
  // The setters are virtual so that a platform can react to a change. An override still has to
  // update currentState, usually by calling the base, or the getters and saved states would go
  // stale.
  virtual void setLineStyle(const CLineStyle& style);
  virtual void setLineWidth(CCoord width);
  virtual void setDrawMode(CDrawMode mode);
  virtual void setClipRect(const CRect& clip);
  virtual void resetClipRect();
  virtual void setFillColor(const CColor& color);
  virtual void setFrameColor(const CColor& color);
  virtual void setFontColor(const CColor& color);
  // The defaults keep the font's own size and style. A null font is ignored, leaving the current
  // one in place.
  virtual void setFont(CFontDesc* font, const CCoord& size = 0, const int32_t& style = -1);
  virtual void setGlobalAlpha(float newAlpha);
  virtual void saveGlobalState();
  virtual void restoreGlobalState();
  // Affects later clip settings and drawing; the clip already stored stays where it is on the
  // surface.
  virtual void setOffset(const CPoint& offset);
  virtual CGraphicsPath* createGraphicsPath() = 0;
  virtual void drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode = kPathFilled,
                                CGraphicsTransform* transformation = nullptr) = 0;
  virtual void fillLinearGradient(CGraphicsPath* path, const CGradient& gradient,
                                  const CPoint& startPoint, const CPoint& endPoint,
                                  bool evenOdd = false,
                                  CGraphicsTransform* transformation = nullptr) = 0;
  // Empty by default, so a platform overrides this pair only if it has work to do around a draw
  // pass.
  virtual void beginDraw() {}
  virtual void endDraw() {}
  virtual void init();

  // Fills the caller's rectangle with the clip in user coordinates and returns a reference to that
  // same rectangle.
  CRect& getClipRect(CRect& clip) const;
  const CLineStyle& getLineStyle() const { return currentState.lineStyle; }
  CCoord getLineWidth() const { return currentState.frameWidth; }
  CDrawMode getDrawMode() const { return currentState.drawMode; }
  CColor getFillColor() const { return currentState.fillColor; }
  CColor getFrameColor() const { return currentState.frameColor; }
  CColor getFontColor() const { return currentState.fontColor; }
  // Gives no reference to the caller and may be null. Remember the font if it has to survive the
  // next setFont or restore.
  CFontDesc* getFont() const { return currentState.font; }
  float getGlobalAlpha() const { return currentState.globalAlpha; }
  const CPoint& getOffset() const { return currentState.offset; }
  const CPoint& getPenLocation() const { return currentState.penLoc; }
  // Unlike getClipRect, this is in surface coordinates: with offset (10, 20), a clip set with top
  // 0 reads 20 here and 0 there.
  const CRect& getStoredClipRect() const { return currentState.clipRect; }
  const CRect& getSurfaceRect() const { return surfaceRect; }
  // Returns to its earlier value once every save since then has been matched by a restore.
  size_t getSavedStateCount() const { return globalStatesStack.size(); }

  void drawString(const char* string, const CRect& rect, const CHoriTxtAlign hAlign = kCenterText,
                  bool antialias = true);
  void drawString(const char* string, const CPoint& point, bool antialias = true);
  CCoord getStringWidth(const char* string);
  CGraphicsPath* createRoundRectGraphicsPath(const CRect& size, CCoord radius);

protected:
  // Protected together with the destructor: contexts are made through a derived class and let go
  // with forget, not with delete from outside. The state is not ready for drawing until init has
  // been called.
  explicit CDrawContext(const CRect& surfaceRect);
  ~CDrawContext() override;

  CString* getDrawString(const char* string);
  void clearDrawString();

  // Null until the first string is drawn or measured, then reused until the context is destroyed.
  CString* drawStringHelper = nullptr;
  CRect surfaceRect;
  CDrawContextState currentState;
  // Used as a stack at its back end. The context owns the entries, and each non-null font in them
  // carries one reference.
  std::deque<CDrawContextState*> globalStatesStack;
};

} // namespace qxmgui
