/*
 * Paints theme elements (frames, boxes, tabs, separators, buttons, disclosure triangles) as flat
 * shapes in fixed colours through Core Graphics calls. A drawing function passes its arguments
 * through begin, which saves the context's state, then notes the call in one shared record,
 * paints, and restores the state. QxmLastThemeElement hands that record out, so what was asked for
 * can be checked without looking at pixels. Button shapes are separate heap objects that hold one
 * rectangle, made by one function and read back by two others. HIThemeSetFill stands apart: it
 * leaves its colour set in the context and records nothing.
 */
#include "HIToolbox/HITheme.h"
#include "CoreFoundation/CFInternal.h"

namespace {
// Only the latest element is kept, and each drawing overwrites it. No lock guards the pair, so
// drawing and reading belong on the same thread.
QxmThemeElement gLast{};
bool gHaveLast = false;

// Callers record after begin succeeds and before they paint: a call with a null argument leaves
// the previous record in place, while an empty rectangle is recorded although little or nothing is
// painted.
void record(uint32_t call, const HIRect& r, uint32_t kind, uint32_t state, uint32_t value,
            uint32_t adornment = 0) {
  gLast = QxmThemeElement{call, r, kind, state, value, adornment};
  gHaveLast = true;
}

// Splits 0xRRGGBB into components from 0 to 1, always opaque: 0x5A9AE0 gives 90/255, 154/255 and
// 224/255.
void setFill(CGContextRef c, uint32_t rgb) {
  CGContextSetRGBFillColor(c, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                           (rgb & 0xFF) / 255.0, 1.0);
}
void setStroke(CGContextRef c, uint32_t rgb) {
  CGContextSetRGBStrokeColor(c, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                             (rgb & 0xFF) / 255.0, 1.0);
}

// A one-pixel frame on the pixel grid just inside the rectangle.
void frame(CGContextRef c, CGFloat x, CGFloat y, CGFloat w, CGFloat h, uint32_t rgb) {
  if (w <= 0 || h <= 0) return;
  // A side under 2 has no room for two separate edge lines, and the stroke below would get a width
  // or height under 1, so the whole sliver is filled instead.
  if (w < 2 || h < 2) {
    setFill(c, rgb);
    CGContextFillRect(c, CGRectMake(x, y, w, h));
    return;
  }
  setStroke(c, rgb);
  CGContextSetLineWidth(c, 1.0);
  // A stroke is centred on its path, so the half-pixel inset puts it on whole pixels: with x 10
  // and width 20 the path runs from 10.5 to 29.5 and covers columns 10 and 29.
  CGContextStrokeRect(c, CGRectMake(x + 0.5, y + 0.5, w - 1.0, h - 1.0));
}

// A filled, framed face.
void face(CGContextRef c, const HIRect& r, uint32_t fill, uint32_t edge) {
  if (r.size.width <= 0 || r.size.height <= 0) return;
  // The fill covers the whole rectangle, so the edge has to be drawn after it or it would be
  // painted over.
  setFill(c, fill);
  CGContextFillRect(c, r);
  frame(c, r.origin.x, r.origin.y, r.size.width, r.size.height, edge);
}

// On false nothing was saved, so the caller returns at once. After true every way out must call
// CGContextRestoreGState, which also undoes the antialiasing switched off here to keep straight
// edges crisp.
bool begin(const HIRect* rect, const void* info, CGContextRef context) {
  if (!rect || !info || !context) return false;
  CGContextSaveGState(context);
  CGContextSetShouldAntialias(context, false);
  return true;
}
} // namespace

OSStatus HIThemeDrawFrame(const HIRect* rect, const HIThemeFrameDrawInfo* info,
                          CGContextRef context, HIThemeOrientation) {
  if (!begin(rect, info, context)) return paramErr;
  record(kCallFrame, *rect, info->kind, info->state, 0);
  // The inactive state wins over the kind: an inactive square text field frame gets the same light
  // edge as other inactive frames.
  const uint32_t edge = info->state == kThemeStateInactive           ? 0xBEBEBE
                        : info->kind == kHIThemeFrameTextFieldSquare ? 0x6E6E6E
                                                                     : 0x8C8C8C;
  // This frame lies one pixel outside the given rectangle, leaving the content untouched: a 20 by
  // 20 rectangle at 10, 10 is framed from 9, 9 at 22 by 22.
  frame(context, rect->origin.x - 1, rect->origin.y - 1, rect->size.width + 2,
        rect->size.height + 2, edge);
  CGContextRestoreGState(context);
  return noErr;
}

