// Mac pixel memory of device-independent bitmaps: plain memory of row length x height in the
// shared layout. Drawing onto windows and screens, and stretched drawing onto offscreens, goes
// through a Quartz image over a converted copy (32-bit words 0xAARRGGBB, rows from the top,
// premultiplied), made on first need and kept until the pixels change; same-size drawing onto
// offscreens stays with the shared software path.
#include "CoreGraphics/CoreGraphics.h"
#include "UDIBitmap.h"
#include "UOffscreen.h"
#include "UPhysicalDrawDevice.h"
#include "UQuartzPixels.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

// Rows start on 64-byte boundaries, as the Quartz drawing prefers them.
const int32 UDIBitmap::kRowAlignment = 64;

// The Mac keeps every picture read from a file at 32 bits, whatever depth was asked for.
int32 UDIBitmap::handlerDepth(int32) { return 32; }

// Pixels a handler kept below 32 bits (a 1-bit file, or a handler that keeps its own depth)
// are widened to 32 bits through their colour table; should that take more memory than there
// is, the pixels stay as read. Asked for any depth but 32 (0, the file's own depth, included),
// the picture is opaque, unless the file's pixels carry alpha of their own: those keep it, and
// the bitmap reports it, so that nobody draws it as if it covered what lies beneath.
void UDIBitmap::holdRead(int32 requested) {
  if (depth_ != 32) {
    auto* wide = new (std::nothrow) UDIBitmap(UPoint(width_, height_), 32, nullptr);
    if (wide && wide->bits_) {
      for (int32 y = 0; y < height_; ++y) {
        uint8* out = wide->rowFromTop(y);
        for (int32 x = 0; x < width_; ++x, out += 4) {
          const uint32 p = pixelAt(x, y);
          out[0] = static_cast<uint8>(p), out[1] = static_cast<uint8>(p >> 8),
          out[2] = static_cast<uint8>(p >> 16), out[3] = static_cast<uint8>(p >> 24);
        }
      }
      releaseImage();
      std::swap(header_, wide->header_);
      std::swap(bits_, wide->bits_);
      std::swap(section_, wide->section_);
      std::swap(colorCount_, wide->colorCount_);
      std::swap(depth_, wide->depth_);
      contentChanged();
    }
    if (wide) wide->dropReference();
  }
  bool ownAlpha = false;
  if (depth_ == 32)
    for (int32 y = 0; y < height_ && !ownAlpha; ++y) {
      const uint8* p = rowFromTop(y);
      for (int32 x = 0; x < width_ && !ownAlpha; ++x, p += 4) ownAlpha = p[3] != 255;
    }
  opaque_ = requested != 32 && depth_ == 32 && !ownAlpha;
}

bool UDIBitmap::createNative() {
  const size_t bytes = static_cast<size_t>(getRowBytes()) * static_cast<size_t>(height_);
  bits_ = new (std::nothrow) uint8[bytes];
  section_ = bits_;
  return bits_ != nullptr;
}

void UDIBitmap::freeNativeSection() {
  releaseImage();
  delete[] bits_;
  bits_ = nullptr;
  section_ = nullptr;
}

void UDIBitmap::beginPixelAccess(UPhysicalDrawDevice& device) {
  CGContextSynchronize(static_cast<CGContextRef>(device.getContext()));
}

void UDIBitmap::endPixelAccess(UPhysicalDrawDevice& device) {
  CGShimPixelsChanged(static_cast<CGContextRef>(device.getContext()));
}

namespace {
// The software path serves same-size drawing onto offscreens exactly.
bool leftToSoftware(UPhysicalDrawDevice& device, const URect& s, const URect& d) {
  return device.isTypeOf("UOffscreen") && s.getWidth() == d.getWidth() &&
         s.getHeight() == d.getHeight();
}
} // namespace

void UDIBitmap::releaseImage() const {
  if (image_) CGImageRelease(static_cast<CGImageRef>(image_));
  if (opaqueImage_) CGImageRelease(static_cast<CGImageRef>(opaqueImage_));
  image_ = opaqueImage_ = nullptr;
  delete[] imagePixels_;
  imagePixels_ = nullptr;
}

