/*
 * Presents part of a larger bitmap as a bitmap of its own by moving rectangles, not by copying
 * pixels. A section adds its top-left corner and passes the call to its delegate. A film strip
 * does the same with offset_, which setFrame derives from the frame size and which toStrip applies
 * to drawing, copying and sub-bitmaps. The functions that take an index or a value work
 * differently: they compute a rectangle in the strip and draw it through the port, without reading
 * or changing the current frame.
 */
#include "UFilmStrip.h"
#include "FClass.h"
#include "UDrawDevice.h"
#include <algorithm>
#include <new>

namespace {
CmObject* newFilmStrip() { return new (std::nothrow) UFilmStrip; }
} // namespace

UBitmapSection::UBitmapSection(UBitmap* delegate, const URect& section)
    : UDelegatedBitmap(delegate), section_(section) {}

FClass* UBitmapSection::getClass() const { return &UDelegatedBitmap::classRecord; }
bool UBitmapSection::isA(const char* className) const {
  return CmSameClassName(className, "UBitmapSection");
}
bool UBitmapSection::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UBitmapSection") || UDelegatedBitmap::isTypeOf(className);
}

// For a section at (40, 10), source (0, 0, 16, 16) becomes (40, 10, 56, 26) in the delegate.
// Nothing is cut to the section here, so callers must keep the source within its width and height.
bool UBitmapSection::draw(UPhysicalDrawDevice& device, const URect& source,
                          const URect& destination, int16 mode) {
  URect moved(source);
  moved.offset(section_.left, section_.top);
  return UDelegatedBitmap::draw(device, moved, destination, mode);
}

bool UBitmapSection::copyFromDevice(UPhysicalDrawDevice& device, const URect& deviceRect,
                                    const URect& bitmapRect) {
  URect moved(bitmapRect);
  moved.offset(section_.left, section_.top);
  return UDelegatedBitmap::copyFromDevice(device, deviceRect, moved);
}

// Just the destination is moved, since it lies in this section; sourceRect belongs to the other
// bitmap and passes through unchanged.
bool UBitmapSection::copyFrom(const UBitmap& source, const URect& sourceRect,
                              const URect& destination) {
  URect moved(destination);
  moved.offset(section_.left, section_.top);
  return UDelegatedBitmap::copyFrom(source, sourceRect, moved);
}

CM_DEFINE_CLASS(UFilmStrip, UBitmap, newFilmStrip, 0)

UFilmStrip::UFilmStrip() = default;

UFilmStrip::UFilmStrip(UBitmap* strip, int32 frameCount, int32 orientation, int32 interval,
                       int32 firstFrame)
    : strip_(strip),
      frameCount_(frameCount == 0 ? 1 : frameCount),
      orientation_(orientation),
      interval_(interval) {
  if (strip_) strip_->addReference();
  // Has to follow the initialisers: setFrame measures a frame from the strip, the frame count and
  // the orientation.
  setFrame(firstFrame);
}

// Both film strips share one strip, each with its own reference, which its destructor drops. The
// offset is copied along with the current frame, so setFrame need not run again, and later frame
// changes in one do not affect the other.
UFilmStrip::UFilmStrip(const UFilmStrip& other)
    : UBitmap(),
      strip_(other.strip_),
      frameCount_(other.frameCount_),
      orientation_(other.orientation_),
      current_(other.current_),
      interval_(other.interval_),
      offset_(other.offset_) {
  if (strip_) strip_->addReference();
}

UFilmStrip::~UFilmStrip() {
  if (strip_) strip_->dropReference();
}

// Whole pixels only: a strip 100 wide with 3 frames gives 33, and the last column belongs to no
// frame. The test on the count also rules out dividing by zero.
int32 UFilmStrip::frameWidth() const {
  return strip_ && frameCount_ > 0 ? strip_->getWidth() / frameCount_ : 0;
}
int32 UFilmStrip::frameHeight() const {
  return strip_ && frameCount_ > 0 ? strip_->getHeight() / frameCount_ : 0;
}

// The index is stored as given, so callers keep it between 0 and the frame count less one.
void UFilmStrip::setFrame(int32 index) {
  current_ = index;
  // Without the reset the moves would add up. Going from frame 2 to frame 3 at width 32 must give
  // 96, not 64 + 96.
  offset_.reset();
  if (orientation_ != kStacked)
    offset_.offsetBy(UPoint(frameWidth() * index, 0));
  else
    offset_.offsetBy(UPoint(0, frameHeight() * index));
}

