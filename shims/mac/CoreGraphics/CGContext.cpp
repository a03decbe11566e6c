/*
 * Draws Quartz-style calls into a bitmap with cairo. A context either draws straight into the
 * caller's pixels or, when their byte order isn't cairo's, into a private surface that is loaded
 * from them at creation and copied back on synchronising and on the last release. Matrix, clip,
 * line settings and the current path live in the cairo context, while colours and shadow live in a
 * parallel stack of states and reach cairo only when something is drawn. Saving and restoring must
 * therefore move both together, and pathEmpty must follow the cairo path.
 */
#include "CGInternal.h"
#include "CoreGraphics.h"
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <vector>

namespace qxmcg {
// One count for all contexts, raised by the clip, colour, line width, antialias and shadow calls
// even when the context is null. Matrix, dash and save or restore calls don't raise it.
uint64_t gStateCalls = 0;
} // namespace qxmcg
using qxmcg::gStateCalls;

namespace {
// Copies between the caller's pixels and the private surface, in either direction.
void convertPixels(CGContext* c, bool toCaller) {
  // In the native layout both sides are the same memory, so there is nothing to copy.
  if (c->layout == qxmcg::Layout::Native) return;
  // cairo must finish pending drawing before its pixels are touched directly, and must be told
  // afterwards when they were changed.
  cairo_surface_flush(c->surface);
  uint8_t* surfacePixels = cairo_image_surface_get_data(c->surface);
  const int stride = cairo_image_surface_get_stride(c->surface);
  for (size_t y = 0; y < c->height; ++y) {
    uint8_t* mine = c->callerPixels + y * c->rowBytes;
    uint32_t* theirs = reinterpret_cast<uint32_t*>(surfacePixels + y * stride);
    for (size_t x = 0; x < c->width; ++x, mine += 4) {
      if (toCaller) {
        // cairo's pixel is one 32-bit word with alpha at the top. The word 0x80402010 becomes the
        // bytes 80 40 20 10 in ArgbBytes and 40 20 10 80 in the other layout; an opaque context
        // writes FF for the alpha.
        const uint32_t w = theirs[x];
        const uint8_t a = c->opaque ? 0xFF : static_cast<uint8_t>(w >> 24);
        const uint8_t r = static_cast<uint8_t>(w >> 16), gg = static_cast<uint8_t>(w >> 8),
                      b = static_cast<uint8_t>(w);
        if (c->layout == qxmcg::Layout::ArgbBytes) {
          mine[0] = a, mine[1] = r, mine[2] = gg, mine[3] = b;
        } else {
          mine[0] = r, mine[1] = gg, mine[2] = b, mine[3] = a;
        }
      } else {
        uint32_t a, r, gg, b;
        if (c->layout == qxmcg::Layout::ArgbBytes) {
          a = mine[0], r = mine[1], gg = mine[2], b = mine[3];
        } else {
          r = mine[0], gg = mine[1], b = mine[2], a = mine[3];
        }
        if (c->opaque) a = 0xFF;
        theirs[x] = a << 24 | r << 16 | gg << 8 | b;
      }
    }
  }
  if (!toCaller) cairo_surface_mark_dirty(c->surface);
}

// cairo has a single source for everything, so fill, stroke and shadow each set theirs just before
// drawing.
void setSource(CGContext* c, const double* rgba) {
  cairo_set_source_rgba(c->cr, rgba[0], rgba[1], rgba[2], rgba[3] * c->g().alpha);
}

// Draws the current path once more, offset by the shadow, in the shadow colour.
void drawShadow(CGContext* c, bool fill, bool evenOdd) {
  const qxmcg::GState& s = c->g();
  if (!s.shadow) return;
  cairo_t* cr = c->cr;
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_save(cr);
  cairo_matrix_t m;
  // Shifting only the matrix's origin moves the shadow by whole device pixels, whatever scale is
  // in force. The path must be copied before the shift and appended after it, because cairo keeps
  // its current path in device space and would not move it.
  cairo_get_matrix(cr, &m);
  m.x0 += s.shadowDx;
  m.y0 += s.shadowDy;
  cairo_new_path(cr);
  cairo_set_matrix(cr, &m);
  cairo_append_path(cr, path);
  setSource(c, s.shadowColor);
  if (fill) {
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  } else {
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  // cairo's save and restore don't cover the path, and drawing the shadow used it up. It is put
  // back here, under the restored matrix, for the drawing that follows.
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

// The shadow goes first so that it lies beneath the shape. With preserve the path outlives the
// fill, ready for a stroke.
void fillCurrent(CGContext* c, bool evenOdd, bool preserve) {
  drawShadow(c, true, evenOdd);
  cairo_set_fill_rule(c->cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  setSource(c, c->g().fill);
  if (preserve)
    cairo_fill_preserve(c->cr);
  else
    cairo_fill(c->cr);
}

void strokeCurrent(CGContext* c) {
  drawShadow(c, false, false);
  setSource(c, c->g().stroke);
  cairo_stroke(c->cr);
}

// Runs an operation that uses a path of its own, keeping the caller's current path.
template <class F>
void withOwnPath(CGContext* c, F operation) {
  // The copy is in user coordinates, so the operation must leave the matrix as it found it, or the
  // caller's path would come back in another place. pathEmpty isn't touched, since the caller's
  // path is the same afterwards.
  cairo_path_t* saved = c->pathEmpty ? nullptr : cairo_copy_path(c->cr);
  cairo_new_path(c->cr);
  operation();
  cairo_new_path(c->cr);
  if (saved) {
    cairo_append_path(c->cr, saved);
    cairo_path_destroy(saved);
  }
}
} // namespace

// Both sides move, so the size shrinks by twice the inset: a width of 10 with dx 1 becomes 8.
// Negative values enlarge the rectangle.
CGRect CGRectInset(CGRect r, CGFloat dx, CGFloat dy) {
  return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx,
                    r.size.height - 2 * dy);
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB() { return new CGColorSpace; }
void CGColorSpaceRelease(CGColorSpaceRef s) {
  if (s && --s->refs == 0) delete s;
}

// Reads exactly four components, so the array must hold red, green, blue and alpha.
CGColorRef CGColorCreate(CGColorSpaceRef, const CGFloat* components) {
  if (!components) return nullptr;
  CGColor* color = new CGColor;
  for (int i = 0; i < 4; ++i) color->rgba[i] = components[i];
  return color;
}
void CGColorRelease(CGColorRef color) { CFRelease(color); }

CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bpc,
                                   size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo info) {
  // Every accepted layout has four bytes to a pixel, so a width of 10 needs rows of at least 40
  // bytes. cairo's image surfaces go no further than 32767 a side, which also keeps the casts to
  // int below in range.
  if (!data || !space || bpc != 8 || width == 0 || height == 0 || width > 32767 || height > 32767 ||
      bytesPerRow < width * 4 || bytesPerRow % 4)
    return nullptr;
  const uint32_t alpha = info & kCGBitmapAlphaInfoMask;
  const uint32_t order = info & kCGBitmapByteOrderMask;
  const bool first =
      alpha == kCGImageAlphaPremultipliedFirst || alpha == kCGImageAlphaNoneSkipFirst;
  const bool last = alpha == kCGImageAlphaPremultipliedLast || alpha == kCGImageAlphaNoneSkipLast;
  if (!first && !last) return nullptr;
  CGContext* c = new CGContext;
  c->callerPixels = static_cast<uint8_t*>(data);
  c->width = width;
  c->height = height;
  c->rowBytes = bytesPerRow;
  c->opaque = alpha == kCGImageAlphaNoneSkipFirst || alpha == kCGImageAlphaNoneSkipLast;
  const cairo_format_t format = c->opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
  // Alpha first in a little-endian word is cairo's own pixel on a little-endian machine, so the
  // surface is laid over the caller's memory. That memory must then last as long as the surface.
  if (first && order == kCGBitmapByteOrder32Little) {
    c->layout = qxmcg::Layout::Native;
    c->surface = cairo_image_surface_create_for_data(
        c->callerPixels, format, static_cast<int>(width), static_cast<int>(height),
        static_cast<int>(bytesPerRow));
  } else if (last && order == kCGBitmapByteOrder32Little) {
    delete c;
    return nullptr;
  } else {
    c->layout = first ? qxmcg::Layout::ArgbBytes : qxmcg::Layout::RgbaBytes;
    c->surface =
        cairo_image_surface_create(format, static_cast<int>(width), static_cast<int>(height));
  }
  // cairo reports failure through an error surface, not a null pointer, so the status has to be
  // asked.
  if (cairo_surface_status(c->surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(c->surface);
    delete c;
    return nullptr;
  }
  // Loads what the caller's bitmap already holds, so that drawing goes on top of it and the later
  // copy back doesn't wipe it out.
  convertPixels(c, false);
  c->cr = cairo_create(c->surface);
  // Quartz's own space: origin at the bottom-left corner, y up.
  cairo_translate(c->cr, 0, static_cast<double>(height));
  // The order matters: after the move, the flip turns user y 10 in a bitmap 100 high into device
  // row 90.
  cairo_scale(c->cr, 1, -1);
  // cairo starts with a width of 2, Quartz with 1.
  cairo_set_line_width(c->cr, 1.0);
  return c;
}

CGContextRef CGContextRetain(CGContextRef c) {
  if (c) ++c->refs;
  return c;
}

// The last release writes to the caller's pixels, so they must still be there. The copy has to
// come before the surface is destroyed.
void CGContextRelease(CGContextRef c) {
  if (!c || --c->refs > 0) return;
  convertPixels(c, true);
  cairo_destroy(c->cr);
  cairo_surface_destroy(c->surface);
  delete c;
}

void CGContextSynchronize(CGContextRef c) {
  if (!c) return;
  // Needed for the native layout, where convertPixels returns before its own flush.
  cairo_surface_flush(c->surface);
  convertPixels(c, true);
}
void CGContextFlush(CGContextRef c) { CGContextSynchronize(c); }

void CGContextSaveGState(CGContextRef c) {
  if (!c) return;
  cairo_save(c->cr);
  // The new entry starts as a copy, so the saved colours and shadow stay below it, unaffected by
  // later changes.
  c->stack.push_back(c->g());
}

void CGContextRestoreGState(CGContextRef c) {
  // The bottom entry is never popped, so a restore without a save does nothing. Passed on to
  // cairo, it would put the context into a lasting error state.
  if (!c || c->stack.size() < 2) return;
  cairo_restore(c->cr);
  c->stack.pop_back();
}

void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty) {
  if (c) cairo_translate(c->cr, tx, ty);
}
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy) {
  // A zero factor would make the matrix impossible to invert, and cairo would then refuse all
  // further drawing.
  if (c && sx != 0 && sy != 0) cairo_scale(c->cr, sx, sy);
}

// The clip can only shrink; to widen it again, save the state before and restore it after.
// cairo_clip uses up the current path, hence the path of its own.
void CGContextClipToRect(CGContextRef c, CGRect r) {
  ++gStateCalls;
  if (!c) return;
  withOwnPath(c, [&] {
    cairo_rectangle(c->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(c->cr);
  });
}

void CGContextSetRGBFillColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  ++gStateCalls;
  if (!c) return;
  double* f = c->g().fill;
  f[0] = r, f[1] = g, f[2] = b, f[3] = a;
}

void CGContextSetRGBStrokeColor(CGContextRef c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) {
  ++gStateCalls;
  if (!c) return;
  double* s = c->g().stroke;
  s[0] = r, s[1] = g, s[2] = b, s[3] = a;
}

void CGContextSetLineWidth(CGContextRef c, CGFloat width) {
  ++gStateCalls;
  if (c) cairo_set_line_width(c->cr, width);
}

void CGContextSetShouldAntialias(CGContextRef c, bool antialias) {
  ++gStateCalls;
  if (c) cairo_set_antialias(c->cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CGContextSetLineDash(CGContextRef c, CGFloat phase, const CGFloat* lengths, size_t count) {
  if (!c) return;
  // Null lengths give cairo no dashes at all, which means a solid line.
  cairo_set_dash(c->cr, lengths, lengths ? static_cast<int>(count) : 0, phase);
}

void CGContextSetShadowWithColor(CGContextRef c, CGSize offset, CGFloat, CGColorRef color) {
  ++gStateCalls;
  if (!c) return;
  qxmcg::GState& s = c->g();
  // A null colour is how the shadow is switched off.
  s.shadow = color != nullptr;
  s.shadowDx = offset.width;
  // The offset is given with y up, but drawShadow applies it in device space, where y runs down: a
  // height of -3 puts the shadow 3 pixels lower.
  s.shadowDy = -offset.height;
  // The components are copied, so the colour may be released straight after this call.
  if (color) std::memcpy(s.shadowColor, color->rgba, sizeof s.shadowColor);
}

void CGContextBeginPath(CGContextRef c) {
  if (!c) return;
  cairo_new_path(c->cr);
  c->pathEmpty = true;
}

void CGContextMoveToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (!c) return;
  cairo_move_to(c->cr, x, y);
  c->pathEmpty = false;
}

void CGContextAddLineToPoint(CGContextRef c, CGFloat x, CGFloat y) {
  if (!c) return;
  cairo_line_to(c->cr, x, y);
  c->pathEmpty = false;
}

void CGContextAddArc(CGContextRef c, CGFloat x, CGFloat y, CGFloat radius, CGFloat start,
                     CGFloat end, int clockwise) {
  if (!c) return;
  // cairo_arc follows growing angles, which is counter-clockwise while y points up, so the
  // clockwise case takes the negative variant.
  if (clockwise)
    cairo_arc_negative(c->cr, x, y, radius, start, end);
  else
    cairo_arc(c->cr, x, y, radius, start, end);
  c->pathEmpty = false;
}

// The arc of the given radius tangent to the lines from the current point to (x1, y1)
// and from there to (x2, y2), joined to the current point by a straight line.
void CGContextAddArcToPoint(CGContextRef c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2,
                            CGFloat radius) {
  if (!c) return;
  double x0, y0;
  // Without a current point the path starts at the corner itself; la is then 0 and the branch
  // below ends the work.
  if (!cairo_has_current_point(c->cr)) cairo_move_to(c->cr, x1, y1);
  cairo_get_current_point(c->cr, &x0, &y0);
  c->pathEmpty = false;
  const double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  const double cross = ax * by - ay * bx;
  // With no corner to round, or with both lines in one direction, no such circle exists and the
  // tangent length would divide by zero. A plain line to the corner takes its place.
  if (la == 0 || lb == 0 || radius == 0 || std::fabs(cross) < 1e-12) {
    cairo_line_to(c->cr, x1, y1);
    return;
  }
  // Example: from (0, 0) round the corner (10, 0) towards (10, 10) with radius 2. The angle is 90
  // degrees and the tangent length 2, so the arc runs from (8, 0) to (10, 2) about the centre (8,
  // 2).
  const double cosTheta = (ax * bx + ay * by) / (la * lb);
  // Rounding can push the cosine just past 1 or -1, where acos gives no number.
  const double theta = std::acos(std::fmax(-1.0, std::fmin(1.0, cosTheta)));
  const double tangent = radius / std::tan(theta / 2);
  const double t0x = x1 + ax / la * tangent, t0y = y1 + ay / la * tangent;
  const double t1x = x1 + bx / lb * tangent, t1y = y1 + by / lb * tangent;
  // The centre lies along the bisector, at radius / sin(theta / 2) from the corner.
  const double ux = ax / la + bx / lb, uy = ay / la + by / lb;
  const double lu = std::hypot(ux, uy);
  const double d = radius / std::sin(theta / 2);
  const double cx = x1 + ux / lu * d, cy = y1 + uy / lu * d;
  // atan2 jumps at half a turn, so the plain difference may go the long way round: from 3 to -3 it
  // is -6, which the loops below turn into about 0.28. Its sign then picks the direction of the
  // arc.
  const double a0 = std::atan2(t0y - cy, t0x - cx), a1 = std::atan2(t1y - cy, t1x - cx);
  // The arc between the two tangent points is always the short one.
  double sweep = a1 - a0;
  while (sweep > M_PI) sweep -= 2 * M_PI;
  while (sweep <= -M_PI) sweep += 2 * M_PI;
  cairo_line_to(c->cr, t0x, t0y);
  if (sweep > 0)
    cairo_arc(c->cr, cx, cy, radius, a0, a0 + sweep);
  else
    cairo_arc_negative(c->cr, cx, cy, radius, a0, a0 + sweep);
}

void CGContextAddRect(CGContextRef c, CGRect r) {
  if (!c) return;
  cairo_rectangle(c->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
  c->pathEmpty = false;
}

void CGContextClosePath(CGContextRef c) {
  if (c && !c->pathEmpty) cairo_close_path(c->cr);
}

void CGContextDrawPath(CGContextRef c, CGPathDrawingMode mode) {
  if (!c) return;
  switch (mode) {
    case kCGPathFill: fillCurrent(c, false, false); break;
    case kCGPathEOFill: fillCurrent(c, true, false); break;
    case kCGPathStroke: strokeCurrent(c); break;
    case kCGPathFillStroke:
      // The fill keeps the path for the stroke, which comes second so that the line covers the
      // edge of the filled area.
      fillCurrent(c, false, true);
      strokeCurrent(c);
      break;
    case kCGPathEOFillStroke:
      fillCurrent(c, true, true);
      strokeCurrent(c);
      break;
  }
  // Drawing uses up the path in every mode, and pathEmpty has to say so as well.
  cairo_new_path(c->cr);
  c->pathEmpty = true;
}

void CGContextStrokePath(CGContextRef c) { CGContextDrawPath(c, kCGPathStroke); }
void CGContextFillPath(CGContextRef c) { CGContextDrawPath(c, kCGPathFill); }

void CGContextFillRect(CGContextRef c, CGRect r) {
  if (!c) return;
  withOwnPath(c, [&] {
    cairo_rectangle(c->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    fillCurrent(c, false, false);
  });
}

void CGContextStrokeRect(CGContextRef c, CGRect r) {
  if (!c) return;
  withOwnPath(c, [&] {
    cairo_rectangle(c->cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    strokeCurrent(c);
  });
}

void CGContextStrokeLineSegments(CGContextRef c, const CGPoint* points, size_t count) {
  if (!c || !points) return;
  withOwnPath(c, [&] {
    // Points are taken in pairs and an odd one at the end is ignored: five points give two lines.
    // All the lines are drawn in one stroke, so a translucent colour doesn't build up where they
    // cross.
    for (size_t i = 0; i + 1 < count; i += 2) {
      cairo_move_to(c->cr, points[i].x, points[i].y);
      cairo_line_to(c->cr, points[i + 1].x, points[i + 1].y);
    }
    strokeCurrent(c);
  });
}

CGImageRef CGBitmapContextCreateImage(CGContextRef c) {
  if (!c) return nullptr;
  cairo_surface_flush(c->surface);
  return new CGImage{cairo_surface_reference(c->surface)};
}

void CGImageRelease(CGImageRef image) {
  if (!image) return;
  cairo_surface_destroy(image->surface);
  delete image;
}

size_t CGImageGetWidth(CGImageRef image) {
  return image ? static_cast<size_t>(cairo_image_surface_get_width(image->surface)) : 0;
}

size_t CGImageGetHeight(CGImageRef image) {
  return image ? static_cast<size_t>(cairo_image_surface_get_height(image->surface)) : 0;
}

// Gives the rows top to bottom without padding, so count must be exactly width times height.
// Colours stay multiplied by alpha, as cairo stores them.
bool CGShimCopyImagePixels(CGImageRef image, uint32_t* pixels, size_t count) {
  if (!image || !pixels) return false;
  cairo_surface_t* surface = image->surface;
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (!data || width <= 0 || height <= 0 ||
      count != static_cast<size_t>(width) * static_cast<size_t>(height) ||
      (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24))
    return false;
  for (int y = 0; y < height; ++y) {
    // The stride may be wider than the pixels of a row, so each row is found from it and not from
    // the width.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * width + x] =
          format == CAIRO_FORMAT_RGB24 ? (row[x] | 0xFF000000u) : row[x];
  }
  return true;
}

void CGContextDrawImage(CGContextRef c, CGRect r, CGImageRef image) {
  if (!c || !image) return;
  const double w = static_cast<double>(CGImageGetWidth(image));
  const double h = static_cast<double>(CGImageGetHeight(image));
  // An empty image would divide by zero in the scale below, and an empty rectangle would give a
  // matrix that can't be inverted.
  if (w == 0 || h == 0 || r.size.width == 0 || r.size.height == 0) return;
  cairo_t* cr = c->cr;
  withOwnPath(c, [&] {
    cairo_save(cr);
    // Image rows run downwards while user space runs up, so drawing starts at the top edge with a
    // negative y scale. A 20 by 15 image in a 40 by 30 rectangle at (10, 20) has its first corner
    // at (10, 50) and its last at (50, 20).
    cairo_translate(cr, r.origin.x, r.origin.y + r.size.height);
    cairo_scale(cr, r.size.width / w, -r.size.height / h);
    cairo_set_source_surface(cr, image->surface, 0, 0);
    // Enlarged pixels keep hard edges instead of being blended.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, c->g().alpha);
    cairo_restore(cr);
  });
}

uint64_t CGShimStateCallCount() { return gStateCalls; }
void CGShimResetStateCallCount() { gStateCalls = 0; }
// To be called after the caller has changed the pixels directly. Outside the native layout this
// overwrites the private surface, so drawing not yet synchronised is lost.
void CGShimPixelsChanged(CGContextRef c) {
  if (!c) return;
  convertPixels(c, false);
  if (c->layout == qxmcg::Layout::Native) cairo_surface_mark_dirty(c->surface);
}

// The pointer is borrowed: no reference is added, so it must not outlive the context. A path built
// through it isn't seen by pathEmpty.
_cairo* CGShimCairo(CGContextRef c) { return c ? c->cr : nullptr; }