namespace {
// A Quartz image over 32-bit words 0xAARRGGBB in the machine's order (the image reads the
// memory in place); withAlpha false skips the alpha bytes.
CGImageRef imageOver(uint8* pixels, int32 width, int32 height, bool withAlpha) {
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context = CGBitmapContextCreate(
      pixels, static_cast<size_t>(width), static_cast<size_t>(height), 8,
      static_cast<size_t>(width) * 4, space,
      (withAlpha ? kCGImageAlphaPremultipliedFirst : kCGImageAlphaNoneSkipFirst) |
          kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  if (!context) return nullptr;
  CGImageRef image = CGBitmapContextCreateImage(context);
  CGContextRelease(context);
  return image;
}
} // namespace

void* UDIBitmap::cachedImage(bool withAlpha) const {
  // Every change of the pixels or of the key colour marks the bitmap changed.
  if (changed_) {
    releaseImage();
    const_cast<UDIBitmap*>(this)->changed_ = false;
  }
  if (!bits_) return nullptr;
  if (!imagePixels_) {
    const size_t row = static_cast<size_t>(width_) * 4;
    imagePixels_ = new (std::nothrow) uint8[row * static_cast<size_t>(height_)];
    if (!imagePixels_) return nullptr;
    for (int32 y = 0; y < height_; ++y) {
      uint8* out = imagePixels_ + row * static_cast<size_t>(y);
      for (int32 x = 0; x < width_; ++x, out += 4) {
        const uint32 p = pixelAt(x, y);
        out[0] = static_cast<uint8>(p), out[1] = static_cast<uint8>(p >> 8),
        out[2] = static_cast<uint8>(p >> 16), out[3] = static_cast<uint8>(p >> 24);
      }
    }
  }
  // Below 32 bits every pixel is opaque: one image serves both.
  void*& image = withAlpha || depth_ != 32 ? image_ : opaqueImage_;
  if (!image) image = imageOver(imagePixels_, width_, height_, withAlpha || depth_ != 32);
  return image;
}

void* UDIBitmap::getHandle() const { return cachedImage(true); }

bool UDIBitmap::drawQuartz(UPhysicalDrawDevice& device, const URect& s, const URect& d, int32 alpha,
                           bool withAlpha) {
  CGContextRef target = static_cast<CGContextRef>(device.getContext());
  if (!target || !bits_ || s.isEmpty() || d.isEmpty()) return false;
  CGImageRef image = static_cast<CGImageRef>(cachedImage(withAlpha));
  return image && DrawQuartzImage(target, image, s, d, alpha);
}

// 32-bit pixels of the source's picture through the copy below (whole rows when the source
// is 32 bits deep too), opacity 255 while copying.
void UDIBitmap::copyPixelsOf(const UDIBitmap& source) {
  opacity_ = 255;
  if (create(32, nullptr)) copyFrom(source, URect(width_, height_), URect(width_, height_));
}

bool UDIBitmap::copyFrom(const UBitmap& source, const URect& s, const URect& d) {
  if (!bits_) return false;
  const auto* dib = source.isTypeOf("UDIBitmap") ? static_cast<const UDIBitmap*>(&source) : nullptr;
  // Whole rows of the same layout: the pixels of both widths, not the padding after them (a
  // narrower source's padding would overwrite pixels of this bitmap).
  if (dib && dib->bits_ && dib->depth_ == depth_ && s == d && s.left == 0) {
    const size_t bytes =
        (static_cast<size_t>(std::min(width_, dib->width_)) * static_cast<size_t>(depth_) + 7) / 8;
    for (int32 y = std::max(0, s.top); y < s.bottom; ++y) {
      if (y >= height_ || y >= dib->height_) break;
      std::memcpy(rowFromTop(y), dib->rowFromTop(y), bytes);
    }
    // The changed flags stay as they were; the image of the old bytes goes.
    releaseImage();
    changed(1);
    return true;
  }
  if (depth_ != 24 && depth_ != 32) return false;
  if (s.isEmpty() || d.isEmpty()) return true;
  const uint8* plain = dib ? nullptr : source.getPixels();
  if (!(dib && dib->bits_) && !plain) return true; // nothing to copy
  const int32 sw = dib ? dib->width_ : source.getWidth(),
              sh = dib ? dib->height_ : source.getHeight();
  const int32 step = depth_ / 8;
  for (int32 y = std::max(0, d.top); y < std::min(height_, d.bottom); ++y) {
    const int32 sy = s.top + static_cast<int32>(int64(y - d.top) * s.getHeight() / d.getHeight());
    if (sy < 0 || sy >= sh) continue;
    uint8* out = rowFromTop(y);
    for (int32 x = std::max(0, d.left); x < std::min(width_, d.right); ++x) {
      const int32 sx = s.left + static_cast<int32>(int64(x - d.left) * s.getWidth() / d.getWidth());
      if (sx < 0 || sx >= sw) continue;
      uint32 p;
      if (dib) {
        p = dib->pixelAt(sx, sy);
      } else {
        const uint8* in = plain + static_cast<size_t>(sy) * source.getRowBytes() + 4 * sx;
        p = static_cast<uint32>(in[3]) << 24 | in[2] << 16 | in[1] << 8 | in[0];
        if (source.getDepth() != 32) p |= 0xFF000000u;
      }
      uint8* px = out + step * x;
      px[0] = static_cast<uint8>(p), px[1] = static_cast<uint8>(p >> 8),
      px[2] = static_cast<uint8>(p >> 16);
      if (step == 4) px[3] = static_cast<uint8>(p >> 24);
    }
  }
  contentChanged();
  return true;
}

// From an offscreen, its bitmap's pixels; from a window's screen, the window's port as drawn
// so far, read through a plain bitmap of the source's size (scaled onto the destination).
bool UDIBitmap::copyFromDevice(UPhysicalDrawDevice& device, const URect& from, const URect& to) {
  if (!bits_) return false;
  if (!device.isTypeOf("UOffscreen")) {
    if (from.isEmpty()) return false;
    UBitmap read(from.getWidth(), from.getHeight(), 32);
    const URect whole(from.getWidth(), from.getHeight());
    return read.getPixels() && read.copyFromDevice(device, from, whole) &&
           copyFrom(read, whole, to);
  }
  UBitmap* target = static_cast<UOffscreen&>(device).getDrawnBitmap();
  if (!target || !target->getPixels() || target == this) return false;
  CGContextSynchronize(static_cast<CGContextRef>(device.getContext()));
  return copyFrom(*target, from, to);
}

bool UDIBitmap::setFromCGImage(void* native) {
  CGImageRef image = static_cast<CGImageRef>(native);
  if (!image) return false;
  const size_t w = CGImageGetWidth(image), h = CGImageGetHeight(image);
  if (w == 0 || h == 0 || w > static_cast<size_t>(kMaxSide) || h > static_cast<size_t>(kMaxSide))
    return false;
  if (!create(UPoint(static_cast<int32>(w), static_cast<int32>(h)), 32, nullptr)) return false;
  opacity_ = -1;
  // Quartz draws rows from the top; the bitmap keeps them from the bottom.
  std::vector<uint8> drawn;
  try {
    drawn.resize(w * 4 * h);
  } catch (const std::bad_alloc&) {
    contentChanged();
    return false;
  }
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context =
      CGBitmapContextCreate(drawn.data(), w, h, 8, w * 4, space,
                            kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  if (context) {
    CGContextDrawImage(context, CGRectMake(0, 0, w, h), image);
    CGContextRelease(context);
    for (size_t y = 0; y < h; ++y)
      std::memcpy(rowFromTop(static_cast<int32>(y)), drawn.data() + y * w * 4, w * 4);
  }
  contentChanged();
  return context != nullptr;
}

bool UDIBitmap::drawBlendedNative(UPhysicalDrawDevice& device, const URect& s, const URect& d,
                                  int32 alpha) {
  return !leftToSoftware(device, s, d) && drawQuartz(device, s, d, alpha, true);
}

bool UDIBitmap::drawPlainNative(UPhysicalDrawDevice& device, const URect& s, const URect& d) {
  return !leftToSoftware(device, s, d) && drawQuartz(device, s, d, 255, false);
}

bool UPhysicalDrawDevice::drawBlended(UPhysicalDrawDevice& device, const URect& destination,
                                      UBitmap* source, const URect& sourceRect, int32 alpha) {
  return source && source->isTypeOf("UDIBitmap") &&
         static_cast<UDIBitmap*>(source)->drawToDevice(device, sourceRect, destination, alpha, 0);
}
