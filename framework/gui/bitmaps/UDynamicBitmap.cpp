/*
 * Draws a bitmap at another size by cutting it into nine pieces around the centre rectangle. The
 * draw method first works out where the inner area falls in the destination, then paints the top,
 * middle and bottom bands in that order. Corners go through drawPart at their own size; edges and
 * centre are either stretched or handed to the tiling functions, as the repeat flags say. All
 * tiling comes down to walk, which does the arithmetic for one axis and calls back for each tile.
 * Margins are measured against the size stored at construction.
 */
#include "UDynamicBitmap.h"
#include "FClass.h"
#include "UPhysicalDrawDevice.h"
#include <algorithm>

namespace {
// Rectangles that do not overlap give an inverted result: cutting 0..10 with 20..30 yields left 20
// and right 10. Callers therefore test hasWidth and hasHeight before using it.
URect cut(const URect& a, const URect& b) {
  return URect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom));
}
bool hasWidth(const URect& r) { return r.right > r.left; }
bool hasHeight(const URect& r) { return r.bottom > r.top; }

// A stretched piece; an empty or inverted destination (a destination smaller than the
// margins) draws nothing rather than a mirrored picture.
void stretch(UPhysicalDrawDevice& device, UBitmap* b, const URect& part, const URect& into,
             int16 mode) {
  if (hasWidth(into) && hasHeight(into) && hasWidth(part) && hasHeight(part))
    device.drawImage(b, part, into, mode);
}

// Walks tiles of length step along one axis from lo to hi, starting at a phase: step(src
// start, src end, tile start, tile end) for each tile, the last one cut at hi.
template <typename Draw>
void walk(int32 partLo, int32 partHi, int32 lo, int32 hi, int32 phase, Draw draw) {
  // Example: part 10..20, destination 0..25, phase 13. The length is 10 and p is 3, so the first
  // tile takes source 13..20 to 0..7, the next takes 10..20 to 7..17, and the last takes 10..18 to
  // 17..25. Source and tile lengths match at each call, so nothing is scaled along this axis.
  const int32 length = partHi - partLo;
  // An empty part would divide by zero in the modulo below and never advance the loop.
  if (length <= 0) return;
  int32 srcLo = partLo, srcHi = partHi;
  int32 tileLo = lo, tileHi = lo + length;
  // The phase must not be negative: the remainder keeps its sign, and the source would then start
  // before the part.
  const int32 p = phase % length;
  if (p != 0) {
    srcLo += p;
    tileHi -= p;
    // The destination may end inside this first, shortened tile. With hi at 5 in the example
    // above, the tile shrinks from 0..7 to 0..5 and the source from 13..20 to 13..18.
    if (tileHi > hi) {
      srcHi -= tileHi - hi;
      tileHi = hi;
    }
    if (tileHi > tileLo) draw(srcLo, srcHi, tileLo, tileHi);
    srcLo = partLo;
    srcHi = partHi;
    tileLo = tileHi;
    tileHi = tileLo + length;
  }
  while (tileHi <= hi) {
    draw(srcLo, srcHi, tileLo, tileHi);
    tileLo += length;
    tileHi += length;
  }
  // What remains is shorter than a whole tile, so the source loses the same amount at its end as
  // the tile does.
  if (hi > tileLo) draw(srcLo, srcHi - (tileHi - hi), tileLo, hi);
}
} // namespace

// The draw method takes the right and bottom margins from the stored width0_ and height0_. A
// delegate that changes size later is still divided by the old numbers.
UDynamicBitmap::UDynamicBitmap(UBitmap* delegate, int32 flags, const URect& centre)
    : UDelegatedBitmap(delegate),
      centre_(centre),
      flags_(flags),
      repeatH_((flags & kRepeatHorizontally) != 0),
      repeatV_((flags & kRepeatVertically) != 0),
      width0_(delegate ? delegate->getWidth() : 0),
      height0_(delegate ? delegate->getHeight() : 0) {}

