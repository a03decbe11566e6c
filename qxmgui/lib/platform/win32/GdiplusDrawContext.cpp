/*
 * Draws lines, shapes, bitmaps, paths and gradients through a GDI+ graphics made for a window or a
 * bitmap. The inherited currentState holds the colours, pen settings, clip and offset, while one
 * pen and two brushes hold the same values in GDI+ form. The setters skip values equal to
 * currentState, so both sides have to agree; init() sets them up alike and applyState() brings
 * them together after a restore. Shapes add the offset to their coordinates, whereas paths are
 * built without it and drawn in a translated world. GdiplusGraphicsPath builds its GDI+ path on
 * demand and keeps it until dirty().
 */
#include "GdiplusDrawContext.h"

#include "../../CBitmap.h"
#include "GdiplusBitmap.h"

#include <gdiplus.h>

#include <cmath>
#include <utility>

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace qxmgui {

namespace {

CBitmap* wrapBitmap(GdiplusBitmap* platformBitmap) { return new CBitmap(platformBitmap); }

// A rectangle moved by an offset with left <= right and top <= bottom.
CRect normalisedAt(const CRect& r, const CPoint& offset) {
  CRect n(r.left + offset.x, r.top + offset.y, r.right + offset.x, r.bottom + offset.y);
  if (n.left > n.right) std::swap(n.left, n.right);
  if (n.top > n.bottom) std::swap(n.top, n.bottom);
  return n;
}

REAL f(double v) { return static_cast<REAL>(v); }

// Applies a style: fills with the brush and/or strokes with the pen.
bool fills(CDrawStyle style) { return style == kDrawFilled || style == kDrawFilledAndStroked; }
bool strokes(CDrawStyle style) { return style == kDrawStroked || style == kDrawFilledAndStroked; }

bool sameColor(const CColor& a, const CColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// Builds the GDI+ path of a core path, moved by a transform when one is given.
GpPath* transformedCopy(GpPath* path, CGraphicsTransform* t) {
  // Without a transform the path itself comes back, not a copy. The caller compares pointers to
  // learn whether there is a copy to delete.
  if (!t) return path;
  GpPath* copy = nullptr;
  if (GdipClonePath(path, &copy) != Ok) return path;
  GpMatrix* matrix = nullptr;
  GdipCreateMatrix2(f(t->m11), f(t->m12), f(t->m21), f(t->m22), f(t->dx), f(t->dy), &matrix);
  GdipTransformPath(copy, matrix);
  GdipDeleteMatrix(matrix);
  return copy;
}

} // namespace

GdiplusDrawContext::GdiplusDrawContext(HWND w, const CRect& surface)
    : COffscreenContext(surface), window_(w) {
  // The graphics has to exist before init(), which configures it and leaves that out when it is
  // null.
  GdipCreateFromHWND(window_, &graphics_);
  init();
}

GdiplusDrawContext::GdiplusDrawContext(GdiplusBitmap* platformBitmap)
    : COffscreenContext(wrapBitmap(platformBitmap)) {
  if (bitmap) bitmap->forget(); // the context's own reference stays
  if (platformBitmap && platformBitmap->getImage())
    GdipGetImageGraphicsContext(platformBitmap->getImage(), &graphics_);
  init();
}

GdiplusDrawContext::~GdiplusDrawContext() {
  if (fontBrush_) GdipDeleteBrush(fontBrush_);
  if (fillBrush_) GdipDeleteBrush(fillBrush_);
  if (pen_) GdipDeletePen(pen_);
  if (graphics_) GdipDeleteGraphics(graphics_);
}

bool GdiplusDrawContext::isTypeOf(const char* className) const {
  return isName(className, "GdiplusDrawContext") || COffscreenContext::isTypeOf(className);
}

// Packs a colour as 0xAARRGGBB with only the alpha scaled, its fraction cut off: opaque red at a
// global alpha of 0.5 has alpha 127 and becomes 0x7fff0000.
uint32_t GdiplusDrawContext::convertColor(const CColor& color, float globalAlpha) {
  const uint32_t alpha = static_cast<uint32_t>(color.alpha * globalAlpha) & 0xff;
  return (alpha << 24) | (static_cast<uint32_t>(color.red) << 16) |
         (static_cast<uint32_t>(color.green) << 8) | color.blue;
}

void GdiplusDrawContext::init() {
  if (graphics_) {
    GdipSetInterpolationMode(graphics_, InterpolationModeLowQuality);
    GdipSetPageUnit(graphics_, UnitPixel);
    // With the half-pixel offset, whole coordinates lie on pixel edges, so fills cover whole
    // pixels. Strokes that should run through pixel centres are moved by 0.5 where they are drawn.
    GdipSetPixelOffsetMode(graphics_, PixelOffsetModeHalf);
  }
  GdipCreatePen1(0xff000000, 1, UnitWorld, &pen_);
  GdipCreateSolidFill(0xff000000, &fillBrush_);
  GdipCreateSolidFill(0xff000000, &fontBrush_);
  // These values match the pen and brushes just made. If they differed, the setters could skip a
  // colour or width that GDI+ does not have yet.
  currentState.frameColor = kBlackCColor;
  currentState.fillColor = kBlackCColor;
  currentState.fontColor = kBlackCColor;
  currentState.frameWidth = 1;
  COffscreenContext::init();
}

void GdiplusDrawContext::moveTo(const CPoint& point) {
  // The pen position is stored with the offset already added: offset (10, 5) and point (2, 3) give
  // (12, 8). A later change of offset does not move it, and lineTo() must not add the offset to it
  // again.
  currentState.penLoc = CPoint(point.x + currentState.offset.x, point.y + currentState.offset.y);
}

void GdiplusDrawContext::lineTo(const CPoint& point) {
  const CPoint target(point.x + currentState.offset.x, point.y + currentState.offset.y);
  if (graphics_ && pen_) {
    // Moves the line from pixel edges to pixel centres, so that a line one pixel wide fills one
    // row instead of straddling two. The opposite translation below restores the world for the
    // next call.
    GdipTranslateWorldTransform(graphics_, 0.5f, 0.5f, MatrixOrderPrepend);
    GdipDrawLine(graphics_, pen_, f(currentState.penLoc.x), f(currentState.penLoc.y), f(target.x),
                 f(target.y));
    GdipTranslateWorldTransform(graphics_, -0.5f, -0.5f, MatrixOrderPrepend);
  }
  // The position advances even when nothing could be drawn, so a chain of lines keeps its
  // coordinates.
  currentState.penLoc = target;
}

void GdiplusDrawContext::drawLines(const CPoint* points, const int32_t& numberOfLines) {
  for (int32_t i = 0; i < numberOfLines; i++) {
    // Points come in pairs, so 2 lines read points 0 to 3. The pen position ends at the last
    // line's end.
    moveTo(points[2 * i]);
    lineTo(points[2 * i + 1]);
  }
}

void GdiplusDrawContext::drawPolygon(const CPoint* points, int32_t count, const CDrawStyle style) {
  if (!graphics_ || count <= 0) return;
  PointF fixed[30];
  // Up to 30 points are converted on the stack. The vector for larger counts is declared out here
  // because converted points into it until the end of the method.
  std::vector<PointF> allocated;
  PointF* converted = fixed;
  if (count > 30) {
    allocated.resize(static_cast<size_t>(count));
    converted = allocated.data();
  }
  for (int32_t i = 0; i < count; i++) {
    converted[i].X = f(points[i].x + currentState.offset.x);
    converted[i].Y = f(points[i].y + currentState.offset.y);
  }
  // With the alternate mode, areas that a self-crossing polygon covers twice stay empty. The
  // outline is closed by GDI+, so the first point need not be repeated.
  if (fills(style) && fillBrush_)
    GdipFillPolygon(graphics_, fillBrush_, converted, count, FillModeAlternate);
  if (strokes(style) && pen_) {
    GdipTranslateWorldTransform(graphics_, 0.5f, 0.5f, MatrixOrderPrepend);
    GdipDrawPolygon(graphics_, pen_, converted, count);
    GdipTranslateWorldTransform(graphics_, -0.5f, -0.5f, MatrixOrderPrepend);
  }
}

void GdiplusDrawContext::drawRect(const CRect& rect, const CDrawStyle style) {
  if (!graphics_) return;
  const CRect r = normalisedAt(rect, currentState.offset);
  if (fills(style) && fillBrush_)
    GdipFillRectangle(graphics_, fillBrush_, f(r.left), f(r.top), f(r.getWidth()),
                      f(r.getHeight()));
  if (strokes(style) && pen_) {
    GdipTranslateWorldTransform(graphics_, 0.5f, 0.5f, MatrixOrderPrepend);
    // One is taken off so that the stroke stays inside the filled area: for edges 0 and 10 the
    // fill covers pixels 0 to 9, and a pen one pixel wide runs from 0.5 to 9.5, over the same
    // pixels.
    GdipDrawRectangle(graphics_, pen_, f(r.left), f(r.top), f(r.getWidth() - 1),
                      f(r.getHeight() - 1));
    GdipTranslateWorldTransform(graphics_, -0.5f, -0.5f, MatrixOrderPrepend);
  }
}

void GdiplusDrawContext::drawArc(const CRect& rect, const float startAngle, float endAngle,
                                 const CDrawStyle style) {
  if (!graphics_) return;
  // Lets an arc run through 0 degrees: from 270 to 90 the end becomes 450 and the sweep 180.
  if (endAngle < startAngle) endAngle += 360.f;
  GpPath* path = nullptr;
  if (GdipCreatePath(FillModeAlternate, &path) != Ok) return;
  GdipAddPathArc(path, f(rect.left + currentState.offset.x), f(rect.top + currentState.offset.y),
                 f(rect.getWidth()), f(rect.getHeight()), startAngle,
                 std::fabs(endAngle - startAngle));
  // The arc is an open figure, which GDI+ closes with a straight line for filling. The result is a
  // segment cut off by a chord, not a pie slice.
  if (fills(style) && fillBrush_) GdipFillPath(graphics_, fillBrush_, path);
  if (strokes(style) && pen_) GdipDrawPath(graphics_, pen_, path);
  GdipDeletePath(path);
}

void GdiplusDrawContext::drawEllipse(const CRect& rect, const CDrawStyle style) {
  if (!graphics_) return;
  const CRect r = normalisedAt(rect, currentState.offset);
  // Fill and stroke share one box, a unit smaller each way than the rectangle: 10 wide becomes 9.
  const double width = r.getWidth() - 1, height = r.getHeight() - 1;
  if (fills(style) && fillBrush_)
    GdipFillEllipse(graphics_, fillBrush_, f(r.left), f(r.top), f(width), f(height));
  if (strokes(style) && pen_)
    GdipDrawEllipse(graphics_, pen_, f(r.left), f(r.top), f(width), f(height));
}

void GdiplusDrawContext::drawPoint(const CPoint& point, const CColor& color) {
  // A point is drawn as a line one unit long and one wide. Saving the state first lets the restore
  // bring back the caller's colour, width and pen position.
  saveGlobalState();
  setLineWidth(1);
  setFrameColor(color);
  CPoint p = point;
  moveTo(p);
  p.x += 1;
  lineTo(p);
  restoreGlobalState();
}

void GdiplusDrawContext::drawBitmap(CBitmap* image, const CRect& dest, const CPoint& offset,
                                    float alpha) {
  // The bitmap's own alpha and the context's multiply: 0.5 and 0.5 draw at 0.25. Nothing is drawn
  // at 0.
  const float a = alpha * currentState.globalAlpha;
  if (a == 0.f || !graphics_ || !image) return;
  IPlatformBitmap* platformBitmap = image->getPlatformBitmap();
  if (!platformBitmap || !platformBitmap->isTypeOf("GdiplusBitmap")) return;
  GpBitmap* source = static_cast<GdiplusBitmap*>(platformBitmap)->getImage();
  if (!source) return;
  // Offset and edge are truncated one by one, so 0.6 and 0.6 give 0, not 1.
  const INT x = static_cast<INT>(currentState.offset.x) + static_cast<INT>(dest.left);
  const INT y = static_cast<INT>(currentState.offset.y) + static_cast<INT>(dest.top);
  const INT w = static_cast<INT>(dest.right - dest.left);
  const INT h = static_cast<INT>(dest.bottom - dest.top);
  // The offset picks the part of the source to show. Source and target have the same size, so
  // nothing is scaled: a 20 by 10 target with offset (0, 30) shows source rows 30 to 39.
  const INT sx = static_cast<INT>(offset.x), sy = static_cast<INT>(offset.y);
  // Full opacity needs no colour matrix, so the attributes are not created.
  if (a == 1.f) {
    GdipDrawImageRectRectI(graphics_, source, x, y, w, h, sx, sy, w, h, UnitPixel, nullptr, nullptr,
                           nullptr);
    return;
  }
  GpImageAttributes* attributes = nullptr;
  if (GdipCreateImageAttributes(&attributes) != Ok) return;
  // The identity matrix except for the alpha factor: colours pass unchanged and each pixel's alpha
  // is multiplied by a.
  ColorMatrix matrix = {
      {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, a, 0}, {0, 0, 0, 0, 1}}};
  GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, TRUE, &matrix, nullptr,
                                    ColorMatrixFlagsDefault);
  GdipDrawImageRectRectI(graphics_, source, x, y, w, h, sx, sy, w, h, UnitPixel, attributes,
                         nullptr, nullptr);
  GdipDisposeImageAttributes(attributes);
}