OSStatus HIThemeDrawGroupBox(const HIRect* rect, const HIThemeGroupBoxDrawInfo* info,
                             CGContextRef context, HIThemeOrientation) {
  if (!begin(rect, info, context)) return paramErr;
  record(kCallGroupBox, *rect, info->kind, info->state, 0);
  // Only the edge: frames are drawn over the views they hold, which stay visible.
  frame(context, rect->origin.x, rect->origin.y, rect->size.width, rect->size.height, 0xA8A8A8);
  CGContextRestoreGState(context);
  return noErr;
}

OSStatus HIThemeDrawTabPane(const HIRect* rect, const HIThemeTabPaneDrawInfo* info,
                            CGContextRef context, HIThemeOrientation) {
  if (!begin(rect, info, context)) return paramErr;
  record(kCallTabPane, *rect, info->direction, info->state, 0);
  face(context, *rect, 0xE4E4E4, 0x9A9A9A);
  CGContextRestoreGState(context);
  return noErr;
}

OSStatus HIThemeDrawTab(const HIRect* rect, const HIThemeTabDrawInfo* info, CGContextRef context,
                        HIThemeOrientation, HIRect* outLabelRect) {
  if (!begin(rect, info, context)) return paramErr;
  // A tab has no kind or value of its own, so the record's kind, state and value fields carry its
  // direction, style and position.
  record(kCallTab, *rect, info->direction, info->style, info->position, info->adornment);
  if (outLabelRect)
    *outLabelRect = CGRectMake(rect->origin.x + 2, rect->origin.y + 2, rect->size.width - 4,
                               rect->size.height - 4);
  // These colours serve every style the switch does not name; the front style replaces only the
  // fill and keeps the dark edge.
  uint32_t fill = 0xF0F0F0, edge = 0x404040;
  switch (info->style) {
    case kThemeTabFront: fill = 0x5A9AE0; break;
    case kThemeTabFrontInactive:
      fill = 0xD8D8D8;
      edge = 0xA0A0A0;
      break;
    case kThemeTabNonFrontInactive:
      fill = 0xF4F4F4;
      edge = 0xA0A0A0;
      break;
    default: break;
  }
  face(context, *rect, fill, edge);
  const HIRect& r = *rect;
  if (r.size.width > 0 && r.size.height > 0) {
    // Separators go over the finished face. The leading one lies in the column left of the tab,
    // the trailing one in the tab's own last column. For tabs that touch at x 50 both mean column
    // 49, so the one drawn later shows.
    if (info->adornment & kHIThemeTabAdornmentLeadingSeparator) {
      setFill(context, 0x606060);
      CGContextFillRect(context, CGRectMake(r.origin.x - 1, r.origin.y, 1, r.size.height));
    }
    if (info->adornment & kHIThemeTabAdornmentTrailingSeparator) {
      setFill(context, 0x505050);
      CGContextFillRect(context,
                        CGRectMake(r.origin.x + r.size.width - 1, r.origin.y, 1, r.size.height));
    }
  }
  CGContextRestoreGState(context);
  return noErr;
}

OSStatus HIThemeDrawSeparator(const HIRect* rect, const HIThemeSeparatorDrawInfo* info,
                              CGContextRef context, HIThemeOrientation) {
  if (!begin(rect, info, context)) return paramErr;
  record(kCallSeparator, *rect, 0, info->state, 0);
  setFill(context, info->state == kThemeStateInactive ? 0xD0D0D0 : 0xA0A0A0);
  const HIRect& r = *rect;
  if (r.size.width > 0 && r.size.height > 0) {
    // The longer side gives the direction, and a square counts as horizontal. The line is one
    // pixel thick along the top or left edge: 100 by 4 gives a 100 by 1 line, the rest staying
    // unpainted.
    if (r.size.width >= r.size.height)
      CGContextFillRect(context, CGRectMake(r.origin.x, r.origin.y, r.size.width, 1));
    else
      CGContextFillRect(context, CGRectMake(r.origin.x, r.origin.y, 1, r.size.height));
  }
  CGContextRestoreGState(context);
  return noErr;
}

OSStatus QxmDrawThemeBevelButton(const HIRect* rect, const HIThemeButtonDrawInfo* info,
                                 CGContextRef context) {
  if (!begin(rect, info, context)) return paramErr;
  record(kCallBevelButton, *rect, info->kind, info->state, info->value);
  // An inactive button looks the same on or off. Otherwise only kThemeButtonOn darkens the face;
  // any other value is drawn as off.
  if (info->state == kThemeStateInactive)
    face(context, *rect, 0xF8F8F8, 0xA0A0A0);
  else
    face(context, *rect, info->value == kThemeButtonOn ? 0xB4B4B4 : 0xF0F0F0, 0x707070);
  CGContextRestoreGState(context);
  return noErr;
}