FClass* UDynamicBitmap::getClass() const { return &UDelegatedBitmap::classRecord; }
bool UDynamicBitmap::isA(const char* className) const {
  return CmSameClassName(className, "UDynamicBitmap");
}
bool UDynamicBitmap::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UDynamicBitmap") || UDelegatedBitmap::isTypeOf(className);
}
// The clone is built on the same delegate, so no pixels are copied here, but it takes the
// delegate's size afresh instead of copying width0_ and height0_.
CmObject* UDynamicBitmap::clone() const {
  return new (std::nothrow) UDynamicBitmap(getDelegate(), flags_, centre_);
}

// What is left after the cut starts at (x, y) itself and is not shifted by the amount cut off. A
// part 0..8 with a clip from 3 puts source 3..8 at x with width 5. False means that nothing was
// left to draw.
bool UDynamicBitmap::drawPart(UPhysicalDrawDevice& device, UBitmap& bitmap, const URect& part,
                              const URect& clip, int32 x, int32 y, int16 mode) {
  const URect r = cut(part, clip);
  if (!hasWidth(r) || !hasHeight(r)) return false;
  return bitmap.draw(device, r, URect(UPoint(x, y), r.getWidth(), r.getHeight()), mode);
}

void UDynamicBitmap::tileHorizontally(UPhysicalDrawDevice& device, UBitmap& bitmap,
                                      const URect& part, const URect& d, int32 phase, int16 mode,
                                      bool fullHeight) {
  // Without fullHeight the tiles keep the part's height and d.bottom is ignored; with it they are
  // stretched over the height of d while still repeating unscaled across.
  const int32 bottom = fullHeight ? d.bottom : d.top + part.getHeight();
  walk(part.left, part.right, d.left, d.right, phase, [&](int32 sl, int32 sr, int32 tl, int32 tr) {
    bitmap.draw(device, URect(sl, part.top, sr, part.bottom), URect(tl, d.top, tr, bottom), mode);
  });
}

void UDynamicBitmap::tileVertically(UPhysicalDrawDevice& device, UBitmap& bitmap, const URect& part,
                                    const URect& d, int32 phase, int16 mode, bool fullWidth) {
  const int32 right = fullWidth ? d.right : d.left + part.getWidth();
  walk(part.top, part.bottom, d.top, d.bottom, phase, [&](int32 st, int32 sb, int32 tt, int32 tb) {
    bitmap.draw(device, URect(part.left, st, part.right, sb), URect(d.left, tt, right, tb), mode);
  });
}

// The outer walk cuts the destination into columns and passes each one on as a narrower part for
// tileVertically to repeat downwards. Column and part have equal width, so fullWidth stays false
// and the pattern is not scaled either way.
void UDynamicBitmap::tileBoth(UPhysicalDrawDevice& device, UBitmap& bitmap, const URect& part,
                              const URect& d, int32 phaseH, int32 phaseV, int16 mode) {
  walk(part.left, part.right, d.left, d.right, phaseH, [&](int32 sl, int32 sr, int32 tl, int32 tr) {
    tileVertically(device, bitmap, URect(sl, part.top, sr, part.bottom),
                   URect(tl, d.top, tr, d.bottom), phaseV, mode, false);
  });
}

