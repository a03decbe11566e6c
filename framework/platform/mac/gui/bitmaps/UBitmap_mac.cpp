// Mac bitmaps: 32-bit words 0xAARRGGBB in the machine's order, drawn through a Quartz
// image of a bitmap context on the pixels (on a keyed copy of them with a key colour).
#include "CoreGraphics/CoreGraphics.h"
#include "QuickTime/QuickTime.h"
#include "UBitmap.h"
#include "UQuartzPixels.h"
#include "UColor.h"
#include "UOffscreen.h"
#include "UDIBitmap.h"
#include "UPhysicalDrawDevice.h"
#include "UScreen.h"
#include "HIToolbox/HIToolbox.h"
#include <algorithm>
#include <cstddef>
#include <cstring>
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

bool UBitmap::drawNative(UPhysicalDrawDevice& device, const URect& s, const URect& d,
                         const UColor* key) {
  CGContextRef target = static_cast<CGContextRef>(device.getContext());
  if (!target || !pixels_ || s.isEmpty() || d.isEmpty()) return false;
  // A key colour is served from a copy in which its pixels are fully transparent; every other
  // pixel keeps its bytes (opaque at depth 24).
  uint8* pixels = pixels_;
  const size_t bytes = static_cast<size_t>(getRowBytes()) * static_cast<size_t>(height_);
  if (key) {
    pixels = new (std::nothrow) uint8[bytes];
    if (!pixels) return false;
    const uint8 b = key->blue8(), g = key->green8(), r = key->red8();
    for (size_t i = 0; i < bytes; i += 4) {
      const uint8* in = pixels_ + i;
      uint8* out = pixels + i;
      if (in[0] == b && in[1] == g && in[2] == r) {
        out[0] = out[1] = out[2] = out[3] = 0;
      } else {
        out[0] = in[0], out[1] = in[1], out[2] = in[2];
        out[3] = depth_ == 32 ? in[3] : 255;
      }
    }
  }
  const bool drawn =
      DrawQuartzPixels(target, pixels, width_, height_, getRowBytes(), depth_ == 32 || key, s, d);
  // The image shared the pixel memory until it was released.
  if (key) delete[] pixels;
  return drawn;
}