URect UFilmStrip::getFrameRect(int32 index) const {
  if (!strip_) return URect();
  if (orientation_ != kStacked) {
    const int32 fw = frameWidth();
    return URect(index * fw, 0, index * fw + fw, strip_->getHeight());
  }
  const int32 fh = frameHeight();
  return URect(0, index * fh, strip_->getWidth(), index * fh + fh);
}

URect UFilmStrip::getFrameRectForValue(double value) const {
  // The order of arguments matters for a value that is not a number: the comparison inside max is
  // then false and 0.0 is returned, which selects frame 0.
  value = std::min(1.0, std::max(0.0, value));
  // Adding 0.5 before truncation picks the nearest frame. With 5 frames, 0.6 gives 2.4 + 0.5 and
  // so frame 2, while 0.7 gives 2.8 + 0.5 and so frame 3.
  return getFrameRect(static_cast<int32>((frameCount_ - 1) * value + 0.5));
}

bool UFilmStrip::drawFrameIndex(UDrawDevice& port, const UPoint& where, int32 index) {
  const URect r = getFrameRect(index);
  return port.drawImage(strip_, r, URect(where, r.getWidth(), r.getHeight()), kModeNormal);
}

bool UFilmStrip::drawFrame(UDrawDevice& port, const UPoint& where, double value) {
  const URect r = getFrameRectForValue(value);
  return port.drawImage(strip_, r, URect(where, r.getWidth(), r.getHeight()), kModeNormal);
}

// Unlike getFrameRectForValue, this neither clamps nor rounds, so callers keep the value in 0..1.
// With 10 frames, 0.55 covers the first 5, and the tenth is included only at 1.
URect UFilmStrip::getLeadingRect(double value) const {
  if (!strip_) return URect();
  const int32 n = static_cast<int32>(frameCount_ * value);
  if (orientation_ != kStacked) return URect(0, 0, n * frameWidth(), strip_->getHeight());
  return URect(0, 0, strip_->getWidth(), n * frameHeight());
}

bool UFilmStrip::drawLeading(UDrawDevice& port, const UPoint& where, double value) {
  const URect r = getLeadingRect(value);
  return port.drawImage(strip_, r, URect(where, r.getWidth(), r.getHeight()), kModeNormal);
}

// Moved to the origin, because callers address the frame in its own coordinates and toStrip adds
// the frame's place later.
URect UFilmStrip::getBounds() const {
  URect r = getFrameRect(current_);
  r.moveTo(UPoint(0, 0));
  return r;
}

int32 UFilmStrip::getWidth() const {
  if (!strip_) return 0;
  return orientation_ == kSideBySide ? frameWidth() : strip_->getWidth();
}

int32 UFilmStrip::getHeight() const {
  if (!strip_) return 0;
  return orientation_ != kStacked ? strip_->getHeight() : frameHeight();
}

// In frame 3 of a side-by-side strip with frames 32 wide, (2, 2, 10, 10) becomes (98, 2, 106, 10).
URect UFilmStrip::toStrip(const URect& r) const {
  URect inStrip(r);
  offset_.transformRect(inStrip);
  return inStrip;
}

bool UFilmStrip::draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                      int16 mode) {
  return strip_ && strip_->draw(device, toStrip(source), destination, mode);
}

bool UFilmStrip::copyFromDevice(UPhysicalDrawDevice& device, const URect& deviceRect,
                                const URect& bitmapRect) {
  return strip_ && strip_->copyFromDevice(device, deviceRect, toStrip(bitmapRect));
}

bool UFilmStrip::copyFrom(const UBitmap& source, const URect& sourceRect,
                          const URect& destination) {
  return strip_ && strip_->copyFrom(source, sourceRect, toStrip(destination));
}

// Transparency is kept by the strip, so setting or clearing it affects all frames and any other
// user of the same strip.
void UFilmStrip::setTransparentColor(const UColor& color) {
  if (strip_) strip_->setTransparentColor(color);
}
void UFilmStrip::clearTransparency() {
  if (strip_) strip_->clearTransparency();
}
bool UFilmStrip::hasTransparentColor() const { return strip_ && strip_->hasTransparentColor(); }
const UColor* UFilmStrip::getTransparentColor() const {
  return strip_ ? strip_->getTransparentColor() : nullptr;
}

// The offset is applied now, so the rectangle asked of the strip is that of the current frame; a
// later setFrame does not redirect the result.
UBitmap* UFilmStrip::createSubBitmap(const URect& r) const {
  return strip_ ? strip_->createSubBitmap(toStrip(r)) : nullptr;
}
