/*
 * Keeps a picture movable over a port by saving and restoring the pixels beneath it. show() copies
 * those pixels into background_ and only then lets the callback draw, hide() copies them back, and
 * moveTo() either runs both around setPosition() or hands over to moveSmoothly(). Both ways rely
 * on rect_ being the place background_ was taken from, so a move restores the old pixels before it
 * changes rect_. Buffer coordinates count from the sprite's top-left corner; device coordinates
 * come from the port's transform.
 */
#include "USprite.h"
#include "FClass.h"
#include "UDrawPort.h"
#include "UPhysicalDrawDevice.h"
#include <algorithm>
#include <utility>
#include <new>

namespace {
CmObject* newSprite() { return new (std::nothrow) USprite; }

// The physical device behind a port, and the mapping of port coordinates onto it.
UPhysicalDrawDevice* physicalOf(UDrawDevice& port, UTransform2D& transform) {
  if (port.isTypeOf("UDrawPort")) {
    transform = static_cast<UDrawPort&>(port).getTransform();
    return static_cast<UDrawPort&>(port).getDevice();
  }
  transform = UTransform2D();
  // Any other kind of port gives null; callers then save no pixels but still draw the sprite.
  return port.isTypeOf("UPhysicalDrawDevice") ? static_cast<UPhysicalDrawDevice*>(&port) : nullptr;
}

// Rectangles that do not meet give an inverted result, which empty() recognises: columns 0 to 10
// and 20 to 30 give left 20 and right 10.
URect cut(const URect& a, const URect& b) {
  return URect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom));
}
bool empty(const URect& r) { return r.right <= r.left || r.bottom <= r.top; }
URect movedBy(const URect& r, int32 dh, int32 dv) {
  URect out(r);
  out.offset(dh, dv);
  return out;
}
} // namespace

CM_DEFINE_CLASS(USprite, CmObject, newSprite, 0)

USprite::USprite(const URect& rect, int32 flags, USpriteDrawFunction draw, const UPoint& anchor,
                 CmObject* clientData)
    : draw_(draw),
      rect_(rect),
      offset_(anchor.h - rect.left, anchor.v - rect.top),
      clientData_(clientData),
      flags_(flags) {
  makeBuffers();
}

// The copy makes buffers of its own, so each destructor drops only what its sprite holds; the
// client data pointer is shared, with no reference taken.
USprite::USprite(const USprite& other)
    : CmObject(other),
      draw_(other.draw_),
      rect_(other.rect_),
      offset_(other.offset_),
      last_(other.last_),
      shown_(other.shown_),
      clientData_(other.clientData_),
      flags_(other.flags_) {
  makeBuffers();
}

USprite::~USprite() {
  if (background_) background_->dropReference();
  if (spare_) spare_->dropReference();
}

void USprite::makeBuffers() {
  if (background_) background_->dropReference();
  if (spare_) spare_->dropReference();
  // Without the smooth-move flag nothing below assigns spare_, so it must be cleared here or it
  // would still point at the dropped bitmap.
  spare_ = nullptr;
  // Without memory for them the sprite draws nothing (both are checked where used).
  background_ = new (std::nothrow) UBitmap(rect_.getWidth(), rect_.getHeight(), 32);
  if (flags_ & kSmoothMoves)
    spare_ = new (std::nothrow) UBitmap(rect_.getWidth(), rect_.getHeight(), 32);
}

// The position is that of the anchor, not of the corner: with rect_ at (10, 10) and anchor (15,
// 12), offset_ is (5, 2), and position (40, 30) puts the corner at (35, 28).
void USprite::setPosition(const UPoint& position) {
  if (position.h == last_.h && position.v == last_.v) return;
  last_ = position;
  rect_.moveTo(UPoint(position.h - offset_.h, position.v - offset_.v));
}

void USprite::setSize(const UPoint& size) {
  if (size.h == rect_.getWidth() && size.v == rect_.getHeight()) return;
  rect_.right = rect_.left + size.h;
  rect_.bottom = rect_.top + size.v;
  makeBuffers();
}

void USprite::drawClipped(UDrawDevice& port, const URect& clip) {
  if (!draw_) return;
  URect saved;
  port.getClipRect(saved);
  port.setClipRect(clip);
  draw_(port, *this);
  port.setClipRect(saved);
}