void GdiplusDrawContext::clearRect(const CRect&) {}

// Reads the line style from currentState, so a caller has to store the new style first.
void GdiplusDrawContext::applyPenStyle() {
  if (!pen_) return;
  const CLineStyle& style = currentState.lineStyle;
  static const LineCap caps[] = {LineCapFlat, LineCapRound, LineCapSquare};
  static const LineJoin joins[] = {LineJoinMiter, LineJoinRound, LineJoinBevel};
  // The core's cap and join numbers index the tables above; a number outside 0 to 2 falls back to
  // entry 0, the flat cap or the mitred join.
  const int cap = style.getLineCap() >= 0 && style.getLineCap() <= 2 ? style.getLineCap() : 0;
  const int join = style.getLineJoin() >= 0 && style.getLineJoin() <= 2 ? style.getLineJoin() : 0;
  GdipSetPenLineCap197819(pen_, caps[cap], caps[cap], DashCapFlat);
  GdipSetPenLineJoin(pen_, joins[join]);
  GdipSetPenDashOffset(pen_, f(style.getDashPhase()));
  if (style.getDashCount() > 0 && style.getDashLengths()) {
    std::vector<REAL> dashes(static_cast<size_t>(style.getDashCount()));
    // GDI+ counts dash lengths in pen widths: a length of 2 is 6 units long with a pen 3 wide.
    for (size_t i = 0; i < dashes.size(); i++) dashes[i] = f(style.getDashLengths()[i]);
    GdipSetPenDashArray(pen_, dashes.data(), static_cast<INT>(dashes.size()));
  } else {
    // Without this the pen would keep the dashes of an earlier style.
    GdipSetPenDashStyle(pen_, DashStyleSolid);
  }
}

