#pragma once
// The Mac platform bitmap: loaded from the plug-in bundle's resources ("bmp%05d" or a name,
// trying png, bmp, jpg and pict) or from a file through ImageIO, drawn as a Quartz image,
// and, once drawn into or read, held in its own 32-bit A, R, G, B premultiplied buffer,
// which is then the master copy (the image is rebuilt from it after each change).

#include "../IPlatformBitmap.h"

#include "CoreGraphics/CoreGraphics.h"
#include "ImageIO/ImageIO.h"

#include <cstdint>
#include <string>

namespace qxmgui {

class CGBitmap : public IPlatformBitmap {
public:
  CGBitmap(); // empty, for load()
  explicit CGBitmap(const CPoint& size);

  bool isTypeOf(const char* className) const override;
  bool load(const CResourceDescription& desc) override;
  const CPoint& getSize() const override { return size; }
  IPlatformBitmapPixelAccess* lockPixels(bool alphaPremultiplied) override;

  // Takes the first image of the source (the source is retained).
  bool loadFromImageSource(CGImageSourceRef source);
  // The image for drawing (owned by the bitmap), or null when it holds nothing.
  CGImageRef getCGImage();
  // A new bitmap context on the buffer (the caller releases it), top-left origin, y down.
  CGContextRef createCGContext();
  void setDirty() { dirty = true; }
  uint8_t* getBits() const { return bits; }
  int32_t getBytesPerRow() const { return bytesPerRow; }

  // Bytes per row of a bitmap that wide: four per pixel, rounded up to a multiple of 16.
  static int32_t bytesPerRowFor(double width);
  // The resource file name of a description: its name, or "bmp%05d" of its number.
  static std::string resourceName(const CResourceDescription& desc);

protected:
  ~CGBitmap() override;

private:
  void allocBits();

  CPoint size;
  CGImageRef image = nullptr;
  CGImageSourceRef imageSource = nullptr;
  uint8_t* bits = nullptr;
  bool dirty = false;
  int32_t bytesPerRow = 0;
};

class CGBitmapPixelAccess : public IPlatformBitmapPixelAccess {
public:
  CGBitmapPixelAccess(CGBitmap* bitmap, bool alphaPremultiplied);

  uint8_t* getAddress() override { return bitmap->getBits(); }
  int32_t getBytesPerRow() override { return bitmap->getBytesPerRow(); }
  PixelFormat getPixelFormat() override { return kARGB; }

protected:
  ~CGBitmapPixelAccess() override;

private:
  CGBitmap* bitmap;
  bool premultiplied;
};

} // namespace qxmgui
