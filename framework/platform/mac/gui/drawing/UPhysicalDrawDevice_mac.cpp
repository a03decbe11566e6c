// The physical device on a Quartz context. Every context has a top-left origin with y
// growing downward (the concrete devices set it up); strokes and most fills are shifted by
// half a unit so that one-unit lines cover whole pixels; pens and brushes in the inverting
// mode (2) draw nothing, since Quartz cannot invert.
#include "UNativeDevice_mac.h"
#include "UPhysicalDrawDevice.h"
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

CGRect cgRect(const URect& r) { return CGRectMake(r.left, r.top, r.getWidth(), r.getHeight()); }

// Colours differ when their kinds differ or, for both RGB kinds, their channels do.
bool colorsDiffer(const UColor& a, const UColor& b) {
  // A negative kind marks a colour given by its channels; for other kinds an equal kind is an
  // equal colour.
  if (a.kind != b.kind) return true;
  return a.kind < 0 && (a.red != b.red || a.green != b.green || a.blue != b.blue);
}

void componentsOf(const UColor& c, CGFloat& r, CGFloat& g, CGFloat& b) {
  RGBColor rgb;
  c.getColorRef(rgb);
  r = quartzComponent(rgb.red);
  g = quartzComponent(rgb.green);
  b = quartzComponent(rgb.blue);
}

// Runs drawing code shifted by half a unit.
template <class F>
void halfPixel(CGContextRef c, F draw) {
  // The saved state confines the shift, and whatever else the drawing code sets, such as a dash
  // pattern, to this one call. With the shift, a one-unit line at x = 10 is centred on 10.5 and
  // covers the pixel column from 10 to 11.
  CGContextSaveGState(c);
  CGContextTranslateCTM(c, 0.5, 0.5);
  draw();
  CGContextRestoreGState(c);
}

// Adds a unit circle under a transform that stretches it to the rectangle. Points are transformed
// as they are added and the path is not part of the graphics state, so restoring keeps the ellipse
// while the pen stays unstretched for a later stroke.
void addEllipse(CGContextRef c, CGRect r) {
  CGContextSaveGState(c);
  CGContextBeginPath(c);
  CGContextTranslateCTM(c, r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
  CGContextScaleCTM(c, r.size.width / 2, r.size.height / 2);
  CGContextMoveToPoint(c, 1, 0);
  CGContextAddArc(c, 0, 0, 1, 0, 6.2831855, 0);
  CGContextClosePath(c);
  CGContextRestoreGState(c);
}

// Meant for use inside halfPixel: a rectangle 10 wide becomes 9 wide, so after the shift its edges
// lie at 0.5 and 9.5, within the original bounds.
CGRect shapeRect(const URect& r) {
  return CGRectMake(r.left, r.top, r.getWidth() - 1.0, r.getHeight() - 0.5);
}

// Adds the points, stored as x, y pairs, to the path that the caller has begun. An empty polygon
// adds nothing, and its points are not read.
void addPolygon(CGContextRef c, const UPolygon& polygon, bool backToFirst) {
  const int32* p = polygon.getPoints();
  const int32 n = polygon.getPointCount();
  if (n == 0) return;
  CGContextMoveToPoint(c, p[0], p[1]);
  for (int32 i = 1; i < n; ++i) CGContextAddLineToPoint(c, p[2 * i], p[2 * i + 1]);
  if (backToFirst) CGContextAddLineToPoint(c, p[0], p[1]);
}
} // namespace

