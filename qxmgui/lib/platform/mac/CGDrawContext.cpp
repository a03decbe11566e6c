/*
 * Carries out the toolkit's drawing on one Quartz context and turns its paths and gradients into
 * Quartz objects. Setters for colour, line width, antialiasing and alpha write to the context when
 * the value differs from currentState, so the two must stay in step. Clip, offset and line style
 * are instead applied inside each operation, between beginCGContext() and releaseCGContext().
 * Without a context the operations draw nothing, though the state is still passed to the base
 * class. Path elements become a CGPath on demand, while a gradient is built in its constructor.
 */
#include "CGDrawContext.h"

#include "../../CBitmap.h"
#include "CGBitmap.h"
#include "MacSupport.h"
#include "MathConstants.h"

#include <cmath>
#include <vector>

namespace qxmgui {

namespace {
constexpr float kColorScale = 0.003921569f; // 1/255 as Quartz colours take it
using mathconstants::kPi;
} // namespace

// The order is red, green, blue, alpha, as Quartz takes them; 128 becomes about 0.502. The caller
// provides room for four values.
void CGDrawContext::componentsOf(const CColor& c, CGFloat* rgba) {
  rgba[0] = c.red * kColorScale;
  rgba[1] = c.green * kColorScale;
  rgba[2] = c.blue * kColorScale;
  rgba[3] = c.alpha * kColorScale;
}

CGDrawContext::CGDrawContext(CGContextRef context, const CRect& surface)
    : COffscreenContext(surface), cgContext(context) {
  // Balanced by the release in the destructor. The bitmap constructor retains nothing, because
  // createCGContext() already hands over a reference.
  if (cgContext) CGContextRetain(cgContext);
  init();
}

CGDrawContext::CGDrawContext(CGBitmap* platformBitmap)
    : COffscreenContext(new CBitmap(platformBitmap)),
      cgContext(platformBitmap ? platformBitmap->createCGContext() : nullptr) {
  init();
  bitmap->forget(); // the creator's reference: the offscreen base keeps its own
}

// The two restores match the two saves in init(), so a context that outlives this object gets its
// earlier state back. They must precede the release.
CGDrawContext::~CGDrawContext() {
  if (cgContext) {
    CGContextRestoreGState(cgContext);
    CGContextRestoreGState(cgContext);
    CGContextRelease(cgContext);
  }
}

bool CGDrawContext::isTypeOf(const char* className) const {
  return isName(className, "CGDrawContext") || COffscreenContext::isTypeOf(className);
}

void CGDrawContext::init() {
  if (cgContext) {
    // Keeps the state the context arrived with, for the destructor to bring back.
    CGContextSaveGState(cgContext);
    CGContextSetShouldAntialias(cgContext, false);
    CGContextSetFillColorSpace(cgContext, GetGenericRGBColorSpace());
    CGContextSetStrokeColorSpace(cgContext, GetGenericRGBColorSpace());
    CGContextSaveGState(cgContext);
    // Mirrors glyphs vertically, which cancels the flip of a y-down context; without it text would
    // stand on its head.
    CGContextSetTextMatrix(cgContext, CGAffineTransformMake(1, 0, 0, -1, 0, 0));
  }
  COffscreenContext::init();
}

// Each non-null result must be paired with one releaseCGContext(), or the saved states pile up and
// the destructor restores the wrong ones.
CGContextRef CGDrawContext::beginCGContext(bool swapYAxis, bool integralOffset) {
  if (!cgContext) return nullptr;
  CGContextSaveGState(cgContext);
  const CRect& clip = currentState.clipRect;
  // The clip is set before the translation because clipRect is in surface coordinates; after it,
  // the clip would move with the offset.
  CGContextClipToRect(cgContext,
                      CGRectMake(clip.left, clip.top, clip.getWidth(), clip.getHeight()));
  const CPoint& o = currentState.offset;
  if (integralOffset)
    CGContextTranslateCTM(cgContext, std::ceil(o.x), std::ceil(o.y));
  else
    CGContextTranslateCTM(cgContext, o.x, o.y);
  // Despite the parameter's name, true leaves y pointing down and false flips it. After the flip a
  // point at y is addressed as -y, which drawBitmap() relies on.
  if (!swapYAxis) CGContextScaleCTM(cgContext, 1, -1);
  return cgContext;
}

// Pops the state saved by beginCGContext() and drops no reference to the context.
void CGDrawContext::releaseCGContext(CGContextRef context) {
  if (context) CGContextRestoreGState(context);
}

void CGDrawContext::applyLineStyle(CGContextRef context) {
  const CLineStyle& style = currentState.lineStyle;
  // The casts need the toolkit's cap and join values to equal Quartz's numerically.
  CGContextSetLineCap(context, static_cast<CGLineCap>(style.getLineCap()));
  CGContextSetLineJoin(context, static_cast<CGLineJoin>(style.getLineJoin()));
  // A solid line needs no reset, since a dash set by an earlier operation went away with its
  // bracket.
  if (style.getDashCount() > 0) {
    std::vector<CGFloat> lengths(static_cast<size_t>(style.getDashCount()));
    for (int32_t i = 0; i < style.getDashCount(); ++i)
      lengths[static_cast<size_t>(i)] = style.getDashLengths()[i] * currentState.frameWidth;
    CGContextSetLineDash(context, style.getDashPhase(), lengths.data(), lengths.size());
  }
}

// The width is cut to a whole number first, so 1.9 counts as odd, while 2.5 and 0.5 count as even.
bool CGDrawContext::oddWidth() const {
  return static_cast<int32_t>(currentState.frameWidth) % 2 != 0;
}

CGPathDrawingMode CGDrawContext::drawingModeOf(CDrawStyle style) {
  switch (style) {
    case kDrawFilled: return kCGPathFill;
    case kDrawFilledAndStroked: return kCGPathFillStroke;
    default: return kCGPathStroke;
  }
}

CGPathDrawingMode CGDrawContext::drawingModeOf(PathDrawMode mode) {
  switch (mode) {
    case kPathFilledEvenOdd: return kCGPathEOFill;
    case kPathStroked: return kCGPathStroke;
    // Other modes, plain filling among them, use the non-zero winding rule.
    default: return kCGPathFill;
  }
}

void CGDrawContext::lineTo(const CPoint& point) {
  if (CGContextRef c = beginCGContext(true)) {
    applyLineStyle(c);
    // A line of width 1 on whole coordinates would straddle two pixel rows. Half a unit puts it on
    // one: y = 10 is centred on 9.5 and covers 9 to 10.
    if (oddWidth()) CGContextTranslateCTM(c, 0.5, -0.5);
    CGContextBeginPath(c);
    CGContextMoveToPoint(c, currentState.penLoc.x, currentState.penLoc.y);
    CGContextAddLineToPoint(c, point.x, point.y);
    CGContextDrawPath(c, kCGPathStroke);
    releaseCGContext(c);
  }
  // The pen moves even when nothing could be drawn, so a chain of lineTo() calls keeps its course.
  currentState.penLoc = point;
}

// Each line takes two entries of its own, so points must hold twice numberOfLines: 3 lines read 6
// points, and consecutive lines share none.
void CGDrawContext::drawLines(const CPoint* points, const int32_t& numberOfLines) {
  if (!points || numberOfLines <= 0) return;
  CGContextRef c = beginCGContext(true);
  if (!c) return;
  applyLineStyle(c);
  if (oddWidth()) CGContextTranslateCTM(c, 0.5, -0.5);
  std::vector<CGPoint> segments(static_cast<size_t>(numberOfLines) * 2);
  for (size_t i = 0; i < segments.size(); ++i) segments[i] = CGPoint{points[i].x, points[i].y};
  CGContextStrokeLineSegments(c, segments.data(), segments.size());
  releaseCGContext(c);
}

// The path is not closed: a stroke shows the side from the last point to the first only if the
// caller repeats the first point, while a fill closes itself.
void CGDrawContext::drawPolygon(const CPoint* points, int32_t numberOfPoints,
                                const CDrawStyle drawStyle) {
  if (!points || numberOfPoints <= 0) return;
  CGContextRef c = beginCGContext(true);
  if (!c) return;
  applyLineStyle(c);
  CGContextBeginPath(c);
  CGContextMoveToPoint(c, points[0].x, points[0].y);
  for (int32_t i = 1; i < numberOfPoints; ++i) CGContextAddLineToPoint(c, points[i].x, points[i].y);
  CGContextDrawPath(c, drawingModeOf(drawStyle));
  releaseCGContext(c);
}

void CGDrawContext::drawRect(const CRect& rect, const CDrawStyle drawStyle) {
  CGContextRef c = beginCGContext(true);
  if (!c) return;
  applyLineStyle(c);
  if (oddWidth()) CGContextTranslateCTM(c, 0.5, -0.5);
  CGContextBeginPath(c);
  // The added and subtracted ones work with the shift above to keep a stroke of width 1 inside the
  // rectangle. For 0, 0, 10, 10 the corners (0, 1) and (9, 10) become (0.5, 0.5) and (9.5, 9.5),
  // so pixels 0 to 9 are covered.
  CGContextMoveToPoint(c, rect.left, rect.top + 1);
  CGContextAddLineToPoint(c, rect.right - 1, rect.top + 1);
  CGContextAddLineToPoint(c, rect.right - 1, rect.bottom);
  CGContextAddLineToPoint(c, rect.left, rect.bottom);
  CGContextClosePath(c);
  CGContextDrawPath(c, drawingModeOf(drawStyle));
  releaseCGContext(c);
}

void CGDrawContext::drawEllipse(const CRect& rect, const CDrawStyle drawStyle) {
  CGContextRef c = beginCGContext(true);
  if (!c) return;
  applyLineStyle(c);
  const double w = rect.getWidth(), h = rect.getHeight();
  CGContextBeginPath(c);
  // Unequal sides use a scaled unit circle. Points are transformed as they are added, so with w =
  // 20 the point (1, 0) lands 10 to the right of the centre.
  if (w != h) {
    CGContextSaveGState(c);
    CGContextTranslateCTM(c, rect.left + w / 2, rect.top + h / 2);
    CGContextScaleCTM(c, w / 2, h / 2);
    CGContextMoveToPoint(c, 1, 0);
    CGContextAddArc(c, 0, 0, 1, 0, 2 * kPi, 0);
    CGContextClosePath(c);
    // Undoing the scale keeps the path but strokes it with the plain line width.
    CGContextScaleCTM(c, 2 / w, 2 / h);
    // The inverse steps run in reverse order, scale before translation, to get back to the matrix
    // from before.
    CGContextTranslateCTM(c, -(rect.left + w / 2), -(rect.top + h / 2));
    CGContextDrawPath(c, drawingModeOf(drawStyle));
    CGContextRestoreGState(c);
  } else {
    const double r = w / 2;
    // This is the arc's own starting point, at angle 0, so no extra segment joins the two.
    CGContextMoveToPoint(c, rect.left + w, rect.top + r);
    CGContextAddArc(c, rect.left + r, rect.top + r, r, 0, 2 * kPi, 0);
    CGContextClosePath(c);
    CGContextDrawPath(c, drawingModeOf(drawStyle));
  }
  releaseCGContext(c);
}

// Angles are in degrees, with 0 at the top and growing anticlockwise on screen. For 90, a is -90
// degrees; with the quarter turn that makes -180, the left end of the rectangle.
void CGDrawContext::drawArc(const CRect& rect, const float startAngle, const float endAngle,
                            const CDrawStyle drawStyle) {
  CGContextRef c = beginCGContext(true);
  if (!c) return;
  applyLineStyle(c);
  const double w = rect.getWidth(), h = rect.getHeight();
  const double cx = rect.left + w / 2, cy = rect.top + h / 2;
  CGContextBeginPath(c);
  CGContextSaveGState(c);
  CGContextTranslateCTM(c, cx, cy);
  CGContextScaleCTM(c, w / 2, h / 2);
  CGContextRotateCTM(c, -kPi / 2);
  const double a = -startAngle * kPi / 180, b = -endAngle * kPi / 180;
  CGContextMoveToPoint(c, std::cos(a), std::sin(a));
  // The final 1 makes Quartz go through decreasing angles, matching the negated a and b.
  CGContextAddArc(c, 0, 0, 1, a, b, 1);
  // Rotation, scale and translation are undone in reverse order, so the centre below is in plain
  // coordinates and the stroke width is not stretched.
  CGContextRotateCTM(c, kPi / 2);
  CGContextScaleCTM(c, 2 / w, 2 / h);
  CGContextTranslateCTM(c, -cx, -cy);
  // Ending at the centre makes a filled arc a wedge instead of a segment cut off by its chord.
  CGContextAddLineToPoint(c, cx, cy);
  CGContextDrawPath(c, drawingModeOf(drawStyle));
  CGContextRestoreGState(c);
  releaseCGContext(c);
}

// Drawn as a line one unit long; the save and restore keep the caller's line width and colour from
// being replaced.
void CGDrawContext::drawPoint(const CPoint& point, const CColor& color) {
  saveGlobalState();
  setLineWidth(1);
  setFrameColor(color);
  moveTo(point);
  lineTo(CPoint(point.x + 1, point.y));
  restoreGlobalState();
}

void CGDrawContext::clearRect(const CRect& rect) {
  CGContextRef c = beginCGContext(true);
  if (!c) return;
  CGContextClearRect(c, CGRectMake(rect.left, rect.top, rect.getWidth(), rect.getHeight()));
  releaseCGContext(c);
}

void CGDrawContext::drawBitmap(CBitmap* bmp, const CRect& dest, const CPoint& offset, float alpha) {
  if (!bmp || alpha == 0.f) return;
  // Bitmaps of another platform class yield null here and are skipped.
  CGBitmap* platform = dynamic_cast<CGBitmap*>(bmp->getPlatformBitmap());
  CGImageRef image = platform ? platform->getCGImage() : nullptr;
  if (!image) return;
  // Asks for y up, as CGContextDrawImage() needs, and for a whole-number offset, so image pixels
  // fall on whole coordinates.
  CGContextRef c = beginCGContext(false, true);
  if (!c) return;
  // Rounds to the nearest whole number with halves going up: 2.5 becomes 3 and -2.5 becomes -2.
  const double l = std::floor(dest.left + 0.5), t = std::floor(dest.top + 0.5);
  const double r = std::floor(dest.right + 0.5), b = std::floor(dest.bottom + 0.5);
  const double ox = std::floor(offset.x + 0.5), oy = std::floor(offset.y + 0.5);
  const double w = platform->getSize().x, h = platform->getSize().y;
  // Quartz replaces its alpha here and does not multiply it, so the global alpha has to be
  // included: 0.5 under a global 0.5 gives 0.25.
  CGContextSetAlpha(c, alpha * currentState.globalAlpha);
  // With y negated the bottom edge is the lowest: a destination from 10 to 30 starts at -30 and is
  // 20 high.
  CGContextClipToRect(c, CGRectMake(l, -b, r - l, b - t));
  // Places the whole image so that offset falls on the destination's top left corner; the clip
  // hides the rest. With t = 10, h = 20 and oy = 5 it spans -25 to -5, so its top 5 rows lie above
  // the clip's edge at -10.
  CGContextDrawImage(c, CGRectMake(l - ox, oy - h - t, w, h), image);
  releaseCGContext(c);
}

// Nothing goes to Quartz here; applyLineStyle() reads the style at each operation.
void CGDrawContext::setLineStyle(const CLineStyle& style) {
  if (style == currentState.lineStyle) return;
  COffscreenContext::setLineStyle(style);
}

void CGDrawContext::setLineWidth(CCoord width) {
  if (width == currentState.frameWidth) return;
  // Set outside any bracket, so it holds for later operations until changed or until
  // restoreGlobalState().
  if (cgContext) CGContextSetLineWidth(cgContext, width);
  COffscreenContext::setLineWidth(width);
}

void CGDrawContext::setDrawMode(CDrawMode mode) {
  if (mode == currentState.drawMode) return;
  if (cgContext) CGContextSetShouldAntialias(cgContext, mode == kAntiAliasing);
  COffscreenContext::setDrawMode(mode);
}

// The next beginCGContext() picks the clip up from the state. Setting it on the context directly
// could only shrink it, as Quartz intersects clips.
void CGDrawContext::setClipRect(const CRect& clip) { COffscreenContext::setClipRect(clip); }

void CGDrawContext::resetClipRect() { COffscreenContext::resetClipRect(); }

void CGDrawContext::setFillColor(const CColor& color) {
  if (color == currentState.fillColor) return;
  if (cgContext) {
    CGFloat k[4];
    componentsOf(color, k);
    CGContextSetRGBFillColor(cgContext, k[0], k[1], k[2], k[3]);
  }
  COffscreenContext::setFillColor(color);
}

void CGDrawContext::setFrameColor(const CColor& color) {
  if (color == currentState.frameColor) return;
  if (cgContext) {
    CGFloat k[4];
    componentsOf(color, k);
    CGContextSetRGBStrokeColor(cgContext, k[0], k[1], k[2], k[3]);
  }
  COffscreenContext::setFrameColor(color);
}

void CGDrawContext::setFontColor(const CColor& color) { COffscreenContext::setFontColor(color); }

void CGDrawContext::setGlobalAlpha(float newAlpha) {
  if (newAlpha == currentState.globalAlpha) return;
  if (cgContext) CGContextSetAlpha(cgContext, newAlpha);
  COffscreenContext::setGlobalAlpha(newAlpha);
}

// The Quartz stack and the base's must move together. If they drifted apart, the setters' equality
// tests would compare with values the context lacks and skip needed updates.
void CGDrawContext::saveGlobalState() {
  if (cgContext) CGContextSaveGState(cgContext);
  COffscreenContext::saveGlobalState();
}

void CGDrawContext::restoreGlobalState() {
  // The base goes first, so anything it might send to Quartz meanwhile is discarded by the pop
  // below.
  COffscreenContext::restoreGlobalState();
  if (cgContext) CGContextRestoreGState(cgContext);
}

CGraphicsPath* CGDrawContext::createGraphicsPath() { return new QuartzGraphicsPath; }

void CGDrawContext::drawGraphicsPath(CGraphicsPath* path, PathDrawMode mode,
                                     CGraphicsTransform* t) {
  QuartzGraphicsPath* quartz = dynamic_cast<QuartzGraphicsPath*>(path);
  if (!quartz) return;
  CGPathRef p = quartz->getCGPathRef();
  CGContextRef c = beginCGContext(true);
  if (!c) return;
  CGContextBeginPath(c);
  if (t) {
    // The transform applies only while points are added. The current path is not part of the
    // graphics state, so it survives the restore, and a stroke keeps its untransformed width.
    CGContextSaveGState(c);
    CGContextConcatCTM(c, CGAffineTransformMake(t->m11, t->m12, t->m21, t->m22, t->dx, t->dy));
    CGContextAddPath(c, p);
    CGContextRestoreGState(c);
  } else {
    CGContextAddPath(c, p);
  }
  if (mode == kPathStroked) applyLineStyle(c);
  CGContextDrawPath(c, drawingModeOf(mode));
  releaseCGContext(c);
}

void CGDrawContext::fillLinearGradient(CGraphicsPath* path, const CGradient& gradient,
                                       const CPoint& startPoint, const CPoint& endPoint,
                                       bool evenOdd, CGraphicsTransform* t) {
  QuartzGraphicsPath* quartz = dynamic_cast<QuartzGraphicsPath*>(path);
  const QuartzGradient* g = dynamic_cast<const QuartzGradient*>(&gradient);
  if (!quartz || !g) return;
  CGPathRef p = quartz->getCGPathRef();
  CGContextRef c = beginCGContext(true);
  if (!c) return;
  CGContextBeginPath(c);
  if (t) {
    CGContextSaveGState(c);
    CGContextConcatCTM(c, CGAffineTransformMake(t->m11, t->m12, t->m21, t->m22, t->dx, t->dy));
    CGContextAddPath(c, p);
    CGContextRestoreGState(c);
  } else {
    CGContextAddPath(c, p);
  }
  // The path becomes a clip for the gradient to show through; releaseCGContext() removes it again.
  if (evenOdd)
    CGContextEOClip(c);
  else
    CGContextClip(c);
  // The two points are not put through t. With options 0 nothing is painted before the start point
  // or beyond the end point.
  CGContextDrawLinearGradient(c, g->getCGGradient(), CGPoint{startPoint.x, startPoint.y},
                              CGPoint{endPoint.x, endPoint.y}, 0);
  releaseCGContext(c);
}

void CGDrawContext::endDraw() {
  // Finishes pending drawing before the bitmap is marked dirty, so its next getCGImage() builds
  // from complete pixels.
  if (cgContext) CGContextSynchronize(cgContext);
  if (bitmap)
    if (CGBitmap* platform = dynamic_cast<CGBitmap*>(bitmap->getPlatformBitmap()))
      platform->setDirty();
}

// Gradients and paths ----------------------------------------------------------------------

double QuartzGradient::clampOffset(double offset) {
  // Written as a negation because comparisons with not-a-number are false, which sends it here
  // along with negative values.
  if (!(offset >= 0)) return 0;
  return offset > 1 ? 1 : offset;
}

QuartzGradient::QuartzGradient(double start1, double start2, const CColor& c1, const CColor& c2)
    : CGradient(clampOffset(start1), clampOffset(start2), c1, c2) {
  CGFloat components[8];
  CGDrawContext::componentsOf(c1, components);
  CGDrawContext::componentsOf(c2, components + 4);
  // Takes the clamped offsets from the base, not the raw arguments, so Quartz gets locations
  // within 0 to 1.
  const CGFloat locations[2] = {this->color1Start, this->color2Start};
  gradient =
      CGGradientCreateWithColorComponents(GetGenericRGBColorSpace(), components, locations, 2);
}

QuartzGradient::~QuartzGradient() {
  if (gradient) CGGradientRelease(gradient);
}

// Frees the built path; inside a destructor the call resolves to this class's dirty().
QuartzGraphicsPath::~QuartzGraphicsPath() { dirty(); }

bool QuartzGraphicsPath::isTypeOf(const char* className) const {
  return isName(className, "QuartzGraphicsPath") || CGraphicsPath::isTypeOf(className);
}

CGradient* QuartzGraphicsPath::createGradient(double color1Start, double color2Start,
                                              const CColor& color1, const CColor& color2) {
  return new QuartzGradient(color1Start, color2Start, color1, color2);
}

// Has to run after the elements change, or getCGPathRef() goes on returning the path built before.
void QuartzGraphicsPath::dirty() {
  if (path) CGPathRelease(path);
  path = nullptr;
}

// The path stays owned by this object and is good until dirty(); a caller keeping it longer must
// retain it.
CGPathRef QuartzGraphicsPath::getCGPathRef() {
  if (path) return path;
  path = CGPathCreateMutable();
  for (const Element& e : elements) {
    switch (e.type) {
      case Element::kArc: {
        const auto& a = e.instruction.arc;
        const double w = a.rect.right - a.rect.left, h = a.rect.bottom - a.rect.top;
        CGAffineTransform m =
            CGAffineTransformMakeTranslation(a.rect.left + w / 2, a.rect.top + h / 2);
        // Maps the unit circle onto the rectangle, so an arc in a rectangle with unequal sides
        // becomes elliptical.
        m = CGAffineTransformScale(m, w / 2, h / 2);
        const double s = a.startAngle * kPi / 180, end = a.endAngle * kPi / 180;
        // An arc that opens the path needs a starting point; later ones are joined to the current
        // point by a line that Quartz adds.
        if (CGPathIsEmpty(path)) CGPathMoveToPoint(path, &m, std::cos(s), std::sin(s));
        // Quartz's flag is meant for y up, so it is inverted for this y-down space. Angle 0 is at
        // the right here, unlike in drawArc().
        CGPathAddArc(path, &m, 0, 0, 1, s, end, !a.clockwise);
        break;
      }
      case Element::kEllipse: {
        const auto& r = e.instruction.rect;
        CGPathAddEllipseInRect(path, nullptr,
                               CGRectMake(r.left, r.top, r.right - r.left, r.bottom - r.top));
        break;
      }
      case Element::kRect: {
        const auto& r = e.instruction.rect;
        CGPathAddRect(path, nullptr, CGRectMake(r.left, r.top, r.right - r.left, r.bottom - r.top));
        break;
      }
      case Element::kLine:
        CGPathAddLineToPoint(path, nullptr, e.instruction.point.x, e.instruction.point.y);
        break;
      case Element::kBezierCurve: {
        const auto& c = e.instruction.curve;
        CGPathAddCurveToPoint(path, nullptr, c.control1.x, c.control1.y, c.control2.x, c.control2.y,
                              c.end.x, c.end.y);
        break;
      }
      case Element::kBeginSubpath:
        CGPathMoveToPoint(path, nullptr, e.instruction.point.x, e.instruction.point.y);
        break;
      case Element::kCloseSubpath: CGPathCloseSubpath(path); break;
    }
  }
  return path;
}

CPoint QuartzGraphicsPath::getCurrentPosition() {
  if (elements.empty()) return CPoint(0, 0);
  const CGPoint p = CGPathGetCurrentPoint(getCGPathRef());
  return CPoint(p.x, p.y);
}

CRect QuartzGraphicsPath::getBoundingBox() {
  if (elements.empty()) return CRect();
  // The box also encloses Bezier control points, so it can be larger than the visible curve.
  const CGRect r = CGPathGetBoundingBox(getCGPathRef());
  return CRect(r.origin.x, r.origin.y, r.origin.x + r.size.width, r.origin.y + r.size.height);
}

} // namespace qxmgui
