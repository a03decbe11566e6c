#pragma once
// Platform side of bitmaps: the pixels of one image and direct access to them.

#include "../CBaseObject.h"
#include "../CRect.h"

#include <cstdint>

namespace qxmgui {

class CResourceDescription;

class IPlatformBitmapPixelAccess : public CBaseObject {
public:
  enum PixelFormat : int32_t { kARGB = 0, kRGBA = 1, kABGR = 2, kBGRA = 3 };

  virtual uint8_t* getAddress() = 0;
  virtual int32_t getBytesPerRow() = 0;
  virtual PixelFormat getPixelFormat() = 0;
};

class IPlatformBitmap : public CBaseObject {
public:
  // With a size, a bitmap of that many pixels; without, an empty one for load().
  static IPlatformBitmap* create(const CPoint* size = nullptr);
  // Null when the file cannot be read as an image.
  static IPlatformBitmap* createFromPath(const char* absolutePath);

  virtual bool load(const CResourceDescription& desc) = 0;
  virtual const CPoint& getSize() const = 0;
  virtual IPlatformBitmapPixelAccess* lockPixels(bool alphaPremultiplied) = 0;
};

} // namespace qxmgui