void addRoundedRectToPath(CGContextRef c, CGRect r, CGFloat ovalWidth, CGFloat ovalHeight) {
  // A corner without extent means a plain rectangle; going on would divide by zero below.
  if (ovalWidth == 0 || ovalHeight == 0) {
    CGContextAddRect(c, r);
    return;
  }
  CGContextSaveGState(c);
  CGContextTranslateCTM(c, r.origin.x, r.origin.y);
  // One unit now equals the oval's size, so arcs of radius 1 give corners that may be elliptical.
  // A width of 100 with an oval width of 20 becomes fw = 5, and each corner takes up 20 of the
  // original units.
  CGContextScaleCTM(c, ovalWidth, ovalHeight);
  const CGFloat fw = r.size.width / ovalWidth, fh = r.size.height / ovalHeight;
  // Starts in the middle of the right side, so that each arc call has a straight stretch leading
  // into its corner.
  CGContextMoveToPoint(c, fw, fh / 2);
  CGContextAddArcToPoint(c, fw, fh, fw / 2, fh, 1);
  CGContextAddArcToPoint(c, 0, fh, 0, fh / 2, 1);
  CGContextAddArcToPoint(c, 0, 0, fw / 2, 0, 1);
  CGContextAddArcToPoint(c, fw, 0, fw, fh / 2, 1);
  CGContextClosePath(c);
  CGContextRestoreGState(c);
}

// Brings the context's shadow in line with the device's and notes it in the state record; nothing
// is sent when both already name the same shadow. The vertical offset is negated because Quartz
// does not apply the context's flip to shadow offsets: a v of 3, meaning downward, is passed as
// -3.
void applyShadowStep(CGContextRef c, UNativeDevice& n) {
  UDrawState* s = n.state;
  if (!s || s->shadow == n.shadow) return;
  if (n.shadow)
    CGContextSetShadowWithColor(c, CGSizeMake(n.shadow->offset.h, -n.shadow->offset.v),
                                n.shadow->blurFactor, n.shadow->quartzColor);
  else
    CGContextSetShadowWithColor(c, CGSizeMake(0, 0), 0.0, nullptr);
  s->shadow = n.shadow;
}

// Builds the record in memory that the caller provides, at least kNativeRoom bytes aligned to 16.
// Hence deleteNative runs the destructor and frees no memory.
UNativeDevice* UPhysicalDrawDevice::newNative(void* room) {
  static_assert(sizeof(UNativeDevice) <= kNativeRoom && alignof(UNativeDevice) <= 16,
                "the device's record fits its room");
  return new (room) UNativeDevice;
}

// The copy refers to the same state record as the original and gets a shadow of its own. The
// layout is not taken over: fontChanged starts at 1, so the first selectFont fetches it.
UNativeDevice* UPhysicalDrawDevice::copyNative(void* room, const UNativeDevice* other) {
  UNativeDevice* n = new (room) UNativeDevice;
  if (other) {
    n->state = other->state;
    // A shadow that cannot be copied is not drawn.
    n->shadow = other->shadow ? new (std::nothrow) UShadow(*other->shadow) : nullptr;
  }
  return n;
}

void UPhysicalDrawDevice::deleteNative(UNativeDevice* n) {
  if (!n) return;
  // The record owns its shadow through a plain pointer, so the reference has to be dropped by hand
  // before the destructor runs.
  if (n->shadow) n->shadow->dropReference();
  n->~UNativeDevice();
}

void UPhysicalDrawDevice::fontChanged() { native->fontChanged = 1; }

void UPhysicalDrawDevice::setContext(void* c) { context = c; }

void UPhysicalDrawDevice::releaseRealized() {}

// Keeps a copy, so the caller's shadow may go away afterwards. The context is not touched here;
// the next select operation applies the change.
void UPhysicalDrawDevice::setShadow(const UShadow* shadow) {
  if (native->shadow) native->shadow->dropReference();
  // A shadow that cannot be kept is not drawn.
  native->shadow = shadow ? new (std::nothrow) UShadow(*shadow) : nullptr;
}

void UPhysicalDrawDevice::saveState() {
  if (context) CGContextSaveGState(cgOf(*this));
}

void UPhysicalDrawDevice::restoreState() {
  if (!context) return;
  CGContextRestoreGState(cgOf(*this));
  // Marks the context's drawing for transfer to its destination once the outer state is back.
  CGContextSynchronize(cgOf(*this));
}

