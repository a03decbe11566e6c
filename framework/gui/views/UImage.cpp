/*
 * Draws a picture view in several ways: plain, stretched, repeated, with fixed margins, or as a
 * film strip. Each draw opens a UDrawPort on the stack and passes it to the static drawing
 * helpers, which work on any draw device. The bitmap list owns one reference per entry, while
 * current_ only points at one of these entries, so changes to the list must keep the two in step.
 * Mouse events run through the base class first and are then reported to the target. The animated
 * kind ties its animation to being shown and attached.
 */
#include "UImage.h"
#include "UBitmapResource.h"
#include "UCustomImage.h"
#include "FClass.h"
#include "FMessage.h"
#include "UAnimation.h"
#include "UDrawPort.h"
#include "UFilmStrip.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newImage() { return new (std::nothrow) UImage; }
CmObject* newScaledImage() { return new (std::nothrow) UScaledImage; }
CmObject* newRepeatedImage() { return new (std::nothrow) URepeatedImage; }
CmObject* newTiledMarginImage() { return new (std::nothrow) UTiledMarginImage; }
CmObject* newAnimatedImage() { return new (std::nothrow) UAnimatedImage; }

// Ranges that merely touch count as meeting, so a tile 16..32 is drawn for an update ending at 16.
bool meets(int32 lo, int32 hi, int32 ulo, int32 uhi) { return uhi >= lo && hi >= ulo; }

// Pieces of width step from x = left while their left lies before end, each cut at end.
template <typename Draw>
void across(int32 left, int32 end, int32 step, Draw draw) {
  // A step of zero would never advance x. Otherwise left 4, end 50 and step 20 give pieces at 4
  // and 24 of width 20, and one at 44 of width 6.
  if (step <= 0) return;
  for (int32 x = left; x < end; x += step) draw(x, std::min(step, end - x));
}
} // namespace

CM_DEFINE_CLASS(UImage, UView, newImage, 0)
CM_DEFINE_CLASS(UScaledImage, UImage, newScaledImage, 0)
CM_DEFINE_CLASS(URepeatedImage, UImage, newRepeatedImage, 0)
CM_DEFINE_CLASS(UTiledMarginImage, UImage, newTiledMarginImage, 0)
CM_DEFINE_CLASS(UAnimatedImage, UImage, newAnimatedImage, 0)

UImage::UImage() : bitmaps_(0, 5) {}

UImage::UImage(const URect& frame, UBitmap* bitmap) : UView(frame, nullptr), bitmaps_(0, 5) {
  if (!bitmap) return;
  URect f = getFrame();
  if (f.getWidth() == 0 || f.getHeight() == 0) {
    // Each side is filled in on its own: a frame 0 wide and 40 high with a 32 x 16 bitmap becomes
    // 32 x 40.
    if (f.getWidth() == 0) f.right = f.left + bitmap->getWidth();
    if (f.getHeight() == 0) f.bottom = f.top + bitmap->getHeight();
    setFrame(f, false);
    fitBoundsToFrame();
  }
  bitmap->addReference();
  bitmaps_.add(bitmap);
  // Not counted separately; the list's reference keeps the current bitmap alive.
  current_ = bitmap;
}

UImage::UImage(const URect& frame, int32 firstId, int32 count, void* module)
    : UView(frame, nullptr), bitmaps_(0, 5) {
  for (int32 i = 0; i < count; ++i) addResourceBitmap(firstId + i, module);
}

// Bitmaps are shared, not duplicated. The copied current_ stays valid because the new list
// references the same objects; target_ is copied as a bare pointer.
UImage::UImage(const UImage& other)
    : UView(other),
      current_(other.current_),
      bitmaps_(0, 5),
      target_(other.target_),
      mode_(other.mode_) {
  for (int32 i = 0; i < other.bitmaps_.count(); ++i) {
    CmObject* b = other.bitmaps_.at(i);
    b->addReference();
    bitmaps_.add(b);
  }
}

UImage::~UImage() {
  for (int32 i = 0; i < bitmaps_.count(); ++i) bitmaps_.at(i)->dropReference();
}

void UImage::addBitmap(UBitmap* bitmap) {
  if (!bitmap) return;
  bitmap->addReference();
  bitmaps_.add(bitmap);
  if (!current_) {
    // With nothing current the first entry is chosen, not the one just added: after
    // selectBitmap(-1) on a filled list, adding a bitmap brings back entry 0.
    current_ = static_cast<UBitmap*>(bitmaps_.at(0));
    invalidate();
  }
}

