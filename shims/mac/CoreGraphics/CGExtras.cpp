/*
 * Carries out Quartz drawing calls on cairo: transforms, line style, clipping, paths, gradients
 * and text state. Context calls act directly on the cairo context inside CGContext, while alpha
 * and the text matrix go into its top GState. A CGPath instead collects its points in a scratch
 * cairo context of its own, and CGContextAddPath later replays them under the target's matrix.
 * Code that adds to or uses up a context's path must also keep pathEmpty in step, since
 * CGContextClearRect relies on it.
 */
#include "CGInternal.h"
#include <cmath>

using qxmcg::gStateCalls;

// Owns a cairo context used purely as a path recorder. The 1 x 1 surface is there because cairo
// needs a target to create a context; nothing is painted on it.
struct CGPath {
  cairo_surface_t* scratchSurface = nullptr;
  cairo_t* scratch = nullptr; // records the path in untransformed coordinates
  bool empty = true;
  CGPath() {
    scratchSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    scratch = cairo_create(scratchSurface);
  }
  ~CGPath() {
    cairo_destroy(scratch);
    cairo_surface_destroy(scratchSurface);
  }
};

// Colour stops, with four rgba values for each location: stop i starts at rgba[4 * i].
struct CGGradient {
  std::vector<double> rgba;
  std::vector<double> locations;
};

const CGAffineTransform CGAffineTransformIdentity = {1, 0, 0, 1, 0, 0};
const CGColorSpaceName kCGColorSpaceGenericRGB = "kCGColorSpaceGenericRGB";