// Makes the context's clip match the device's and answers whether there is anything to draw in.
// The select operations start with it, so that they compare their settings with a record that is
// up to date. Without a state record the answer is false.
bool UPhysicalDrawDevice::applyClip() {
  UDrawState* s = native->state;
  if (!s) return false;
  CGContextRef c = cgOf(*this);
  if (s->appliedClip != clip && c) {
    // Quartz can only narrow a clip, so a new one needs a return to the saved state, which is
    // saved again at once for the next change. That return also undoes colours, line width and
    // shadow, hence the reset of the record. It relies on one state having been saved when the
    // context was set up.
    s->reset();
    CGContextRestoreGState(c);
    CGContextSaveGState(c);
    CGContextClipToRect(c, cgRect(clip));
    s->appliedClip = clip;
  }
  return !s->appliedClip.isEmpty();
}

bool UPhysicalDrawDevice::prepareImage() { return applyClip(); }

// Sends the context only what differs from the state record. Code that changes fill colour,
// antialiasing or shadow directly has to update the record or put the old value back, or later
// calls would skip a change that is needed.
bool UPhysicalDrawDevice::selectBrush() {
  if (!applyClip()) return false;
  CGContextRef c = cgOf(*this);
  UDrawState& s = *native->state;
  if (colorsDiffer(s.fillColor, brush.color) || s.alpha != brush.alpha) {
    CGFloat r, g, b;
    componentsOf(brush.color, r, g, b);
    CGContextSetRGBFillColor(c, r, g, b, brush.alpha);
    s.fillColor = brush.color;
    s.alpha = brush.alpha;
  }
  if (s.antialias != static_cast<int32>(brush.antialias)) {
    CGContextSetShouldAntialias(c, brush.antialias);
    s.antialias = brush.antialias;
  }
  if (c) applyShadowStep(c, *native);
  return true;
}

bool UPhysicalDrawDevice::selectPen() {
  if (!applyClip()) return false;
  CGContextRef c = cgOf(*this);
  // Without a context there is nothing to set, but the clip test has passed, so the answer is
  // true.
  if (!c) return true;
  UDrawState& s = *native->state;
  if (colorsDiffer(s.strokeColor, pen.color) || s.alpha != pen.alpha) {
    CGFloat r, g, b;
    componentsOf(pen.color, r, g, b);
    CGContextSetRGBStrokeColor(c, r, g, b, pen.alpha);
    s.strokeColor = pen.color;
    s.alpha = pen.alpha;
  }
  if (s.antialias != static_cast<int32>(pen.antialias)) {
    CGContextSetLineWidth(c, pen.width);
    CGContextSetShouldAntialias(c, pen.antialias);
    s.lineWidth = pen.width;
    s.antialias = pen.antialias;
  } else if (s.lineWidth != pen.width) {
    CGContextSetLineWidth(c, pen.width);
    s.lineWidth = pen.width;
  }
  applyShadowStep(c, *native);
  return true;
}

// Background fills are opaque, not antialiased and without shadow. The fill alpha the
// context then holds is 1, so the record's alpha is set to match.
bool UPhysicalDrawDevice::selectBackgroundBrush() {
  if (!applyClip()) return false;
  CGContextRef c = cgOf(*this);
  if (!c) return true;
  UDrawState& s = *native->state;
  if (colorsDiffer(s.fillColor, brush.color) || s.alpha != 1.0f) {
    CGFloat r, g, b;
    componentsOf(brush.color, r, g, b);
    CGContextSetRGBFillColor(c, r, g, b, 1.0);
    s.fillColor = brush.color;
    s.alpha = 1.0f;
  }
  if (s.antialias) {
    CGContextSetShouldAntialias(c, false);
    s.antialias = 0;
  }
  if (s.shadow) {
    // Noting the removal lets the next applyShadowStep see a difference and put the device's
    // shadow back.
    CGContextSetShadowWithColor(c, CGSizeMake(0, 0), 0.0, nullptr);
    s.shadow = nullptr;
  }
  return true;
}

