// Mac offscreens: a Quartz bitmap context on the bitmap's pixels, flipped so that (0, 0)
// is the top-left corner, with its own realised-state record. The bitmap's 32-bit words
// are 0xAARRGGBB in the machine's order, so the context asks for the little-endian order
// of those words besides the alpha info of the depth.
#include "UBitmap.h"
#include "UNativeDevice_mac.h"
#include "UOffscreen.h"

void UOffscreen::openOnBitmap() {
  native->state = new UDrawState;
  uint8* pixels = target_->getPixels();
  if (!pixels) return;
  const CGBitmapInfo alphaInfo =
      target_->getDepth() == 32 ? kCGImageAlphaPremultipliedFirst : kCGImageAlphaNoneSkipFirst;
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef c =
      CGBitmapContextCreate(pixels, target_->getWidth(), target_->getHeight(), 8,
                            target_->getRowBytes(), space, alphaInfo | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  if (!c) return;
  CGContextTranslateCTM(c, 0, target_->getHeight());
  CGContextScaleCTM(c, 1, -1);
  // The saved state to which the clip returns must match the fresh record (antialias off).
  CGContextSetShouldAntialias(c, false);
  CGContextSaveGState(c);
  setContext(c);
}

void UOffscreen::closeContext() {
  if (context) CGContextRelease(static_cast<CGContextRef>(context));
  setContext(nullptr);
  delete native->state;
  native->state = nullptr;
}

bool UOffscreen::draw(UPhysicalDrawDevice* target, const URect*, int32) {
  return target != nullptr;
}