void GdiplusDrawContext::setLineStyle(const CLineStyle& style) {
  if (style == currentState.lineStyle) return;
  currentState.lineStyle = style;
  applyPenStyle();
}

void GdiplusDrawContext::setLineWidth(CCoord width) {
  if (width == currentState.frameWidth) return;
  if (pen_) GdipSetPenWidth(pen_, f(width));
  currentState.frameWidth = width;
}

void GdiplusDrawContext::setDrawMode(CDrawMode mode) {
  if (mode == currentState.drawMode) return;
  if (graphics_)
    GdipSetSmoothingMode(graphics_,
                         mode == kAntiAliasing ? SmoothingModeAntiAlias : SmoothingModeNone);
  currentState.drawMode = mode;
}

void GdiplusDrawContext::applyClip() {
  const CRect& c = currentState.clipRect;
  // The clip is replaced rather than intersected, so it can grow again. No offset is added here:
  // the rectangle is taken as currentState holds it.
  if (graphics_)
    GdipSetClipRect(graphics_, f(c.left), f(c.top), f(c.getWidth()), f(c.getHeight()),
                    CombineModeReplace);
}

void GdiplusDrawContext::setClipRect(const CRect& clip) {
  // The base class settles the rectangle in currentState first, and applyClip() then passes on
  // that one, not the argument.
  COffscreenContext::setClipRect(clip);
  applyClip();
}

