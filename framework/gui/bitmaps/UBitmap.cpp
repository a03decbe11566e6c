/*
 * Manages a 32-bit picture: its lifetime, key colour, pixel copies and the choice of drawing path.
 * draw sends the disabled modes to drawDisabled, which hands UDIBitmap a pixel reader, and the
 * rest to drawStandard, which calls drawNative with or without a key. fill, resize and the key
 * colour setters end in contentChanged, so dependents hear of them. handle_ and pixels_ form one
 * owned pair and are replaced together.
 */
#include "UBitmap.h"
#include "FClass.h"
#include "UColor.h"
#include "UDIBitmap.h"
#include "UPhysicalDrawDevice.h"
#include <cstring>
#include <new>

namespace {
CmObject* newBitmap() { return new (std::nothrow) UBitmap; }
} // namespace

CM_DEFINE_CLASS(UBitmap, CmObject, newBitmap, 0)

UBitmap::UBitmap(int32 width, int32 height, int32 depth) { allocate(width, height, depth); }

UBitmap::UBitmap(const UBitmap& other) : CmObject(other) {
  if (other.getPixels() && allocate(other.getWidth(), other.getHeight(), other.getDepth())) {
    copyFrom(other, URect(width_, height_), URect(width_, height_));
    changed_ = true;
  }
  if (const UColor* key = other.getTransparentColor()) setTransparentColor(*key);
}

UBitmap::~UBitmap() {
  freeMask();
  freeNative();
  if (transparent_) transparent_->dropReference();
}

void UBitmap::contentChanged() {
  // Set before the message goes out, so a dependent that asks isChanged sees true.
  changed_ = true;
  changed(1);
}

bool UBitmap::load() {
  if (getHandle()) return true;
  return width_ > 0 && height_ > 0 && allocate(width_, height_, depth_);
}

UColor UBitmap::defaultKeyColor() { return UColor::standard(1); }

void UBitmap::setTransparentColor(const UColor& color) {
  if (!transparent_) {
    // A key colour that cannot be kept is not set.
    transparent_ = new (std::nothrow) UColor(color);
    if (!transparent_) return;
  } else {
    *transparent_ = color;
  }
  contentChanged();
}

void UBitmap::clearTransparency() {
  if (transparent_) transparent_->dropReference();
  transparent_ = nullptr;
  freeMask();
  contentChanged();
}

void UBitmap::fill(const UColor& color) {
  if (!pixels_) return;
  const uint8 pixel[4] = {color.blue8(), color.green8(), color.red8(), 255};
  for (int32 y = 0; y < height_; ++y) {
    uint8* row = pixels_ + static_cast<size_t>(y) * getRowBytes();
    for (int32 x = 0; x < width_; ++x) std::memcpy(row + 4 * x, pixel, 4);
  }
  contentChanged();
}

UBitmap* UBitmap::createSubBitmap(const URect& r) const {
  URect part(r);
  if (!pixels_ || !part.intersect(URect(width_, height_))) return nullptr;
  auto* sub = new (std::nothrow) UBitmap(part.getWidth(), part.getHeight(), depth_);
  if (!sub) return nullptr;
  // The constructor cannot report failure, so missing pixels are the sign that the allocation
  // failed.
  if (!sub->getPixels()) {
    sub->dropReference();
    return nullptr;
  }
  // Rows are copied from the part's offset: for (90, 70, 120, 90) on a 100 by 80 picture the part
  // is 10 by 10, and its first row starts at byte 70 * 400 + 90 * 4 = 28360.
  for (int32 y = 0; y < sub->height_; ++y)
    std::memcpy(sub->pixels_ + static_cast<size_t>(y) * sub->getRowBytes(),
                pixels_ + static_cast<size_t>(part.top + y) * getRowBytes() + 4 * part.left,
                static_cast<size_t>(sub->getRowBytes()));
  if (transparent_) sub->setTransparentColor(*transparent_);
  return sub;
}

bool UBitmap::resize(const UPoint& size) {
  if (!pixels_) return false;
  // The scaling is done in a temporary, so a refused size or a failed copy leaves this bitmap as
  // it was.
  UBitmap scaled(size.h, size.v, depth_);
  if (!scaled.pixels_ || !scaled.copyFrom(*this, URect(width_, height_), URect(size.h, size.v)))
    return false;
  // The scaled pixels become this bitmap's.
  freeNative();
  freeMask();
  handle_ = scaled.handle_;
  pixels_ = scaled.pixels_;
  width_ = scaled.width_;
  height_ = scaled.height_;
  // The temporary's destructor would otherwise free the pixels just taken over.
  scaled.handle_ = nullptr;
  scaled.pixels_ = nullptr;
  contentChanged();
  return true;
}

bool UBitmap::draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                   int16 mode) {
  if (mode == kModeDisabled || mode == kModeDisabledTransparent)
    return drawDisabled(device, source, destination, mode == kModeDisabledTransparent);
  return drawStandard(device, source, destination, mode);
}

bool UBitmap::drawStandard(UPhysicalDrawDevice& device, const URect& source,
                           const URect& destination, int16 mode) {
  if (!getHandle()) {
    device.setPenColor(0);
    device.frameRect(destination);
    return true;
  }
  // A mask alone also takes the keyed path; drawNative then receives the default key colour as its
  // key.
  if (!mask_ && !transparent_ && mode != kModeTransparent)
    return drawNative(device, source, destination, nullptr);
  const UColor key = transparent_ ? *transparent_ : defaultKeyColor();
  return drawNative(device, source, destination, &key);
}

bool UBitmap::drawDisabled(UPhysicalDrawDevice& device, const URect& source,
                           const URect& destination, bool useDefaultKey) {
  URect part(source);
  // The pixel reader below does no bounds check, so the part is clipped to the picture first.
  if (!pixels_ || !part.intersect(URect(width_, height_))) return false;
  // Packed as 0xRRGGBB, so red 255, green 128, blue 0 gives 0xFF8000.
  const uint32 key = transparent_ ? static_cast<uint32>(transparent_->red8()) << 16 |
                                        transparent_->green8() << 8 | transparent_->blue8()
                                  : 0;
  return UDIBitmap::drawDisabledPicture(
      device, part, destination, depth_, transparent_ ? &key : nullptr, useDefaultKey,
      [](const void* picture, int32 x, int32 y) {
        const auto* self = static_cast<const UBitmap*>(picture);
        const uint8* in = self->pixels_ + static_cast<size_t>(y) * self->getRowBytes() +
                          4 * static_cast<size_t>(x);
        // The bytes blue, green, red, alpha become 0xAARRGGBB. Alpha is made unsigned before the
        // shift, since 128 or more shifted by 24 would not fit a signed int.
        return static_cast<uint32>(in[3]) << 24 | in[2] << 16 | in[1] << 8 | in[0];
      },
      this);
}