// When the allocation fails nothing is added, so in a run of ids the later bitmaps move down one
// index.
void UImage::addResourceBitmap(int32 id, void* module) {
  UBitmap* bitmap = new (std::nothrow) UBitmapResource(id, module);
  if (!bitmap) return;
  addBitmap(bitmap);
  bitmap->dropReference();
}

// An index out of range selects no bitmap, and draw then returns false.
void UImage::selectBitmap(int32 index) {
  UBitmap* next =
      index >= 0 && index < bitmaps_.count() ? static_cast<UBitmap*>(bitmaps_.at(index)) : nullptr;
  if (next == current_) return;
  current_ = next;
  invalidate();
}

// Replaces the current bitmap in the list rather than adding to it. The new one goes to the end,
// so indices shift: A, B, C with B current becomes A, C, D after setBitmap(D). Null just removes
// the current one.
void UImage::setBitmap(UBitmap* bitmap) {
  UBitmap* old = current_;
  if (old && old != bitmap) {
    for (int32 i = 0; i < bitmaps_.count(); ++i)
      if (bitmaps_.at(i) == old) {
        bitmaps_.removeAt(i);
        old->dropReference();
        break;
      }
  }
  if (bitmap && bitmap != old) {
    // A bitmap already elsewhere in the list gets a second entry with its own reference, which
    // matches the one release per entry in the destructor.
    bitmap->addReference();
    bitmaps_.add(bitmap);
  }
  current_ = bitmap;
  if (current_ != old) invalidate();
}

bool UImage::draw(const URect& update) {
  if (!current_) return false;
  UDrawPort port(this);
  URect r(current_->getWidth(), current_->getHeight());
  // Source and destination are the same rectangle, which gives an unscaled picture at the origin,
  // cut to the update area.
  if (r.intersect(update)) port.drawImage(current_, r, r, mode_);
  return true;
}

void UImage::sendMouse(const char* name, const UPoint& p) {
  if (!target_) return;
  // A mouse message whose point cannot be made is not sent.
  auto* where = new (std::nothrow) UPoint(p);
  if (!where) return;
  FMessage message(name);
  message.setObject("Where", where, true);
  message.setObject("View", this, false);
  target_->handleMessage(message);
}

bool UImage::onMouseDown(const UPoint& p) {
  const bool result = UView::onMouseDown(p);
  sendMouse("MouseDown", p);
  return result;
}

bool UImage::onMouseUp(const UPoint& p) {
  const bool result = UView::onMouseUp(p);
  sendMouse("MouseUp", p);
  return result;
}

// The base class's answer is dropped; a move is reported to the target but never claimed.
bool UImage::onMouseMove(const UPoint& p) {
  UView::onMouseMove(p);
  sendMouse("MouseMove", p);
  return false;
}

UImage* UImage::createForType(const URect& frame, UBitmap* bitmap, int32 type) {
  // The low byte picks the class and the higher bits carry options: 0x101 gives a scaled image
  // with flags 0x100, which is kKeepProportions.
  switch (type & 0xFF) {
    case 1: return new (std::nothrow) UScaledImage(frame, bitmap, type & ~0xFF);
    case 2:
    case 4:
    // The whole code serves as flags, where 2 is kAcross and 4 is kDown, so 6 repeats both ways.
    case 6: return new (std::nothrow) URepeatedImage(frame, bitmap, type);
    case 8: return new (std::nothrow) UAnimatedImage(frame, bitmap, true);
    case 16:
    case 17:
      return bitmap ? new (std::nothrow) UCustomImage(frame, bitmap, type, nullptr) : nullptr;
    case 32: return new (std::nothrow) UTiledMarginImage(frame, bitmap, type, 16);
    default: return new (std::nothrow) UImage(frame, bitmap);
  }
}

void UImage::drawRepeatedAcross(UDrawDevice& port, UBitmap& bitmap, const URect& a,
                                const URect& u) {
  const int32 w = bitmap.getWidth();
  if (w <= 0) return;
  int32 x = a.left;
  // Only whole tiles here: an area 0..100 with a bitmap 32 wide gets tiles at 0, 32 and 64. x ends
  // at 96, and the remaining 4 pixels are drawn below from the bitmap's left part.
  for (; x <= a.right - w; x += w)
    if (meets(x, x + w, u.left, u.right)) port.drawBitmapAt(&bitmap, UPoint(x, a.top), 4);
  if (x < a.right && u.right >= x) {
    const URect d(x, a.top, a.right, a.bottom);
    port.drawImage(&bitmap, URect(d.getWidth(), d.getHeight()), d, 4);
  }
}