namespace {
cairo_matrix_t toCairo(const CGAffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  return m;
}

// Runs a path operation on the scratch context under the transform.
template <class F>
void onPath(CGMutablePathRef path, const CGAffineTransform* t, F operation) {
  if (!path) return;
  cairo_matrix_t m;
  if (t)
    m = toCairo(*t);
  else
    cairo_matrix_init_identity(&m);
  // Cairo applies the matrix to points as they are added, so the transform has to be set before
  // the operation runs.
  cairo_set_matrix(path->scratch, &m);
  operation(path->scratch);
  // Back to identity, so that later reads of the path give the points as already transformed and
  // do not undo the transform.
  cairo_identity_matrix(path->scratch);
  path->empty = false;
}
} // namespace

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) {
  return CGAffineTransform{1, 0, 0, 1, tx, ty};
}
// The scale acts before t, so the translation part stays as it was.
CGAffineTransform CGAffineTransformScale(CGAffineTransform t, CGFloat sx, CGFloat sy) {
  return CGAffineTransform{t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}
// The offset is in t's own units: under a scale of 2, moving by (3, 4) adds 6 to tx and 8 to ty.
CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, CGFloat tx, CGFloat ty) {
  return CGAffineTransform{
      t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}
CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t) {
  return CGPoint{t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

CGColorSpaceRef CGColorSpaceCreateWithName(CGColorSpaceName name) {
  return name ? CGColorSpaceCreateDeviceRGB() : nullptr;
}
void CGContextSetFillColorSpace(CGContextRef, CGColorSpaceRef) {}
void CGContextSetStrokeColorSpace(CGContextRef, CGColorSpaceRef) {}
// Writes four values, so rgba must have room for them; a null colour gives all zeros.
void CGColorGetComponents(CGColorRef color, CGFloat* rgba) {
  for (int i = 0; i < 4; ++i) rgba[i] = color ? color->rgba[i] : 0;
}

void CGContextSetAlpha(CGContextRef c, CGFloat alpha) {
  // Counted even when the context is null.
  ++gStateCalls;
  if (c) c->g().alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
}

void CGContextSetLineCap(CGContextRef c, CGLineCap cap) {
  if (!c) return;
  cairo_set_line_cap(c->cr, cap == kCGLineCapRound    ? CAIRO_LINE_CAP_ROUND
                            : cap == kCGLineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_BUTT);
}

void CGContextSetLineJoin(CGContextRef c, CGLineJoin join) {
  if (!c) return;
  cairo_set_line_join(c->cr, join == kCGLineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                             : join == kCGLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
}

// Points go through t first and then through the matrix already in place.
void CGContextConcatCTM(CGContextRef c, CGAffineTransform t) {
  if (!c) return;
  const cairo_matrix_t m = toCairo(t);
  cairo_transform(c->cr, &m);
}

void CGContextRotateCTM(CGContextRef c, CGFloat angle) {
  if (c) cairo_rotate(c->cr, angle);
}

void CGContextClip(CGContextRef c) {
  if (!c) return;
  cairo_set_fill_rule(c->cr, CAIRO_FILL_RULE_WINDING);
  cairo_clip(c->cr);
  // cairo_clip uses up the path, so the flag has to follow.
  c->pathEmpty = true;
}

void CGContextEOClip(CGContextRef c) {
  if (!c) return;
  cairo_set_fill_rule(c->cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(c->cr);
  // The fill rule stays set in the cairo context, so winding is put back after the even-odd clip.
  cairo_set_fill_rule(c->cr, CAIRO_FILL_RULE_WINDING);
  c->pathEmpty = true;
}

void CGContextClearRect(CGContextRef c, CGRect r) {
  if (!c) return;
  cairo_t* cr = c->cr;
  // The current path is not part of what cairo_save keeps, so a pending path is copied here and
  // put back at the end.
  cairo_path_t* saved = c->pathEmpty ? nullptr : cairo_copy_path(cr);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  if (saved) {
    // Appended after the restore, under the same matrix it was copied with, so the points land
    // where they were.
    cairo_append_path(cr, saved);
    cairo_path_destroy(saved);
  }
}

void CGContextAddEllipseInRect(CGContextRef c, CGRect r) {
  if (!c || r.size.width <= 0 || r.size.height <= 0) return;
  cairo_t* cr = c->cr;
  // Draws a unit circle under a moved and scaled matrix. A rectangle at (10, 20) sized 40 x 20
  // gives centre (30, 30) and radii 20 and 10. The restore undoes the matrix but leaves the added
  // points alone.
  cairo_save(cr);
  cairo_translate(cr, r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
  cairo_scale(cr, r.size.width / 2, r.size.height / 2);
  // Without a new subpath, cairo_arc would draw a line from the current point to the start of the
  // ellipse.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
  c->pathEmpty = false;
}

void CGContextSetShouldSmoothFonts(CGContextRef, bool) {}

void CGContextSetTextMatrix(CGContextRef c, CGAffineTransform t) {
  // The matrix lives in the top GState, whereas the text position belongs to the context itself,
  // outside that stack.
  if (c) c->g().textMatrix = t;
}
CGAffineTransform CGContextGetTextMatrix(CGContextRef c) {
  return c ? c->g().textMatrix : CGAffineTransformIdentity;
}
void CGContextSetTextPosition(CGContextRef c, CGFloat x, CGFloat y) {
  if (c) c->textPosition = CGPoint{x, y};
}
CGPoint CGContextGetTextPosition(CGContextRef c) { return c ? c->textPosition : CGPoint{0, 0}; }

CGMutablePathRef CGPathCreateMutable() { return new CGPath; }
void CGPathRelease(CGPathRef path) { delete path; }

void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
  onPath(path, m, [&](cairo_t* cr) { cairo_move_to(cr, x, y); });
}
void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
  onPath(path, m, [&](cairo_t* cr) { cairo_line_to(cr, x, y); });
}
void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cp1x,
                           CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y) {
  onPath(path, m, [&](cairo_t* cr) { cairo_curve_to(cr, cp1x, cp1y, cp2x, cp2y, x, y); });
}
void CGPathAddArc(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y,
                  CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise) {
  // Quartz's clockwise flag names the direction in a y-up space; cairo's arcs run the
  // other way round in the same numbers.
  onPath(path, m, [&](cairo_t* cr) {
    if (clockwise)
      cairo_arc_negative(cr, x, y, radius, startAngle, endAngle);
    else
      cairo_arc(cr, x, y, radius, startAngle, endAngle);
  });
}
void CGPathAddRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect r) {
  onPath(path, m, [&](cairo_t* cr) {
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
  });
}
void CGPathAddEllipseInRect(CGMutablePathRef path, const CGAffineTransform* m, CGRect r) {
  if (r.size.width <= 0 || r.size.height <= 0) return;
  onPath(path, m, [&](cairo_t* cr) {
    // These changes come on top of the caller's transform, and onPath's reset to identity clears
    // both.
    cairo_translate(cr, r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    cairo_scale(cr, r.size.width / 2, r.size.height / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
  });
}
void CGPathCloseSubpath(CGMutablePathRef path) {
  // Closing takes no coordinates, so it needs no transform and bypasses onPath, which would mark
  // the path as non-empty.
  if (path && !path->empty) cairo_close_path(path->scratch);
}
bool CGPathIsEmpty(CGPathRef path) { return !path || path->empty; }
CGPoint CGPathGetCurrentPoint(CGPathRef path) {
  CGPoint p{0, 0};
  if (path && !path->empty && cairo_has_current_point(path->scratch))
    cairo_get_current_point(path->scratch, &p.x, &p.y);
  return p;
}
CGRect CGPathGetBoundingBox(CGPathRef path) {
  // A null or empty path gives a zero-sized rectangle at infinity, distinct from a real one at the
  // origin.
  if (!path || path->empty) return CGRectMake(INFINITY, INFINITY, 0, 0);
  double x1, y1, x2, y2;
  cairo_path_extents(path->scratch, &x1, &y1, &x2, &y2);
  return CGRectMake(x1, y1, x2 - x1, y2 - y1);
}
void CGContextAddPath(CGContextRef c, CGPathRef path) {
  if (!c || !path || path->empty) return;
  cairo_path_t* p = cairo_copy_path(path->scratch);
  // The target's matrix at this moment is applied to the points; later changes to it do not move
  // them. The source path is left intact for reuse.
  cairo_append_path(c->cr, p);
  cairo_path_destroy(p);
  c->pathEmpty = false;
}

// components must hold 4 * count values. Without locations the stops are spread evenly: three
// colours sit at 0, 0.5 and 1. A single colour sits at 0, which avoids dividing by zero.
CGGradientRef CGGradientCreateWithColorComponents(CGColorSpaceRef, const CGFloat* components,
                                                  const CGFloat* locations, size_t count) {
  if (!components || count == 0) return nullptr;
  CGGradient* g = new CGGradient;
  g->rgba.assign(components, components + 4 * count);
  for (size_t i = 0; i < count; ++i)
    g->locations.push_back(locations ? locations[i]
                                     : (count > 1 ? static_cast<double>(i) / (count - 1) : 0));
  return g;
}
void CGGradientRelease(CGGradientRef gradient) { delete gradient; }

void CGContextDrawLinearGradient(CGContextRef c, CGGradientRef g, CGPoint start, CGPoint end,
                                 uint32_t) {
  if (!c || !g) return;
  cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
  for (size_t i = 0; i < g->locations.size(); ++i) {
    const double* k = &g->rgba[4 * i];
    cairo_pattern_add_color_stop_rgba(pattern, g->locations[i], k[0], k[1], k[2], k[3]);
  }
  cairo_t* cr = c->cr;
  cairo_save(cr);
  cairo_set_source(cr, pattern);
  // Paints the whole clip area, not just the span between start and end: cairo's default extend
  // carries the end colours outward. The options argument is ignored.
  cairo_paint_with_alpha(cr, c->g().alpha);
  cairo_restore(cr);
  // Drops the creating reference; the context held its own while the pattern was its source.
  cairo_pattern_destroy(pattern);
}

CGContextRef CGShimContextCreateForSurface(_cairo_surface* surface, size_t width, size_t height) {
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  CGContext* c = new CGContext;
  // Takes its own reference, so the caller still has to release the one it holds.
  c->surface = cairo_surface_reference(surface);
  c->width = width;
  c->height = height;
  c->cr = cairo_create(c->surface);
  // Turns cairo's y-down space into y-up with the origin at the bottom left: at height 100, y = 10
  // lands at 90 from the top.
  cairo_translate(c->cr, 0, static_cast<double>(height));
  cairo_scale(c->cr, 1, -1);
  // Cairo's own default width is 2.
  cairo_set_line_width(c->cr, 1.0);
  return c;
}