void GdiplusDrawContext::resetClipRect() {
  currentState.clipRect = surfaceRect;
  applyClip();
}

void GdiplusDrawContext::setFillColor(const CColor& color) {
  if (sameColor(color, currentState.fillColor)) return;
  // The brush gets the colour with the global alpha worked in, while currentState keeps the
  // caller's colour. That lets setGlobalAlpha() work out the brush colour afresh without piling up
  // alphas.
  if (fillBrush_) GdipSetSolidFillColor(fillBrush_, convertColor(color, currentState.globalAlpha));
  currentState.fillColor = color;
}

void GdiplusDrawContext::setFrameColor(const CColor& color) {
  if (sameColor(color, currentState.frameColor)) return;
  if (pen_) GdipSetPenColor(pen_, convertColor(color, currentState.globalAlpha));
  currentState.frameColor = color;
}

void GdiplusDrawContext::setFontColor(const CColor& color) {
  if (sameColor(color, currentState.fontColor)) return;
  if (fontBrush_) GdipSetSolidFillColor(fontBrush_, convertColor(color, currentState.globalAlpha));
  currentState.fontColor = color;
}

void GdiplusDrawContext::setGlobalAlpha(float newAlpha) {
  if (newAlpha == currentState.globalAlpha) return;
  // The new alpha is stored first because the setters below read it.
  currentState.globalAlpha = newAlpha;
  CColor c = currentState.frameColor;
  // The setters skip a colour equal to the current one. Putting another colour in its place makes
  // them convert the same colour again with the new alpha.
  currentState.frameColor = kTransparentCColor;
  setFrameColor(c);
  c = currentState.fillColor;
  currentState.fillColor = kTransparentCColor;
  setFillColor(c);
  c = currentState.fontColor;
  currentState.fontColor = kTransparentCColor;
  setFontColor(c);
}