bool DrawQuartzPixels(CGContextRef target, uint8* pixels, int32 width, int32 height, int32 rowBytes,
                      bool withAlpha, const URect& s, const URect& d) {
  if (!target || !pixels || s.isEmpty() || d.isEmpty()) return false;
  const CGBitmapInfo alphaInfo =
      withAlpha ? kCGImageAlphaPremultipliedFirst : kCGImageAlphaNoneSkipFirst;
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef source = CGBitmapContextCreate(pixels, width, height, 8, rowBytes, space,
                                              alphaInfo | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  CGImageRef image = source ? CGBitmapContextCreateImage(source) : nullptr;
  if (source) CGContextRelease(source);
  if (!image) return false;
  const bool drawn = DrawQuartzImage(target, image, s, d, 255);
  CGImageRelease(image);
  return drawn;
}

bool DrawQuartzImage(CGContextRef target, CGImageRef image, const URect& s, const URect& d,
                     int32 alpha) {
  if (!target || !image || s.isEmpty() || d.isEmpty()) return false;
  const CGFloat width = static_cast<CGFloat>(CGImageGetWidth(image));
  const CGFloat height = static_cast<CGFloat>(CGImageGetHeight(image));
  // The whole image is placed so that its source part lands on the destination; the clip
  // keeps the rest out. The image is drawn upright in the flipped context.
  const CGFloat sx = static_cast<CGFloat>(d.getWidth()) / s.getWidth();
  const CGFloat sy = static_cast<CGFloat>(d.getHeight()) / s.getHeight();
  CGContextSaveGState(target);
  if (alpha < 255) CGContextSetAlpha(target, std::max(0, alpha) / 255.0);
  CGContextClipToRect(target, CGRectMake(d.left, d.top, d.getWidth(), d.getHeight()));
  CGContextTranslateCTM(target, d.left - s.left * sx, d.top - s.top * sy + height * sy);
  CGContextScaleCTM(target, 1, -1);
  CGContextDrawImage(target, CGRectMake(0, 0, width * sx, height * sy), image);
  CGContextRestoreGState(target);
  return true;
}

bool UBitmap::loadWithQuickTime(const char* nativePath) {
  // Pixels dropped for the reload are a change of content, whether or not the file loads.
  const bool hadPixels = pixels_ != nullptr;
  if (pixels_) freeNative();
  auto fail = [this, hadPixels] {
    if (hadPixels) contentChanged();
    return false;
  };
  FSRef file;
  if (!nativePath || std::strlen(nativePath) >= sizeof file.path) return fail();
  std::strcpy(file.path, nativePath);
  GraphicsImportComponent importer = nullptr;
  if (GetGraphicsImporterForFile(&file, &importer) != noErr || !importer) return fail();
  Rect bounds;
  bool ok = GraphicsImportGetSourceRect(importer, &bounds) == noErr &&
            allocate(bounds.right, bounds.bottom, 32);
  GWorldPtr world = nullptr;
  if (ok && NewGWorld(&world, 0, &bounds, nullptr, nullptr, 0) == noErr) {
    GraphicsImportSetGWorld(importer, world, nullptr);
    // A failed decode keeps a blank picture of the right size.
    if (GraphicsImportDraw(importer) == noErr)
      for (int32 y = 0; y < height_; ++y)
        std::memcpy(pixels_ + static_cast<size_t>(y) * getRowBytes(),
                    world->baseAddr + static_cast<size_t>(y) * world->rowBytes,
                    static_cast<size_t>(getRowBytes()));
    DisposeGWorld(world);
  }
  CloseComponent(importer);
  if (ok || hadPixels) contentChanged();
  return ok && pixels_ != nullptr;
}

namespace {
// Nearest-pixel copy between two 32-bit pixel memories, clipped to both.
// A negative inRow walks rows stored from the bottom (in is then the top row). With
// skipWhite, white source pixels are left out (the transparent transfer of a keyed copy).
void copyPixels(const uint8* in, int32 inWidth, int32 inHeight, std::ptrdiff_t inRow,
                const URect& s, uint8* out, int32 outWidth, int32 outHeight, int32 outRow,
                const URect& d, bool skipWhite = false) {
  if (s.isEmpty() || d.isEmpty()) return;
  for (int32 y = std::max(0, d.top); y < std::min(outHeight, d.bottom); ++y) {
    const int32 sy = s.top + (y - d.top) * s.getHeight() / d.getHeight();
    if (sy < 0 || sy >= inHeight) continue;
    for (int32 x = std::max(0, d.left); x < std::min(outWidth, d.right); ++x) {
      const int32 sx = s.left + (x - d.left) * s.getWidth() / d.getWidth();
      if (sx < 0 || sx >= inWidth) continue;
      const uint8* pixel = in + static_cast<std::ptrdiff_t>(sy) * inRow + 4 * sx;
      if (skipWhite && pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255) continue;
      std::memcpy(out + static_cast<size_t>(y) * outRow + 4 * x, pixel, 4);
    }
  }
}
} // namespace

namespace {
// The part of a window's port that a screen device draws on, copied into pixel memory;
// false when the device is no window's screen.
bool copyWindowPort(UPhysicalDrawDevice& device, const URect& from, uint8* out, int32 outWidth,
                    int32 outHeight, int32 outRow, const URect& to, bool skipWhite) {
  if (!device.isTypeOf("UScreen")) return false;
  WindowRef window = static_cast<WindowRef>(static_cast<UScreen&>(device).getNativeWindow());
  PixMapHandle port = window ? GetPortPixMap(GetWindowPort(window)) : nullptr;
  const char* words = GetPixBaseAddr(port);
  if (!words) return false;
  Rect bounds;
  GetWindowPortBounds(window, &bounds);
  copyPixels(reinterpret_cast<const uint8*>(words), bounds.right - bounds.left,
             bounds.bottom - bounds.top, GetPixRowBytes(port), from, out, outWidth, outHeight,
             outRow, to, skipWhite);
  return true;
}
} // namespace

// From an offscreen, its bitmap's pixels; from a window's screen, the window's port as drawn
// so far. A bitmap with a key colour takes the device's pixels transparently: white, the
// background colour of the copy, is left out and the bitmap's own pixels stay there.
bool UBitmap::copyFromDevice(UPhysicalDrawDevice& device, const URect& from, const URect& to) {
  if (!pixels_) return false;
  const bool skipWhite = transparent_ != nullptr;
  if (copyWindowPort(device, from, pixels_, width_, height_, getRowBytes(), to, skipWhite)) {
    contentChanged();
    return true;
  }
  if (!device.isTypeOf("UOffscreen")) return false;
  UBitmap* target = static_cast<UOffscreen&>(device).getDrawnBitmap();
  if (!target || !target->getPixels()) return false;
  CGContextSynchronize(static_cast<CGContextRef>(device.getContext()));
  copyPixels(target->getPixels(), target->getWidth(), target->getHeight(), target->getRowBytes(),
             from, pixels_, width_, height_, getRowBytes(), to, skipWhite);
  contentChanged();
  return true;
}

bool UBitmap::copyFrom(const UBitmap& source, const URect& s, const URect& d) {
  if (!pixels_) return false;
  if (source.isTypeOf("UDIBitmap")) {
    // A device-independent bitmap keeps its pixels in its own block, rows from the bottom;
    // other depths than 32 go through a 32-bit copy of the part.
    const auto& dib = static_cast<const UDIBitmap&>(source);
    if (!dib.getBits()) return true;
    if (dib.getDepth() != 32) {
      UDIBitmap wide(UPoint(dib.getWidth(), dib.getHeight()), 32, nullptr);
      if (!wide.getBits()) return false;
      const URect whole(dib.getWidth(), dib.getHeight());
      wide.copyFrom(dib, whole, whole);
      return copyFrom(wide, s, d);
    }
    copyPixels(dib.rowFromTop(0), dib.getWidth(), dib.getHeight(), -dib.getRowBytes(), s, pixels_,
               width_, height_, getRowBytes(), d);
    contentChanged();
    return true;
  }
  if (!source.pixels_) return true;
  copyPixels(source.pixels_, source.width_, source.height_, source.getRowBytes(), s, pixels_,
             width_, height_, getRowBytes(), d);
  contentChanged();
  return true;
}

// ---- Bitmap files: the graphics import, else (BMP) the framework's own reader.

#include "FNPath.h"
#include "UBitmapFile.h"
#include "UDIBitmap.h"

bool UBitmapFile::loadNative(const char* nativePath) {
  if (loadWithQuickTime(nativePath)) return true;
  FNPath path(nativePath, FPath::kFile);
  UDIBitmap* file = new (std::nothrow) UDIBitmap(&path, 32);
  if (!file) return false;
  const bool ok = file->getBits() && file->getDepth() == 32 &&
                  allocate(file->getWidth(), file->getHeight(), 32);
  if (ok) {
    for (int32 y = 0; y < height_; ++y)
      std::memcpy(pixels_ + static_cast<size_t>(y) * getRowBytes(), file->rowFromTop(y),
                  static_cast<size_t>(getRowBytes()));
    contentChanged();
  }
  file->dropReference();
  return ok;
}

// The colour key of the Quartz image stands in for a mask: nothing is built.
void UBitmap::makeMask(UBitmap&, const UColor&) { contentChanged(); }
void UBitmap::freeMask() { mask_ = nullptr; }

// ---- Adopting a Quartz image: drawn into own pixels of its size, then released.

bool UBitmap::takeNative(void* native) {
  CGImageRef image = static_cast<CGImageRef>(native);
  if (!image) return false;
  const size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
  if (width > static_cast<size_t>(kMaxSide) || height > static_cast<size_t>(kMaxSide) ||
      !allocate(static_cast<int32>(width), static_cast<int32>(height), 32))
    return false;
  CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
  CGContextRef context =
      CGBitmapContextCreate(pixels_, width_, height_, 8, getRowBytes(), space,
                            kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little);
  CGColorSpaceRelease(space);
  if (context) {
    CGContextDrawImage(context, CGRectMake(0, 0, width_, height_), image);
    CGContextRelease(context);
  }
  contentChanged();
  return true;
}

UBitmap::UBitmap(void* native) {
  takeNative(native);
  if (native) CGImageRelease(static_cast<CGImageRef>(native));
}