void UImage::drawRepeatedDown(UDrawDevice& port, UBitmap& bitmap, const URect& a, const URect& u) {
  const int32 h = bitmap.getHeight();
  if (h <= 0) return;
  int32 y = a.top;
  for (; y <= a.bottom - h; y += h)
    if (meets(y, y + h, u.top, u.bottom)) port.drawBitmapAt(&bitmap, UPoint(a.left, y), 4);
  if (y < a.bottom && u.bottom >= y) {
    const URect d(a.left, y, a.right, a.bottom);
    port.drawImage(&bitmap, URect(d.getWidth(), d.getHeight()), d, 4);
  }
}

void UImage::drawRepeatedBoth(UDrawDevice& port, UBitmap& bitmap, const URect& a, const URect& u) {
  const int32 h = bitmap.getHeight();
  if (h <= 0 || bitmap.getWidth() <= 0) return;
  int32 y = a.top;
  // Rows are tested against the update vertically here; drawRepeatedAcross does the horizontal
  // test for each tile.
  for (; y <= a.bottom - h; y += h)
    if (meets(y, y + h, u.top, u.bottom))
      drawRepeatedAcross(port, bitmap, URect(a.left, y, a.right, y + h), u);
  if (y < a.bottom && u.bottom >= y)
    drawRepeatedAcross(port, bitmap, URect(a.left, y, a.right, a.bottom), u);
}

void UImage::drawScaledToFit(UDrawDevice& port, UBitmap& bitmap, const URect& a, bool force) {
  const int32 bw = bitmap.getWidth(), bh = bitmap.getHeight();
  if (bw <= 0 || bh <= 0) return;
  // A bitmap that fits is centred at its own size; force scales it up as well.
  if (!force && bw <= a.getWidth() && bh <= a.getHeight()) {
    port.drawBitmapAt(
        &bitmap, UPoint(a.left + (a.getWidth() - bw) / 2, a.top + (a.getHeight() - bh) / 2), 3);
    return;
  }
  URect target;
  // Full width is tried first, multiplying before dividing to keep precision. A 200 x 100 bitmap
  // in a 100 x 100 area gets h = 50 and is moved down 25. A 100 x 200 one would need h = 200, so
  // it takes the full height with w = 50, moved right 25.
  const int32 h = a.getWidth() * bh / bw;
  if (h <= a.getHeight()) {
    target = URect(a.left, a.top, a.right, a.top + h);
    target.offset(0, (a.getHeight() - h) / 2);
  } else {
    const int32 w = a.getHeight() * bw / bh;
    target = URect(a.left, a.top, a.left + w, a.bottom);
    target.offset((a.getWidth() - w) / 2, 0);
  }
  port.drawImage(&bitmap, URect(bw, bh), target, 4);
}

// Only the area's width and height are used; all pieces are placed from (0, 0).
void UImage::drawTiledMargins(UDrawDevice& port, const URect& area, UBitmap& bitmap,
                              const URect& m) {
  const int32 W = bitmap.getWidth(), H = bitmap.getHeight();
  const int32 ml = m.left, mt = m.top, mr = m.right, mb = m.bottom;
  // Size of the middle part that repeats. If the margins use up the width, across draws nothing;
  // if they use up the height, the row loop is skipped, as it could not advance.
  const int32 iw = W - ml - mr, ih = H - mt - mb;
  const int32 right = area.getWidth(), bottom = area.getHeight();
  const int32 X = right - mr;
  auto piece = [&](const URect& source, const URect& destination) {
    if (!source.isEmpty() && !destination.isEmpty())
      port.drawImage(&bitmap, source, destination, 3);
  };
  // A band at height y of rows sy..sy + height: left edge, repeated middle, right edge.
  auto band = [&](int32 y, int32 sy, int32 height) {
    piece(URect(0, sy, ml, sy + height), URect(0, y, ml, y + height));
    across(ml, X, iw, [&](int32 x, int32 width) {
      piece(URect(ml, sy, ml + width, sy + height), URect(x, y, x + width, y + height));
    });
    piece(URect(W - mr, sy, W, sy + height), URect(X, y, X + mr, y + height));
  };
  band(0, 0, mt);
  if (ih > 0)
    for (int32 yoff = 0;; yoff += ih) {
      const int32 top = mt + yoff;
      // The last row is cut where the bottom margin begins. For a 48 x 48 bitmap with margins of
      // 16 in a height of 60, the rows are 16..32 and 32..44, and the bottom band starts at 44.
      const int32 rowBottom = std::min(top + ih, bottom - mb);
      // Ends the loop at once when the view is too low for both margins. A row of height 0 passes,
      // but piece skips its empty rectangles.
      if (rowBottom < top) break;
      band(top, mt, rowBottom - top);
      if (rowBottom < top + ih) break;
    }
  band(bottom - mb, H - mb, mb);
}