// Every setting the core restores, pushed into the pen, the brushes and the graphics.
void GdiplusDrawContext::applyState() {
  // A restore changes currentState without going through the setters, so the values are pushed
  // here without comparing them.
  const float a = currentState.globalAlpha;
  if (pen_) {
    GdipSetPenColor(pen_, convertColor(currentState.frameColor, a));
    GdipSetPenWidth(pen_, f(currentState.frameWidth));
  }
  applyPenStyle();
  if (fillBrush_) GdipSetSolidFillColor(fillBrush_, convertColor(currentState.fillColor, a));
  if (fontBrush_) GdipSetSolidFillColor(fontBrush_, convertColor(currentState.fontColor, a));
  if (graphics_)
    GdipSetSmoothingMode(graphics_, currentState.drawMode == kAntiAliasing ? SmoothingModeAntiAlias
                                                                           : SmoothingModeNone);
  applyClip();
}

// The GDI+ graphics state (transform, clip) is saved with the core's state, and a restore
// puts the colours, pen and clip of the restored state into GDI+ at once.
void GdiplusDrawContext::saveGlobalState() {
  COffscreenContext::saveGlobalState();
  GraphicsState state = 0;
  if (graphics_) GdipSaveGraphics(graphics_, &state);
  // An entry is pushed even without graphics, so that this stack stays level with the core's saved
  // states.
  savedGraphics_.push_back(state);
}

void GdiplusDrawContext::restoreGlobalState() {
  // A restore without a matching save does nothing.
  if (getSavedStateCount() == 0) return;
  COffscreenContext::restoreGlobalState();
  if (!savedGraphics_.empty()) {
    if (graphics_) GdipRestoreGraphics(graphics_, savedGraphics_.back());
    savedGraphics_.pop_back();
  }
  // This comes after GdipRestoreGraphics, so the values in currentState have the last word on clip
  // and smoothing.
  applyState();
}

CGraphicsPath* GdiplusDrawContext::createGraphicsPath() { return new GdiplusGraphicsPath; }

