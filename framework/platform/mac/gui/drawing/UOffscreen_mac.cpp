// Mac offscreens: a Quartz bitmap context on the bitmap's pixels or on the shared
// graphics world, flipped so that (0, 0) is the top-left corner, with its own realised-
// state record. The 32-bit words are 0xAARRGGBB in the machine's order, so the context
// asks for the little-endian order of those words besides the alpha info of the depth.
// Copies between contexts draw an image of the source's pixels into the destination.
#include "UBitmap.h"
#include "UDIBitmap.h"
#include "UDesktop.h"
#include "UNativeDevice_mac.h"
#include "UOffscreen.h"
#include "UOffscreenWorld_mac.h"
#include "UScreen.h"
#include "UView.h"
#include "UWindow.h"
#include <new>

namespace {
UPoint gSharedSize;

CGContextRef flippedContext(uint8* pixels, int32 width, int32 height, int32 rowBytes,
                            CGBitmapInfo alphaInfo) {
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef c = CGBitmapContextCreate(
      pixels, static_cast<size_t>(width), static_cast<size_t>(height), 8,
      static_cast<size_t>(rowBytes), space, alphaInfo | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  if (!c) return nullptr;
  CGContextTranslateCTM(c, 0, height);
  CGContextScaleCTM(c, 1, -1);
  // The saved state to which the clip returns must match the fresh record (antialias off).
  CGContextSetShouldAntialias(c, false);
  CGContextSaveGState(c);
  return c;
}

// Draws the part `area` of the source context's pixels onto the same coordinates of the
// destination context (both flipped, (0, 0) at the top-left corner), inside `clip`.
void copyPixels(CGContextRef from, CGContextRef to, const URect& area) {
  CGImageRef image = CGBitmapContextCreateImage(from);
  if (!image) return;
  const CGFloat w = static_cast<CGFloat>(CGImageGetWidth(image));
  const CGFloat h = static_cast<CGFloat>(CGImageGetHeight(image));
  CGContextSaveGState(to);
  CGContextClipToRect(to, CGRectMake(area.left, area.top, area.getWidth(), area.getHeight()));
  // The image's first row goes to the rectangle's maximum y: unflip for the drawing.
  CGContextTranslateCTM(to, 0, h);
  CGContextScaleCTM(to, 1, -1);
  CGContextDrawImage(to, CGRectMake(0, 0, w, h), image);
  CGContextRestoreGState(to);
  CGImageRelease(image);
}
} // namespace

UBitmap* UOffscreen::getDrawnBitmap() const {
  return platform_ ? static_cast<UBitmap*>(platform_) : target_;
}

// A device-independent bitmap keeps its rows from the bottom, which a flipped context cannot
// draw on: the context draws on a work bitmap holding its picture instead, and closeContext
// writes the work bitmap back.
void UOffscreen::openOnBitmap() {
  native->ownState = UDrawState();
  native->state = &native->ownState;
  if (target_->isTypeOf("UDIBitmap")) {
    auto& dib = static_cast<UDIBitmap&>(*target_);
    if (!dib.getBits()) return;
    auto* work =
        new (std::nothrow) UBitmap(dib.getWidth(), dib.getHeight(), dib.getDepth() == 32 ? 32 : 24);
    if (!work) return;
    const URect whole(dib.getWidth(), dib.getHeight());
    if (!work->getPixels() || !work->copyFrom(dib, whole, whole)) {
      work->dropReference();
      return;
    }
    platform_ = work;
  }
  UBitmap* drawn = getDrawnBitmap();
  uint8* pixels = drawn->getPixels();
  if (!pixels) return;
  const CGBitmapInfo alphaInfo =
      drawn->getDepth() == 32 ? kCGImageAlphaPremultipliedFirst : kCGImageAlphaNoneSkipFirst;
  CGContextRef c = flippedContext(pixels, drawn->getWidth(), drawn->getHeight(),
                                  drawn->getRowBytes(), alphaInfo);
  if (c) setContext(c);
}

bool UOffscreen::openOnSharedBuffer() {
  const offscreenworld::Pixels world = offscreenworld::pixels();
  if (!world.base) return false;
  CGContextRef c = flippedContext(world.base, world.width, world.height, world.rowBytes,
                                  kCGImageAlphaPremultipliedFirst);
  if (!c) return false;
  if (!native->state) {
    native->ownState = UDrawState();
    native->state = &native->ownState;
  }
  setContext(c);
  return true;
}

void UOffscreen::closeContext() {
  if (platform_) {
    auto* work = static_cast<UBitmap*>(platform_);
    platform_ = nullptr;
    if (context) CGContextSynchronize(static_cast<CGContextRef>(context));
    const URect whole(work->getWidth(), work->getHeight());
    if (target_) target_->copyFrom(*work, whole, whole);
    work->dropReference();
  }
  if (context) CGContextRelease(static_cast<CGContextRef>(context));
  setContext(nullptr);
  native->state = nullptr;
}

bool UOffscreen::draw(UPhysicalDrawDevice* target, const URect* clipRect, int32) {
  if (!target) return false;
  if (area_.isEmpty()) return true;
  CGContextRef to = static_cast<CGContextRef>(target->getContext());
  CGContextRef from = static_cast<CGContextRef>(context);
  if (!to || !from) return false;
  URect r = area_;
  if (clipRect) r.intersect(*clipRect);
  if (!r.isEmpty()) copyPixels(from, to, r);
  return true;
}

bool UOffscreen::grabScreen() {
  CGContextRef to = static_cast<CGContextRef>(context);
  UWindow* window = view_ ? view_->getWindow() : nullptr;
  if (!to || !window || !window->getNativeHandle() || area_.isEmpty()) return false;
  UScreen* screen = new (std::nothrow) UScreen(window->getNativeHandle(), nullptr);
  if (!screen) return false;
  CGContextRef from = static_cast<CGContextRef>(screen->getContext());
  if (from) copyPixels(from, to, area_);
  screen->dropReference();
  return from != nullptr;
}

bool UOffscreen::createSharedBuffer() {
  if (offscreenworld::pixels().base) return true;
  URect desk;
  UDesktop::getDesktopRect(desk);
  if (!offscreenworld::create(desk)) return false;
  // The world's own size, which the clamping may have cut.
  const offscreenworld::Pixels world = offscreenworld::pixels();
  gSharedSize = UPoint(world.width, world.height);
  return true;
}

void UOffscreen::deleteSharedBuffer() {
  offscreenworld::dispose();
  gSharedSize = UPoint();
}

bool UOffscreen::hasSharedBuffer() { return offscreenworld::pixels().base != nullptr; }
UPoint UOffscreen::getSharedBufferSize() { return gSharedSize; }