// Returns the device to its starting styles. A font id of 0 makes the next getLayout resolve the
// default font again, and the cleared state record makes the next operations send their settings
// anew.
void UPhysicalDrawDevice::resetState() {
  resetStyles();
  font.fontId = 0;
  font.releaseMetrics();
  fontChanged();
  if (native->state) native->state->reset();
}

// ---- Lines

bool UPhysicalDrawDevice::lineTo(const UPoint& p) {
  UPoint a = penPosition, b = p;
  // The position advances before any test, so a line that is not drawn still leaves the pen where
  // the next one has to begin.
  penPosition = p;
  CGContextRef c = cgOf(*this);
  if (!c || pen.mode == 2 || !selectPen()) return false;
  const int32 minC = getMinCoordinate(), maxC = getMaxCoordinate();
  auto clampInto = [&](int32 x) { return std::min(std::max(x, minC), maxC); };
  // A vertical or horizontal line can be cut by clamping one coordinate without changing its
  // direction: with a maximum of 1000, a line from v = 10 to 5000 ends at 1000. A line wholly
  // outside is refused first, since clamping would leave a dot on the border.
  if (a.h == b.h) {
    if (a.h < minC || a.h > maxC) return false;
    if ((a.v < minC && b.v < minC) || (a.v > maxC && b.v > maxC)) return false;
    a.v = clampInto(a.v);
    b.v = clampInto(b.v);
  } else if (a.v == b.v) {
    if (a.v < minC || a.v > maxC) return false;
    if ((a.h < minC && b.h < minC) || (a.h > maxC && b.h > maxC)) return false;
    a.h = clampInto(a.h);
    // Clamping the ends of a slanted line would alter its slope, so it is clipped as a line
    // instead.
    b.h = clampInto(b.h);
  } else if (!URect(0, 0, maxC, maxC).clipLine(a, b)) {
    return false;
  }
  halfPixel(c, [&] {
    if (pen.dotted) {
      // Half a unit drawn and one and a half left out repeat every two units. The pattern ends
      // with halfPixel's saved state.
      const CGFloat lengths[2] = {0.5, 1.5};
      CGContextSetLineDash(c, 0.0, lengths, 2);
    }
    CGContextBeginPath(c);
    CGContextMoveToPoint(c, a.h, a.v);
    CGContextAddLineToPoint(c, b.h, b.v);
    CGContextDrawPath(c, kCGPathStroke);
  });
  return true;
}

bool UPhysicalDrawDevice::drawPolyline(int32* coordinates, int32 count) {
  CGContextRef c = cgOf(*this);
  if (!c || !coordinates || count < 4 || pen.mode == 2 || !selectPen()) return false;
  const int32 maxC = getMaxCoordinate();
  auto clampInto = [&](int32 x) {
    return static_cast<CGFloat>(std::min(std::max(x, -maxC), maxC));
  };
  // The count is in coordinates, and four of them make a separate segment. A remainder is ignored:
  // 10 coordinates give 10 / 4 * 2 = 4 points, which are two segments.
  const int32 points = count / 4 * 2;
  std::vector<CGPoint> clamped(static_cast<size_t>(points));
  for (int32 i = 0; i < points; ++i)
    clamped[i] = CGPointMake(clampInto(coordinates[2 * i]), clampInto(coordinates[2 * i + 1]));
  halfPixel(c, [&] { CGContextStrokeLineSegments(c, clamped.data(), clamped.size()); });
  return true;
}

// ---- Areas

bool UPhysicalDrawDevice::eraseRect(const URect& r) {
  CGContextRef c = cgOf(*this);
  if (!c || !selectBackgroundBrush()) return false;
  halfPixel(c, [&] { CGContextFillRect(c, cgRect(r)); });
  return true;
}