// Runs a path operation on the GDI+ form of a path (transformed when a transform is given)
// in the world moved by the offset, the graphics state saved around it. Paths of another
// platform and contexts without graphics do nothing.
template <typename Operation>
void GdiplusDrawContext::withPath(CGraphicsPath* path, CGraphicsTransform* t, Operation operation) {
  if (!graphics_ || !path || !path->isTypeOf("GdiplusGraphicsPath")) return;
  GpPath* built = static_cast<GdiplusGraphicsPath*>(path)->getGdiplusPath();
  if (!built) return;
  GraphicsState state = 0;
  GdipSaveGraphics(graphics_, &state);
  // The offset goes into the world and not into the path, so the path's cached GDI+ form stays
  // valid when the offset changes. A transform acts first: scaling by 2 takes (3, 4) to (6, 8),
  // and an offset of (10, 0) then puts it at (16, 8).
  GdipTranslateWorldTransform(graphics_, f(currentState.offset.x), f(currentState.offset.y),
                              MatrixOrderPrepend);
  GpPath* drawn = transformedCopy(built, t);
  // An operation may return early; the graphics state is still restored and a copy still deleted.
  operation(drawn);
  GdipRestoreGraphics(graphics_, state);
  // The untransformed path belongs to the GdiplusGraphicsPath, so only a copy is deleted.
  if (drawn != built) GdipDeletePath(drawn);
}

void GdiplusDrawContext::drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode,
                                          CGraphicsTransform* t) {
  withPath(path, t, [&](GpPath* drawn) {
    if (mode == kPathStroked) {
      if (pen_) GdipDrawPath(graphics_, pen_, drawn);
    } else if (fillBrush_) {
      // The mode is set before each fill because drawn may be the cached path, which still has the
      // mode of its last use.
      GdipSetPathFillMode(drawn, mode == kPathFilledEvenOdd ? FillModeAlternate : FillModeWinding);
      GdipFillPath(graphics_, fillBrush_, drawn);
    }
  });
}

// The gradient line is given in the caller's coordinates and moves with the offset, as the
// path does.
void GdiplusDrawContext::fillLinearGradient(CGraphicsPath* path, const CGradient& gradient,
                                            const CPoint& start, const CPoint& end, bool evenOdd,
                                            CGraphicsTransform* t) {
  withPath(path, t, [&](GpPath* drawn) {
    // Both colours carry the global alpha, so the gradient fades with the other drawing.
    const uint32_t c1 = convertColor(gradient.getColor1(), currentState.globalAlpha);
    const uint32_t c2 = convertColor(gradient.getColor2(), currentState.globalAlpha);
    PointF p1(f(start.x), f(start.y)), p2(f(end.x), f(end.y));
    GpLineGradient* brush = nullptr;
    // If the brush cannot be made, as for a line whose ends coincide, nothing is filled.
    if (GdipCreateLineBrush(&p1, &p2, c1, c2, WrapModeTile, &brush) != Ok) return;
    const REAL factors[4] = {0, 0, 1, 1};
    // The first colour holds up to its start, the two blend up to the second start, and the second
    // colour holds from there. With starts 0.25 and 0.75 the middle of the line is an even mix.
    // GDI+ requires the positions to begin with 0 and end with 1.
    const REAL positions[4] = {0, f(gradient.getColor1Start()), f(gradient.getColor2Start()), 1};
    GdipSetLineBlend(brush, factors, positions, 4);
    GdipSetPathFillMode(drawn, evenOdd ? FillModeAlternate : FillModeWinding);
    GdipFillPath(graphics_, brush, drawn);
    GdipDeleteBrush(brush);
  });
}

// Frees the cached GDI+ path.
GdiplusGraphicsPath::~GdiplusGraphicsPath() { dirty(); }

bool GdiplusGraphicsPath::isTypeOf(const char* className) const {
  return isName(className, "GdiplusGraphicsPath") || CGraphicsPath::isTypeOf(className);
}

CGradient* GdiplusGraphicsPath::createGradient(double c1Start, double c2Start, const CColor& c1,
                                               const CColor& c2) {
  return new GdiplusGradient(c1Start, c2Start, c1, c2);
}