void USprite::show(UDrawDevice& port, const URect& update) {
  shown_ = true;
  if (!background_) return;
  URect clip;
  port.getClipRect(clip);
  const URect visible = cut(cut(rect_, update), clip);
  if (empty(visible)) return;
  UTransform2D transform;
  if (UPhysicalDrawDevice* device = physicalOf(port, transform)) {
    URect onDevice(visible);
    transform.transformRect(onDevice);
    // Saving has to precede drawing, or the buffer would hold the sprite's own picture. Only the
    // source rectangle is transformed; the target stays relative to the sprite's corner.
    background_->copyFromDevice(*device, onDevice, movedBy(visible, -rect_.left, -rect_.top));
  }
  drawClipped(port, visible);
}

void USprite::hide(UDrawDevice& port) {
  if (!shown_) return;
  shown_ = false;
  if (background_)
    port.drawImage(background_, URect(rect_.getWidth(), rect_.getHeight()), rect_,
                   UBitmap::kModeNormal);
}

void USprite::moveTo(UDrawDevice& port, const UPoint& position) {
  if (position.h == last_.h && position.v == last_.v) return;
  if ((flags_ & kSmoothMoves) && shown_ && moveSmoothly(port, position)) return;
  // hide() clears shown_, so the state is kept here. It also draws to rect_, which must still be
  // the old place when it runs.
  const bool wasShown = shown_;
  if (wasShown) hide(port);
  setPosition(position);
  if (wasShown) show(port, rect_);
}

bool USprite::moveSmoothly(UDrawDevice& port, const UPoint& position) {
  const URect o = rect_;
  const URect n = movedBy(o, position.h - offset_.h - o.left, position.v - offset_.v - o.top);
  if (empty(cut(o, n)) || !background_ || !spare_) return false;
  URect oldBand, oldBeside, overlap, newBand, newBeside, unused;
  splitRect(o, n, oldBand, oldBeside, overlap);
  splitRect(n, o, newBand, newBeside, unused);
  for (const URect& piece : {oldBand, oldBeside})
    if (!empty(piece))
      port.drawImage(background_, movedBy(piece, -o.left, -o.top), piece, UBitmap::kModeNormal);
  // Pixels under the overlap are hidden by the sprite on screen, so they come from the old buffer,
  // shifted to their place relative to the new corner.
  spare_->copyFrom(*background_, movedBy(overlap, -o.left, -o.top),
                   movedBy(overlap, -n.left, -n.top));
  UTransform2D transform;
  // The new strips lie outside the old rectangle, so the screen there shows no sprite yet and can
  // be read directly.
  if (UPhysicalDrawDevice* device = physicalOf(port, transform))
    for (const URect& piece : {newBand, newBeside})
      if (!empty(piece)) {
        URect onDevice(piece);
        transform.transformRect(onDevice);
        spare_->copyFromDevice(*device, onDevice, movedBy(piece, -n.left, -n.top));
      }
  // The spare now holds all that was saved for the new place and becomes the background; the old
  // buffer is reused by the next move.
  std::swap(background_, spare_);
  last_ = position;
  rect_ = n;
  drawClipped(port, n);
  return true;
}

void USprite::splitRect(const URect& a, const URect& b, URect& out1, URect& out2, URect& overlap) {
  out1 = out2 = URect();
  const URect both = cut(a, b);
  if (empty(both) || (a.left == b.left && a.top == b.top)) {
    overlap = a;
    return;
  }
  // For a = (0, 0, 20, 20) and b = (5, 2, 25, 22), the band is (0, 0, 20, 2), the side piece (0,
  // 2, 5, 20) and the overlap (5, 2, 20, 20). A zero dx or dy leaves its piece empty.
  const int32 dx = b.left - a.left, dy = b.top - a.top;
  // The band of a outside b's rows, across a's width.
  if (dy < 0)
    out1 = URect(a.left, b.bottom, a.right, a.bottom);
  else
    out1 = URect(a.left, a.top, a.right, b.top);
  // The part of a beside b, within b's rows (inside a).
  const int32 top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
  if (dx < 0)
    out2 = URect(b.right, top, a.right, bottom);
  else
    out2 = URect(a.left, top, b.left, bottom);
  overlap = both;
}