bool UPhysicalDrawDevice::frameRect(const URect& r) {
  CGContextRef c = cgOf(*this);
  if (r.isEmpty() || !c || pen.mode == 2 || !selectPen()) return false;
  // Only the horizontal extent is limited to the device's coordinates; top and height are passed
  // on as they are.
  const int32 left = std::max(r.left, getMinCoordinate());
  const int32 right = std::min(r.right, getMaxCoordinate());
  halfPixel(c, [&] {
    // One unit less each way keeps the stroke inside: 10 wide from 0, it runs between 0.5 and 9.5
    // after the shift, and a pen of width 1 covers exactly 0 to 10.
    CGContextStrokeRect(c, CGRectMake(left, r.top, right - left - 1.0, r.getHeight() - 1.0));
  });
  return true;
}

bool UPhysicalDrawDevice::fillRect(const URect& r) {
  CGContextRef c = cgOf(*this);
  if (r.isEmpty() || !c || brush.mode == 2 || !selectBrush()) return false;
  // Drawn without the half-unit shift, because the rectangle's edges already lie on pixel borders.
  CGContextFillRect(c, cgRect(r));
  return true;
}

bool UPhysicalDrawDevice::fillRoundRect(const URect& r, int32 corner) {
  CGContextRef c = cgOf(*this);
  if (r.isEmpty() || !c || brush.mode == 2 || !selectBrush()) return false;
  halfPixel(c, [&] {
    CGContextBeginPath(c);
    addRoundedRectToPath(c, shapeRect(r), corner, corner);
    CGContextFillPath(c);
  });
  return true;
}

// fillRect refuses mode 2, so nothing is painted and the answer is false in every case. The
// caller's brush is put back afterwards.
bool UPhysicalDrawDevice::invertRect(const URect& r) {
  const UBrush saved(brush);
  brush.mode = 2;
  brush.color.setStandard(0);
  fillRect(r);
  brush = saved;
  return false;
}

bool UPhysicalDrawDevice::frameEllipse(const URect& r) {
  CGContextRef c = cgOf(*this);
  if (!c || pen.mode == 2 || !selectPen()) return false;
  halfPixel(c, [&] {
    addEllipse(c, shapeRect(r));
    CGContextStrokePath(c);
  });
  return true;
}

// The answer is that of the fill alone: an outline left out because of the pen's mode does not
// turn it into false.
bool UPhysicalDrawDevice::fillEllipse(const URect& r) {
  CGContextRef c = cgOf(*this);
  if (!c || brush.mode == 2 || !selectBrush()) return false;
  halfPixel(c, [&] {
    addEllipse(c, shapeRect(r));
    CGContextFillPath(c);
  });
  // Outlined with the current pen while that is asked for (the radio button's marks).
  if (fillEllipseUsesPen) frameEllipse(r);
  return true;
}

bool UPhysicalDrawDevice::framePolygon(const UPolygon& polygon) {
  CGContextRef c = cgOf(*this);
  if (!c || pen.mode == 2 || !selectPen()) return false;
  halfPixel(c, [&] {
    CGContextBeginPath(c);
    addPolygon(c, polygon, true);
    CGContextClosePath(c);
    CGContextDrawPath(c, kCGPathStroke);
  });
  return true;
}

// The way back to the first point is not added, since closing the path supplies that side.
// drawPolygonLine leaves out both and so stays open.
bool UPhysicalDrawDevice::fillPolygon(const UPolygon& polygon) {
  CGContextRef c = cgOf(*this);
  if (!c || brush.mode == 2 || !selectBrush()) return false;
  halfPixel(c, [&] {
    CGContextBeginPath(c);
    addPolygon(c, polygon, false);
    CGContextClosePath(c);
    CGContextDrawPath(c, kCGPathFill);
  });
  return true;
}

bool UPhysicalDrawDevice::drawPolygonLine(const UPolygon& polygon) {
  CGContextRef c = cgOf(*this);
  if (!c || pen.mode == 2 || !selectPen()) return false;
  halfPixel(c, [&] {
    CGContextBeginPath(c);
    addPolygon(c, polygon, false);
    CGContextDrawPath(c, kCGPathStroke);
  });
  return true;
}