// Drops the built path, and the next getGdiplusPath() builds it from the elements again. It has to
// follow a change of the elements, or the old shape would go on being drawn.
void GdiplusGraphicsPath::dirty() {
  if (platformPath_) GdipDeletePath(platformPath_);
  platformPath_ = nullptr;
}

GpPath* GdiplusGraphicsPath::getGdiplusPath() {
  if (platformPath_) return platformPath_;
  if (GdipCreatePath(FillModeAlternate, &platformPath_) != Ok) {
    platformPath_ = nullptr;
    return nullptr;
  }
  // The end of what has been added so far. GDI+ wants both ends of a line or curve, but the
  // elements store only where it goes.
  PointF current(0, 0);
  for (const Element& e : elements) {
    switch (e.type) {
      case Element::kArc: {
        const auto& a = e.instruction.arc;
        double sweep = a.endAngle - a.startAngle;
        // Gives the sweep the sign of its direction, positive for clockwise, and keeps it within
        // one turn. From 270 to 90 clockwise, -180 becomes 180; from 90 to 270 the other way, 180
        // becomes -180. Equal angles leave a sweep of 0.
        if (a.clockwise) {
          while (sweep < 0) sweep += 360;
          while (sweep > 360) sweep -= 360;
        } else {
          while (sweep > 0) sweep -= 360;
          while (sweep < -360) sweep += 360;
        }
        GdipAddPathArc(platformPath_, f(a.rect.left), f(a.rect.top), f(a.rect.right - a.rect.left),
                       f(a.rect.bottom - a.rect.top), f(a.startAngle), f(sweep));
        break;
      }
      case Element::kEllipse: {
        const auto& r = e.instruction.rect;
        GdipAddPathEllipse(platformPath_, f(r.left), f(r.top), f(r.right - r.left),
                           f(r.bottom - r.top));
        break;
      }
      case Element::kRect: {
        const auto& r = e.instruction.rect;
        GdipAddPathRectangle(platformPath_, f(r.left), f(r.top), f(r.right - r.left),
                             f(r.bottom - r.top));
        break;
      }
      case Element::kLine:
        GdipAddPathLine(platformPath_, current.X, current.Y, f(e.instruction.point.x),
                        f(e.instruction.point.y));
        break;
      case Element::kBezierCurve: {
        const auto& c = e.instruction.curve;
        GdipAddPathBezier(platformPath_, current.X, current.Y, f(c.control1.x), f(c.control1.y),
                          f(c.control2.x), f(c.control2.y), f(c.end.x), f(c.end.y));
        break;
      }
      case Element::kBeginSubpath:
        GdipStartPathFigure(platformPath_);
        current = PointF(f(e.instruction.point.x), f(e.instruction.point.y));
        // Starting a figure adds no point to the GDI+ path. Going on to the query below would
        // replace the new start with the last point of the figure before it.
        continue;
      case Element::kCloseSubpath: GdipClosePathFigure(platformPath_); break;
    }
    // GDI+ is asked for the end point, which saves working out by hand where an arc stops.
    GdipGetPathLastPoint(platformPath_, &current);
  }
  return platformPath_;
}

// Builds the path if needed. When there is no last point to report, the answer is (0, 0).
CPoint GdiplusGraphicsPath::getCurrentPosition() {
  GpPath* path = getGdiplusPath();
  PointF last(0, 0);
  if (!path || GdipGetPathLastPoint(path, &last) != Ok) return CPoint(0, 0);
  return CPoint(last.X, last.Y);
}

CRect GdiplusGraphicsPath::getBoundingBox() {
  GpPath* path = getGdiplusPath();
  GpRectF bounds(0, 0, 0, 0);
  // No matrix and no pen are passed, so the box is in the path's own coordinates, without offset
  // or line width.
  if (!path || GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr) != Ok) return CRect();
  // GDI+ gives a width and height where CRect takes edges: X 5 and width 10 give a right edge of
  // 15.
  return CRect(bounds.X, bounds.Y, bounds.X + bounds.Width, bounds.Y + bounds.Height);
}

} // namespace qxmgui