namespace {
constexpr uint32_t kFocusColour = 0x3060C0;

// Only builds the path, a full turn of 2π. Filling or stroking consumes the current path, so the
// caller builds the circle again before each painting step.
void circle(CGContextRef c, CGFloat cx, CGFloat cy, CGFloat radius) {
  CGContextBeginPath(c);
  CGContextAddArc(c, cx, cy, radius, 0, 6.283185307179586, 0);
  CGContextClosePath(c);
}

// A round radio button in the rectangle: a framed white disc (grey when inactive, darker
// while pressed), a dark dot in its middle when on, and with the focus a ring of its own
// just inside its edge, so that nothing of the ring lies outside the button.
void radio(CGContextRef c, const HIRect& r, const HIThemeButtonDrawInfo& info) {
  const bool inactive = info.state == kThemeStateInactive;
  const CGFloat side = r.size.width < r.size.height ? r.size.width : r.size.height;
  if (side <= 0) return;
  const CGFloat cx = r.origin.x + r.size.width / 2, cy = r.origin.y + r.size.height / 2;
  // Overrides the setting made by begin, since a disc needs smooth edges; the caller's restore
  // switches it back.
  CGContextSetShouldAntialias(c, true);
  // The half pixel keeps the outline inside the button: with side 16 the radius is 7.5 and the
  // one-pixel stroke covers 7 to 8.
  const CGFloat radius = side / 2 - 0.5;
  setFill(c, inactive ? 0xF4F4F4 : info.state == kThemeStatePressed ? 0xC8C8C8 : 0xFFFFFF);
  circle(c, cx, cy, radius);
  CGContextFillPath(c);
  setStroke(c, inactive ? 0xA0A0A0 : 0x404040);
  CGContextSetLineWidth(c, 1.0);
  circle(c, cx, cy, radius);
  CGContextStrokePath(c);
  if (info.adornment & kThemeAdornmentFocus) {
    setStroke(c, kFocusColour);
    CGContextSetLineWidth(c, 2.0);
    // With side 16 the two-pixel ring is centred on 6.5 and covers 5.5 to 7.5, clear of the dot,
    // whose radius is 3.2.
    circle(c, cx, cy, radius - 1);
    CGContextStrokePath(c);
  }
  if (info.value == kThemeButtonOn) {
    setFill(c, inactive ? 0x909090 : 0x202020);
    circle(c, cx, cy, side / 5);
    CGContextFillPath(c);
  }
}
} // namespace

OSStatus QxmDrawThemeMarkButton(const HIRect* rect, const HIThemeButtonDrawInfo* info,
                                CGContextRef context) {
  if (!begin(rect, info, context)) return paramErr;
  record(kCallMarkButton, *rect, info->kind, info->state, info->value, info->adornment);
  if (info->kind == kThemeRadioButton) {
    radio(context, *rect, *info);
    // This early way out needs its own restore to balance begin.
    CGContextRestoreGState(context);
    return noErr;
  }
  const bool inactive = info->state == kThemeStateInactive;
  face(context, *rect,
       inactive                            ? 0xF4F4F4
       : info->state == kThemeStatePressed ? 0xC8C8C8
                                           : 0xFFFFFF,
       inactive ? 0xA0A0A0 : 0x404040);
  if (info->value == kThemeButtonOn) {
    // The mark is a filled square inset by 3 on each side: a 14 by 14 box gets an 8 by 8 mark, and
    // a box of 6 or less gets none.
    const CGFloat in = 3;
    const CGFloat w = rect->size.width - 2 * in, h = rect->size.height - 2 * in;
    if (w > 0 && h > 0) {
      setFill(context, inactive ? 0x909090 : 0x202020);
      CGContextFillRect(context, CGRectMake(rect->origin.x + in, rect->origin.y + in, w, h));
    }
  }
  // The focus ring: two pixels on the box's own edge, whole within the box.
  if (info->adornment & kThemeAdornmentFocus) {
    // Drawn last, as two nested one-pixel frames, so the focus colour replaces the normal edge;
    // frame itself copes with boxes too small for the inner one.
    frame(context, rect->origin.x, rect->origin.y, rect->size.width, rect->size.height,
          kFocusColour);
    frame(context, rect->origin.x + 1, rect->origin.y + 1, rect->size.width - 2,
          rect->size.height - 2, kFocusColour);
  }
  CGContextRestoreGState(context);
  return noErr;
}