// ---- Scrolling and paths

namespace {
// Draws an image with its top-left corner at (x, y) of a flipped context.
void drawImageAt(CGContextRef c, CGImageRef image, CGFloat x, CGFloat y) {
  const CGFloat w = static_cast<CGFloat>(CGImageGetWidth(image));
  const CGFloat h = static_cast<CGFloat>(CGImageGetHeight(image));
  CGContextSaveGState(c);
  // The origin moves to the image's lower edge and y is turned upward: with y = 5 and h = 20 the
  // image's top, at 20, lands on 25 - 20 = 5.
  CGContextTranslateCTM(c, x, y + h);
  CGContextScaleCTM(c, 1, -1);
  CGContextDrawImage(c, CGRectMake(0, 0, w, h), image);
  CGContextRestoreGState(c);
}
} // namespace

// Moves the pixels of the rectangle by delta, inside the rectangle; what the move uncovers
// keeps its old pixels, for the caller to paint. The rectangle's pixels are copied to a
// context of their own first, since source and target are the same pixels.
bool UPhysicalDrawDevice::scrollRect(const URect& r, const UPoint& delta) {
  CGContextRef c = cgOf(*this);
  if (!c) return false;
  if (r.isEmpty() || (delta.h == 0 && delta.v == 0)) return true;
  const int32 w = r.getWidth(), h = r.getHeight();
  // The cast comes before the product, so that it is computed in size_t and not in 32 bits. The
  // array must outlive the work context, which draws directly into it and is released before the
  // function returns.
  std::unique_ptr<uint32[]> pixels(new (std::nothrow) uint32[static_cast<size_t>(w) * h]);
  if (!pixels) return false;
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef work = CGBitmapContextCreate(
      pixels.get(), static_cast<size_t>(w), static_cast<size_t>(h), 8, static_cast<size_t>(w) * 4,
      space, kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  if (!work) return false;
  CGContextTranslateCTM(work, 0, h);
  CGContextScaleCTM(work, 1, -1);
  CGContextClearRect(work, CGRectMake(0, 0, w, h));
  bool ok = false;
  if (CGImageRef whole = CGBitmapContextCreateImage(c)) {
    // The whole picture is shifted so that the rectangle's corner falls on (0, 0); the rest lies
    // outside the work context and is cut off.
    drawImageAt(work, whole, -r.left, -r.top);
    CGImageRelease(whole);
    if (CGImageRef part = CGBitmapContextCreateImage(work)) {
      URect target = r;
      target.offset(delta.h, delta.v);
      // The part of the destination that stays within the rectangle: for v from 0 to 100 and a
      // delta of -10 it is 0 to 90, and the strip from 90 to 100 keeps its old pixels.
      target.intersect(r);
      CGContextSaveGState(c);
      CGContextClipToRect(c, cgRect(r));
      // Cleared first, so that the moved pixels replace the old ones, alpha and all.
      if (!target.isEmpty()) CGContextClearRect(c, cgRect(target));
      drawImageAt(c, part, r.left + delta.h, r.top + delta.v);
      CGContextRestoreGState(c);
      CGImageRelease(part);
      ok = true;
    }
  }
  CGContextRelease(work);
  return ok;
}

// With replay the path is first rebuilt on this device; without it, the path already standing in
// the context is used. Stroking consumes the context's path, so a second stroke or a fill needs a
// replay.
bool UPhysicalDrawDevice::strokePath(UDrawPath* path, bool replay) {
  if (!path || !context) return false;
  if (replay) path->replay(*this);
  if (!selectPen()) return false;
  CGContextStrokePath(cgOf(*this));
  return true;
}

bool UPhysicalDrawDevice::fillPath(UDrawPath* path, bool replay) {
  if (!path || !context) return false;
  if (replay) path->replay(*this);
  if (!selectBrush()) return false;
  CGContextFillPath(cgOf(*this));
  return true;
}

bool UPhysicalDrawDevice::clipToPath(UDrawPath*) { return false; }
