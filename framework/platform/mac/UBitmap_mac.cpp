// Mac bitmaps: 32-bit words 0xAARRGGBB in the machine's order, drawn through a Quartz
// image of a bitmap context on the pixels.
#include "CoreGraphics/CoreGraphics.h"
#include "UBitmap.h"
#include "UPhysicalDrawDevice.h"
#include <new>

bool UBitmap::allocate(int32 width, int32 height, int32 depth) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  const size_t bytes = static_cast<size_t>(width) * 4 * static_cast<size_t>(height);
  pixels_ = new (std::nothrow) uint8[bytes]();
  if (!pixels_) return false;
  handle_ = pixels_;
  width_ = width;
  height_ = height;
  depth_ = depth == 24 ? 24 : 32;
  return true;
}

void UBitmap::freeNative() {
  delete[] pixels_;
  pixels_ = nullptr;
  handle_ = nullptr;
}

bool UBitmap::draw(UPhysicalDrawDevice& device, const URect& s, const URect& d, int16) {
  CGContextRef target = static_cast<CGContextRef>(device.getContext());
  if (!target || !pixels_ || s.isEmpty() || d.isEmpty()) return false;
  const CGBitmapInfo alphaInfo =
      depth_ == 32 ? kCGImageAlphaPremultipliedFirst : kCGImageAlphaNoneSkipFirst;
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef source = CGBitmapContextCreate(pixels_, width_, height_, 8, getRowBytes(), space,
                                              alphaInfo | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  if (!source) return false;
  CGImageRef image = CGBitmapContextCreateImage(source);
  CGContextRelease(source);
  if (!image) return false;
  // The whole image is placed so that its source part lands on the destination; the clip
  // keeps the rest out. The image is drawn upright in the flipped context.
  const CGFloat sx = static_cast<CGFloat>(d.getWidth()) / s.getWidth();
  const CGFloat sy = static_cast<CGFloat>(d.getHeight()) / s.getHeight();
  CGContextSaveGState(target);
  CGContextClipToRect(target, CGRectMake(d.left, d.top, d.getWidth(), d.getHeight()));
  CGContextTranslateCTM(target, d.left - s.left * sx, d.top - s.top * sy + height_ * sy);
  CGContextScaleCTM(target, 1, -1);
  CGContextDrawImage(target, CGRectMake(0, 0, width_ * sx, height_ * sy), image);
  CGContextRestoreGState(target);
  CGImageRelease(image);
  return true;
}