// The update area is ignored: the whole picture is drawn and the port's clip limits it.
bool UScaledImage::draw(const URect&) {
  if (!current_) return false;
  UDrawPort port(this);
  if (flags_ & kKeepProportions)
    drawScaledToFit(port, *current_, getSizeRect(), false);
  else
    port.drawImage(current_, URect(current_->getWidth(), current_->getHeight()), getSizeRect(),
                   mode_);
  return true;
}

void UScaledImage::onResized(const URect& oldBounds) {
  // The picture depends on the view's size, so all of it must be redrawn, not just a newly exposed
  // strip.
  invalidate();
  UImage::onResized(oldBounds);
}

bool URepeatedImage::draw(const URect& update) {
  if (!current_) return false;
  UDrawPort port(this);
  const URect area = getSizeRect();
  if ((flags_ & kAcross) && (flags_ & kDown))
    drawRepeatedBoth(port, *current_, area, update);
  else if (flags_ & kAcross)
    drawRepeatedAcross(port, *current_, area, update);
  else
    drawRepeatedDown(port, *current_, area, update);
  return true;
}

bool UTiledMarginImage::draw(const URect&) {
  if (!current_) return false;
  UDrawPort port(this);
  drawTiledMargins(port, getSizeRect(), *current_, margins_);
  return true;
}

UAnimatedImage::UAnimatedImage(const URect& frame, UBitmap* bitmap, bool autoStart)
    : UImage(frame, bitmap), autoStart_(autoStart ? 1 : 0) {
  // For any other bitmap animation_ stays null and draw falls back to the plain image.
  if (bitmap && bitmap->isTypeOf("UFilmStrip")) {
    // Without memory for the animation the image stands still.
    animation_ = new (std::nothrow) UFilmStripAnimation(this, static_cast<UFilmStrip*>(bitmap));
    // Replaces the low four flag bits with 1 and keeps the higher ones.
    if (animation_) animation_->setFlags(static_cast<uint16>((animation_->getFlags() & ~0x0F) | 1));
  }
}

UAnimatedImage::UAnimatedImage(const UAnimatedImage& other)
    : UImage(other), animation_(other.animation_), autoStart_(other.autoStart_) {
  if (animation_) animation_->addReference();
}

UAnimatedImage::~UAnimatedImage() {
  if (animation_) {
    // Stopped before the release, because the animation was made with a pointer to this view and
    // may outlive it through another reference.
    animation_->stop();
    animation_->dropReference();
  }
}

void UAnimatedImage::setAnimation(UFilmStripAnimation* animation) {
  // Referenced before the old one is released, so setting the same animation again cannot destroy
  // it.
  if (animation) animation->addReference();
  if (animation_) animation_->dropReference();
  animation_ = animation;
}

void UAnimatedImage::startAnimation() {
  if (animation_) animation_->start();
}
void UAnimatedImage::stopAnimation() {
  if (animation_) animation_->stop();
}

bool UAnimatedImage::draw(const URect& update) {
  if (!animation_) return UImage::draw(update);
  UDrawPort port(this);
  if (UPhysicalDrawDevice* device = port.getDevice()) {
    URect bounds = getSizeRect();
    // drawFrame gets the physical device, not the port, so the bounds must be mapped to device
    // coordinates first. The port has to stay alive meanwhile, since its destructor restores the
    // device's clip.
    port.getTransform().transformRect(bounds);
    animation_->drawFrame(*device, update, bounds);
  }
  return true;
}

bool UAnimatedImage::show() {
  const bool result = UImage::show();
  if (autoStart_) startAnimation();
  return result;
}

bool UAnimatedImage::hide() {
  // Stops a manually started animation too; show restarts it only with auto-start on.
  stopAnimation();
  return UImage::hide();
}

bool UAnimatedImage::onAttached(UView* parent) {
  const bool result = UImage::onAttached(parent);
  // A view attached while hidden waits for show to start it.
  if (autoStart_ && isVisible()) startAnimation();
  return result;
}

bool UAnimatedImage::onDetached(UView* parent) {
  stopAnimation();
  return UImage::onDetached(parent);
}

// The end of the animation is passed on to the target and answered with 1 even when there is none.
int32 UAnimatedImage::handleMessage(FMessage& message) {
  if (!message.isMessage("AnimationDone")) return 0;
  if (target_) target_->handleMessage(message);
  return 1;
}
