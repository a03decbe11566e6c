/*
 * Wraps a platform image in a reference-counted object and paints it through a drawing context,
 * either whole or as nine tiled parts. The nine-part drawing cuts the image and the target into
 * matching grids, then repeats a source part across its target part. Both paths skip rectangles
 * that lie outside the context's clip. A bitmap may hold no platform image, in which case its
 * width and height read 0.
 */
#include "CBitmap.h"

#include "CDrawContext.h"
#include "platform/IPlatformBitmap.h"

#include <algorithm>

namespace qxmgui {

CBitmap::CBitmap() = default;

// A failed load drops the platform bitmap again, so a missing resource leaves the same state as an
// empty bitmap and callers can test getPlatformBitmap() for null.
CBitmap::CBitmap(const CResourceDescription& desc) : resourceDesc(desc) {
  platformBitmap = IPlatformBitmap::create();
  if (platformBitmap && !platformBitmap->load(desc)) {
    platformBitmap->forget();
    platformBitmap = nullptr;
  }
}

CBitmap::CBitmap(CCoord width, CCoord height) {
  const CPoint size(width, height);
  platformBitmap = IPlatformBitmap::create(&size);
}

// Adds a reference of its own, so the caller keeps the one it had. The other constructors keep the
// reference that create() hands them, which is why they don't call remember().
CBitmap::CBitmap(IPlatformBitmap* bitmap) : platformBitmap(bitmap) {
  if (platformBitmap) {
    platformBitmap->remember();
  }
}

CBitmap::~CBitmap() {
  if (platformBitmap) {
    platformBitmap->forget();
  }
}

bool CBitmap::isTypeOf(const char* className) const {
  return isName(className, "CBitmap") || CBaseObject::isTypeOf(className);
}

CCoord CBitmap::getWidth() const { return platformBitmap ? platformBitmap->getSize().x : 0; }

CCoord CBitmap::getHeight() const { return platformBitmap ? platformBitmap->getSize().y : 0; }

void CBitmap::setPlatformBitmap(IPlatformBitmap* bitmap) {
  exchangeReference(platformBitmap, bitmap);
}

namespace {

// True when the rectangle meets the context's clip with positive width and height.
bool meetsClip(CDrawContext* context, const CRect& rect) {
  // The comparison is strict: a rectangle from 0 to 10 and a clip from 10 to 20 give l = r = 10,
  // which counts as no overlap.
  CRect clip;
  context->getClipRect(clip);
  const CCoord l = std::max(rect.left, clip.left);
  const CCoord r = std::min(rect.right, clip.right);
  const CCoord t = std::max(rect.top, clip.top);
  const CCoord b = std::min(rect.bottom, clip.bottom);
  return r > l && b > t;
}

} // namespace

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset, float alpha) {
  if (context && meetsClip(context, rect)) {
    context->drawBitmap(this, rect, offset, alpha);
  }
}

CNinePartTiledBitmap::CNinePartTiledBitmap(const CResourceDescription& desc,
                                           const PartOffsets& offsets)
    : CBitmap(desc), partOffsets_(offsets) {}

CNinePartTiledBitmap::CNinePartTiledBitmap(IPlatformBitmap* bitmap, const PartOffsets& offsets)
    : CBitmap(bitmap), partOffsets_(offsets) {}

bool CNinePartTiledBitmap::isTypeOf(const char* className) const {
  return isName(className, "CNinePartTiledBitmap") || CBitmap::isTypeOf(className);
}

void CNinePartTiledBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint&,
                                float alpha) {
  drawParts(context, rect, alpha);
}

// The same offsets cut image and target, so the corners keep their size while the edges and the
// centre absorb the difference.
void CNinePartTiledBitmap::drawParts(CDrawContext* context, const CRect& rect, float alpha) {
  CRect source;
  if (platformBitmap) {
    source.setSize(platformBitmap->getSize());
  }
  CRect sourceParts[kPartCount];
  CRect destParts[kPartCount];
  calcPartRects(source, partOffsets_, sourceParts);
  calcPartRects(rect, partOffsets_, destParts);
  for (int i = 0; i < kPartCount; i++) {
    drawPart(context, sourceParts[i], destParts[i], alpha);
  }
}

void CNinePartTiledBitmap::calcPartRects(const CRect& r, const PartOffsets& o, CRect* parts) {
  // With offsets of 10 on both sides, a width of 30 is cut at 0, 10, 20, 30. At a width of 15 the
  // two cuts cross, and min and max put them back in order: 0, 5, 10, 15.
  const CCoord xs[4] = {r.left, std::min(r.left + o.left, r.right - o.right),
                        std::max(r.left + o.left, r.right - o.right), r.right};
  const CCoord ys[4] = {r.top, std::min(r.top + o.top, r.bottom - o.bottom),
                        std::max(r.top + o.top, r.bottom - o.bottom), r.bottom};
  for (int row = 0; row < 3; row++) {
    for (int col = 0; col < 3; col++) {
      CRect part(xs[col], ys[row], xs[col + 1], ys[row + 1]);
      parts[row * 3 + col] = part.normalize();
    }
  }
}

void CNinePartTiledBitmap::drawPart(CDrawContext* context, const CRect& source, const CRect& dest,
                                    float alpha) {
  // An empty source part must stop here, since a step of 0 would keep the loops below from ending.
  if (!context || source.getWidth() <= 0 || source.getHeight() <= 0 || dest.getWidth() <= 0 ||
      dest.getHeight() <= 0) {
    return;
  }
  const CCoord w = source.getWidth();
  const CCoord h = source.getHeight();
  const CPoint bitmapOffset(source.left, source.top);
  for (CCoord y = dest.top; y < dest.bottom; y += h) {
    const CCoord rowBottom = std::min(dest.bottom, y + h);
    for (CCoord x = dest.left; x < dest.right; x += w) {
      // The last tile is cut, not scaled: a part 10 wide over a target 25 wide gives tiles 0-10,
      // 10-20 and 20-25.
      const CRect tile(x, y, std::min(dest.right, x + w), rowBottom);
      if (meetsClip(context, tile)) {
        context->drawBitmap(this, tile, bitmapOffset, alpha);
      }
    }
  }
}

} // namespace qxmgui