namespace {
// A shape: the stand-in's are rectangles.
struct QxmHIShape : qxmcf::Object {
  explicit QxmHIShape(const HIRect& r) : Object(qxmcf::kHIShape), rect(r) {}
  HIRect rect;
};

// Reads the type tag before casting down, so null or another kind of object gives null. The
// reference must still point to a qxmcf::Object, because the tag is read from it.
const QxmHIShape* shapeOf(HIShapeRef shape) {
  auto* o = reinterpret_cast<const qxmcf::Object*>(shape);
  return o && o->type == qxmcf::kHIShape ? static_cast<const QxmHIShape*>(o) : nullptr;
}
} // namespace

OSStatus HIThemeGetButtonShape(const HIRect* bounds, const HIThemeButtonDrawInfo* info,
                               HIShapeRef* outShape) {
  // The info must be given but does not affect the shape, which is the bounds themselves. Each
  // success allocates a new object that is handed to the caller and not remembered here.
  if (!bounds || !info || !outShape) return paramErr;
  *outShape = reinterpret_cast<HIShapeRef>(new QxmHIShape(*bounds));
  return noErr;
}

OSStatus HIShapeReplacePathInCGContext(HIShapeRef shape, CGContextRef context) {
  const QxmHIShape* s = shapeOf(shape);
  if (!s || !context) return paramErr;
  // Discards the path the context held, then leaves the new one current for the caller to paint. A
  // shape 10 wide at x 0 has its corners at 0.5 and 9.5.
  CGContextBeginPath(context);
  const CGFloat x = s->rect.origin.x, y = s->rect.origin.y;
  const CGFloat w = s->rect.size.width, h = s->rect.size.height;
  // On the pixel edges of a one-pixel outline inside the rectangle.
  CGContextMoveToPoint(context, x + 0.5, y + 0.5);
  CGContextAddLineToPoint(context, x + w - 0.5, y + 0.5);
  CGContextAddLineToPoint(context, x + w - 0.5, y + h - 0.5);
  CGContextAddLineToPoint(context, x + 0.5, y + h - 0.5);
  return noErr;
}

// With a null out this only tests whether the reference is one of these shapes.
bool QxmShapeBounds(HIShapeRef shape, HIRect* out) {
  const QxmHIShape* s = shapeOf(shape);
  if (!s) return false;
  if (out) *out = s->rect;
  return true;
}

OSStatus QxmDrawThemeDisclosure(const HIRect* rect, const HIThemeButtonDrawInfo* info,
                                CGContextRef context) {
  if (!begin(rect, info, context)) return paramErr;
  record(kCallDisclosure, *rect, info->kind, info->state, info->value, info->adornment);
  const CGFloat x = rect->origin.x + 2, y = rect->origin.y + 2;
  const CGFloat w = rect->size.width - 4, h = rect->size.height - 4;
  if (w > 0 && h > 0) {
    setFill(context, info->state == kThemeStateInactive ? 0xA0A0A0 : 0x404040);
    CGContextBeginPath(context);
    // In a 12 by 12 rectangle at 0, 0 the down triangle has corners 2,2, 10,2 and 6,10. Any other
    // value gives 2,2, 10,6 and 2,10, pointing right.
    if (info->value == kThemeDisclosureDown) {
      CGContextMoveToPoint(context, x, y);
      CGContextAddLineToPoint(context, x + w, y);
      CGContextAddLineToPoint(context, x + w / 2, y + h);
    } else {
      CGContextMoveToPoint(context, x, y);
      CGContextAddLineToPoint(context, x + w, y + h / 2);
      CGContextAddLineToPoint(context, x, y + h);
    }
    CGContextClosePath(context);
    CGContextFillPath(context);
  }
  CGContextRestoreGState(context);
  return noErr;
}

bool QxmLastThemeElement(QxmThemeElement* out) {
  // Until something has been drawn the answer is false and out stays untouched. Reading does not
  // clear the record.
  if (!gHaveLast) return false;
  if (out) *out = gLast;
  return true;
}

OSStatus HIThemeSetFill(ThemeBrush brush, void*, CGContextRef context, HIThemeOrientation) {
  if (!context) return paramErr;
  RGBColor rgb{0, 0, 0};
  // When the brush has no colour to give, the context keeps its present fill. Components are
  // 16-bit, hence the division by 65535 below.
  if (GetThemeBrushAsColor(brush, 32, true, &rgb) != noErr) return paramErr;
  CGContextSetRGBFillColor(context, rgb.red / 65535.0, rgb.green / 65535.0, rgb.blue / 65535.0,
                           1.0);
  return noErr;
}
