/*
 * Hands out counted references that hold no more than an icon type, and draws a type as a shape
 * when asked to plot it. GetIconRef and GetIconRefFromFile create a reference with a count of 1,
 * which the caller gives back through ReleaseIconRef. Plotting splits on isAlertSign: alert signs
 * are drawn through cairo in device space by sign and mark, the other types as a bordered square
 * in the context's own space. The cairo entry point makes the same split and needs no reference.
 */
#include "Carbon/Icons.h"
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <new>
#include <sys/stat.h>

struct QxmIconRef {
  OSType type;
  int refs;
};

namespace {
// Packs the first character into the top byte, so "fldr" is 0x666C6472. The casts through uint8_t
// keep a character above 127 from spreading its sign into the other bytes.
constexpr OSType fourCC(const char (&c)[5]) {
  return static_cast<OSType>(static_cast<uint8_t>(c[0])) << 24 |
         static_cast<OSType>(static_cast<uint8_t>(c[1])) << 16 |
         static_cast<OSType>(static_cast<uint8_t>(c[2])) << 8 | static_cast<uint8_t>(c[3]);
}

// Null when memory runs out; both callers turn that into -108.
IconRef make(OSType type) { return new (std::nothrow) QxmIconRef{type, 1}; }
} // namespace

extern "C" {

uint32_t QxmShimIconColor(OSType type) {
  if (type == fourCC("fldr")) return 0x3C78D8;
  if (type == fourCC("ofld")) return 0x8CB4F0;
  if (type == fourCC("caut")) return 0xF0C000;
  if (type == fourCC("stop")) return 0xD01010;
  if (type == fourCC("note")) return 0x3C78D8;
  return 0xF0F0F0; // documents
}

OSErr GetIconRef(int16_t, OSType creator, OSType iconType, IconRef* theIconRef) {
  if (!theIconRef) return -50; // paramErr
  *theIconRef = nullptr;
  const bool known = iconType == fourCC("fldr") || iconType == fourCC("ofld") ||
                     iconType == fourCC("caut") || iconType == fourCC("stop") ||
                     iconType == fourCC("note") || iconType == fourCC("docu");
  // The result is already null at this point, so a refused request leaves no stale reference with
  // the caller.
  if (creator != fourCC("macs") || !known) return noSuchIconErr;
  *theIconRef = make(iconType);
  return *theIconRef ? 0 : -108;
}

OSErr GetIconRefFromFile(const FSRef* theFile, IconRef* theIconRef, int16_t* theLabel) {
  if (!theFile || !theIconRef) return -50;
  *theIconRef = nullptr;
  if (theLabel) *theLabel = 0;
  struct stat st;
  // stat follows symbolic links, so a link to a folder gets the folder icon and a dangling link
  // fails as not found.
  if (stat(theFile->path, &st) != 0) return -43; // fnfErr
  *theIconRef = make(S_ISDIR(st.st_mode) ? fourCC("fldr") : fourCC("docu"));
  return *theIconRef ? 0 : -108;
}

OSErr AcquireIconRef(IconRef theIconRef) {
  if (!theIconRef) return -50;
  ++theIconRef->refs;
  return 0;
}

OSErr ReleaseIconRef(IconRef theIconRef) {
  if (!theIconRef) return -50;
  // The release that brings the count to 0 frees the reference, so each AcquireIconRef needs one
  // release of its own beyond the one for the creation.
  if (--theIconRef->refs == 0) delete theIconRef;
  return 0;
}

OSType QxmShimIconType(IconRef icon) { return icon ? icon->type : 0; }

namespace {
void source(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, (rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0,
                       (rgb & 255) / 255.0);
}

// An exclamation mark or an "i" centred on x, from top to bottom (device space, y down).
void mark(cairo_t* cr, double x, double top, double bottom, double width, bool info) {
  const double dot = width * 0.65, length = bottom - top;
  if (info) {
    cairo_arc(cr, x, top + dot, dot, 0, 2 * M_PI);
    // Filling also clears the path; without that the next arc or rectangle would join the shape
    // already drawn.
    cairo_fill(cr);
    cairo_rectangle(cr, x - width / 2, top + length * 0.32, width, length * 0.68);
    cairo_fill(cr);
    return;
  }
  cairo_rectangle(cr, x - width / 2, top, width, length * 0.66);
  cairo_fill(cr);
  cairo_arc(cr, x, bottom - dot, dot, 0, 2 * M_PI);
  cairo_fill(cr);
}

// Callers test this before calling sign, whose last branch draws whatever is neither 'caut' nor
// 'stop' as the note disc.
bool isAlertSign(OSType t) {
  return t == fourCC("caut") || t == fourCC("stop") || t == fourCC("note");
}

// The alert signs in a square of device space.
void sign(cairo_t* cr, double x, double y, double s, OSType type) {
  // The outline grows with the sign, 2 for a side of 48, but never gets thinner than one pixel.
  const double line = std::max(1.0, s / 24);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (type == fourCC("caut")) {
    cairo_move_to(cr, x + s / 2, y + s * 0.06);
    cairo_line_to(cr, x + s * 0.96, y + s * 0.9);
    cairo_line_to(cr, x + s * 0.04, y + s * 0.9);
    cairo_close_path(cr);
    source(cr, 0xF4C20D);
    // Keeps the path, so that the stroke below outlines the same shape.
    cairo_fill_preserve(cr);
    source(cr, 0x604800);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    source(cr, 0x000000);
    mark(cr, x + s / 2, y + s * 0.32, y + s * 0.82, s * 0.09, false);
    return;
  }
  if (type == fourCC("stop")) {
    const double cx = x + s / 2, cy = y + s / 2, r = s * 0.47;
    for (int i = 0; i < 8; ++i) {
      // Starting an eighth of a half turn round (22.5 degrees) gives the octagon flat edges at the
      // top, bottom and sides.
      const double a = M_PI / 8 + i * M_PI / 4;
      const double px = cx + r * std::cos(a), py = cy + r * std::sin(a);
      if (i == 0)
        cairo_move_to(cr, px, py);
      else
        cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
    source(cr, QxmShimIconColor(type));
    cairo_fill_preserve(cr);
    source(cr, 0x700000);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    source(cr, 0xFFFFFF);
    mark(cr, cx, y + s * 0.2, y + s * 0.8, s * 0.11, false);
    return;
  }
  // 'note'
  cairo_arc(cr, x + s / 2, y + s / 2, s * 0.46, 0, 2 * M_PI);
  source(cr, QxmShimIconColor(type));
  cairo_fill_preserve(cr);
  source(cr, 0x1C3C80);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
  source(cr, 0xFFFFFF);
  mark(cr, x + s / 2, y + s * 0.2, y + s * 0.78, s * 0.11, true);
}
} // namespace

void QxmShimPlotIconInCairo(void* cairo, double x, double y, double side, OSType type) {
  auto* cr = static_cast<cairo_t*>(cairo);
  if (!cr || side <= 0) return;
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  if (isAlertSign(type)) {
    sign(cr, x, y, side, type);
  } else {
    source(cr, QxmShimIconColor(type));
    cairo_rectangle(cr, x, y, side, side);
    cairo_fill(cr);
    source(cr, 0x000000);
    cairo_set_line_width(cr, 1);
    // The half-pixel inset keeps the one-pixel border inside the square: with x 10 and side 32 the
    // lines cover 10 to 11 and 41 to 42.
    cairo_rectangle(cr, x + 0.5, y + 0.5, side - 1, side - 1);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

OSStatus PlotIconRefInContext(CGContextRef inContext, const CGRect* inRect, IconAlignmentType,
                              IconTransformType, const RGBColor*, PlotIconRefFlags,
                              IconRef inIconRef) {
  if (!inContext || !inRect || !inIconRef) return -50;
  const CGFloat side = std::min(inRect->size.width, inRect->size.height);
  // An empty rectangle counts as success with nothing drawn.
  if (side <= 0) return 0;
  // Centres the square along the longer side: a 40 by 20 rectangle at 0, 0 gives side 20 at x 10,
  // y 0.
  const CGRect square = CGRectMake(inRect->origin.x + (inRect->size.width - side) / 2,
                                   inRect->origin.y + (inRect->size.height - side) / 2, side, side);
  if (isAlertSign(inIconRef->type)) {
    // The sign is drawn in device space, so that it stands upright on the screen in a
    // flipped context as in an unflipped one.
    if (cairo_t* cr = reinterpret_cast<cairo_t*>(CGShimCairo(inContext))) {
      double x0 = square.origin.x, y0 = square.origin.y;
      double x1 = square.origin.x + side, y1 = square.origin.y + side;
      // Two opposite corners must be converted while the context's matrix is still in force,
      // before it is replaced by the identity.
      cairo_user_to_device(cr, &x0, &y0);
      cairo_user_to_device(cr, &x1, &y1);
      cairo_save(cr);
      cairo_identity_matrix(cr);
      // A flipped context swaps the corners' order, so the smaller value is the top: if device y
      // is 200 - y, user 100 to 132 becomes 100 and 68, and the sign starts at 68.
      QxmShimPlotIconInCairo(cr, std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0),
                             inIconRef->type);
      cairo_restore(cr);
    }
    return 0;
  }
  const uint32_t color = QxmShimIconColor(inIconRef->type);
  CGContextSaveGState(inContext);
  CGContextSetRGBFillColor(inContext, (color >> 16 & 255) / 255.0, (color >> 8 & 255) / 255.0,
                           (color & 255) / 255.0, 1);
  CGContextFillRect(inContext, square);
  CGContextSetRGBStrokeColor(inContext, 0, 0, 0, 1);
  CGContextSetLineWidth(inContext, 1);
  CGContextStrokeRect(inContext,
                      CGRectMake(square.origin.x + 0.5, square.origin.y + 0.5, side - 1, side - 1));
  CGContextRestoreGState(inContext);
  return 0;
}
}