bool UDynamicBitmap::draw(UPhysicalDrawDevice& device, const URect& s, const URect& d, int16 mode) {
  UBitmap* b = getDelegate();
  // Having no delegate counts as success with nothing drawn.
  if (!b) return true;
  const int32 W = width0_, H = height0_;
  const int32 cl = centre_.left, ct = centre_.top, cr = centre_.right, cb = centre_.bottom;
  // The source's share of the centre fixes the inner area. With W 30, centre 10..20, the whole
  // bitmap as source and a destination of 100..200, ax is 10 and bx is 20, so x1 is 110 and x2 is
  // 200 - (30 - 20) = 190. The vertical values follow the same way.
  const int32 ax = std::max(s.left, cl), bx = std::min(s.right, cr);
  const int32 ay = std::max(s.top, ct), by = std::min(s.bottom, cb);
  const int32 x1 = d.left + ax, x2 = d.right - (W - bx);
  const int32 y1 = d.top + ay, y2 = d.bottom - (H - by);
  // Height left for the middle band, negative when the destination is shorter than the top and
  // bottom margins together. With H 30, centre 10..20 and a destination of 0..15, y2 is 5 and
  // inner is -5.
  const int32 inner = y2 - (d.top + ct);

  if (ct >= s.top) {
    // In a destination that is too short, the top corners give up the missing rows at their lower
    // side, so that they end where the bottom band begins. In the example above bottom becomes 5.
    const int32 bottom = inner < 0 ? ct + inner : ct;
    drawPart(device, *b, URect(0, 0, cl, bottom), s, d.left, d.top, mode);
    const URect edge(cl, 0, cr, bottom);
    const URect inS = cut(edge, s);
    // The phase is the distance the source starts inside the edge, so the pattern continues from
    // that point: a source from 13 with cl 10 gives phase 3.
    if (hasWidth(inS) && repeatH_)
      tileHorizontally(device, *b, edge, URect(x1, d.top, x2, d.top + inS.getHeight()),
                       inS.left - cl, mode, false);
    else
      stretch(device, b, edge, URect(x1, d.top, x2, y1), mode);
    drawPart(device, *b, URect(cr, 0, W, bottom), s, x2, d.top, mode);
  }
  // The middle band needs both a source that reaches it and some height between the margins.
  if (cb >= s.top && s.bottom >= ct && inner > 0) {
    const URect left(0, ct, cl, cb);
    const URect leftS = cut(left, s);
    if (hasHeight(leftS) && repeatV_)
      tileVertically(device, *b, left, URect(d.left, y1, d.left + leftS.getWidth(), y2),
                     leftS.top - ct, mode, false);
    else
      stretch(device, b, left, URect(d.left, y1, x1, y2), mode);
    const URect centre(cl, ct, cr, cb);
    const URect centreS = cut(centre, s);
    if (hasWidth(centreS) && hasHeight(centreS)) {
      const URect into(x1, y1, x2, y2);
      // When just one direction repeats, the last argument true stretches the tiles across the
      // other one, so the centre is filled completely in each of the four cases.
      if (repeatH_ && repeatV_)
        tileBoth(device, *b, centre, into, centreS.left - cl, centreS.top - ct, mode);
      else if (repeatV_)
        tileVertically(device, *b, centre, into, centreS.top - ct, mode, true);
      else if (repeatH_)
        tileHorizontally(device, *b, centre, into, centreS.left - cl, mode, true);
      else
        stretch(device, b, centre, into, mode);
    }
    const URect right(cr, ct, W, cb);
    const URect rightS = cut(right, s);
    if (hasHeight(rightS) && repeatV_)
      tileVertically(device, *b, right, URect(x2, y1, x2 + rightS.getWidth(), y2), rightS.top - ct,
                     mode, false);
    else
      stretch(device, b, right, URect(x2, y1, d.right, y2), mode);
  }
  // For a source that covers the whole bitmap, y2 lies the bottom margin's height above d.bottom,
  // so corners drawn unscaled from there end exactly at the destination's edge.
  if (s.bottom >= cb) {
    drawPart(device, *b, URect(0, cb, cl, H), s, d.left, y2, mode);
    const URect edge(cl, cb, cr, H);
    const URect inS = cut(edge, s);
    if (hasWidth(inS) && repeatH_)
      tileHorizontally(device, *b, edge, URect(x1, y2, x2, y2 + inS.getHeight()), inS.left - cl,
                       mode, false);
    else
      stretch(device, b, edge, URect(x1, y2, x2, d.bottom), mode);
    drawPart(device, *b, URect(cr, cb, W, H), s, x2, y2, mode);
  }
  return true;
}
