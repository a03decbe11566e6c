// Mac pixel memory of device-independent bitmaps: plain memory of row length x height in the
// shared layout. Drawing onto windows and screens, and stretched drawing onto offscreens, goes
// through Quartz over a converted copy (32-bit words 0xAARRGGBB, rows from the top,
// premultiplied); same-size drawing onto offscreens stays with the shared software path.
#include "CoreGraphics/CoreGraphics.h"
#include "UDIBitmap.h"
#include "UPhysicalDrawDevice.h"
#include "UQuartzPixels.h"
#include <cstring>
#include <new>
#include <vector>

bool UDIBitmap::createNative() {
  const size_t bytes = static_cast<size_t>(getRowBytes()) * static_cast<size_t>(height_);
  bits_ = new (std::nothrow) uint8[bytes];
  section_ = bits_;
  return bits_ != nullptr;
}

void UDIBitmap::freeNativeSection() {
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

// The pixels as Quartz reads them, every byte scaled by alpha / 255 (alpha 255 keeps them).
// Indexed pixels go through the colour table (entries past it are black); 16-bit pixels
// are 5 bits each of red, green and blue.
bool UDIBitmap::drawQuartz(UPhysicalDrawDevice& device, const URect& s, const URect& d, int32 alpha,
                           bool withAlpha) {
  CGContextRef target = static_cast<CGContextRef>(device.getContext());
  if (!target || !bits_ || !header_ || s.isEmpty() || d.isEmpty()) return false;
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8> pixels;
  try {
    pixels.resize(row * static_cast<size_t>(height_));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const uint8* table = header_ + 40;
  for (int32 y = 0; y < height_; ++y) {
    const uint8* in = rowFromTop(y);
    uint8* out = pixels.data() + row * static_cast<size_t>(y);
    for (int32 x = 0; x < width_; ++x, out += 4) {
      uint32 b = 0, g = 0, r = 0, a = 255;
      if (depth_ == 32) {
        b = in[4 * x], g = in[4 * x + 1], r = in[4 * x + 2], a = in[4 * x + 3];
      } else if (depth_ == 24) {
        b = in[3 * x], g = in[3 * x + 1], r = in[3 * x + 2];
      } else if (depth_ == 16) {
        const uint32 v = static_cast<uint32>(in[2 * x]) | static_cast<uint32>(in[2 * x + 1]) << 8;
        r = ((v >> 10) & 31) * 255 / 31, g = ((v >> 5) & 31) * 255 / 31, b = (v & 31) * 255 / 31;
      } else {
        const int32 bit = x * depth_;
        const int32 index = (in[bit / 8] >> (8 - depth_ - bit % 8)) & ((1 << depth_) - 1);
        if (index < colorCount_) {
          const uint8* e = table + 4 * index;
          b = e[0], g = e[1], r = e[2];
        }
      }
      if (alpha < 255) {
        const uint32 f = static_cast<uint32>(alpha);
        b = b * f / 255, g = g * f / 255, r = r * f / 255, a = a * f / 255;
      }
      out[0] = static_cast<uint8>(b), out[1] = static_cast<uint8>(g),
      out[2] = static_cast<uint8>(r), out[3] = static_cast<uint8>(a);
    }
  }
  return DrawQuartzPixels(target, pixels.data(), width_, height_, static_cast<int32>(row),
                          withAlpha, s, d);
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
