/*
 * Walks the locked pixels of a bitmap through a pointer to the current pixel. The factory locks
 * the pixels, picks the accessor whose byte positions fit the platform's format and starts it at
 * pixel (0, 0). Moving the position keeps x, y and the pointer in step, and the colour methods
 * read and write at that pointer.
 */
#include "CBitmapPixelAccess.h"

#include "CBitmap.h"

namespace qxmgui {

CBitmapPixelAccess* CBitmapPixelAccess::create(CBitmap* bitmap, bool alphaPremultiplied) {
  if (bitmap == nullptr || bitmap->getPlatformBitmap() == nullptr) {
    return nullptr;
  }
  // A bitmap without pixels has no current pixel: getColor and setColor would reach
  // outside the pixel memory.
  const CPoint size = bitmap->getPlatformBitmap()->getSize();
  // Written as a negated test so that a size that is not a number is refused too.
  if (!(size.x >= 1 && size.y >= 1)) {
    return nullptr;
  }
  IPlatformBitmapPixelAccess* access = bitmap->getPlatformBitmap()->lockPixels(alphaPremultiplied);
  if (access == nullptr) {
    return nullptr;
  }
  CBitmapPixelAccess* result = nullptr;
  // The template arguments are the byte positions of red, green, blue and alpha: in BGRA blue
  // comes first, so red sits at 2.
  switch (access->getPixelFormat()) {
    case IPlatformBitmapPixelAccess::kARGB:
      result = new CBitmapPixelAccessOrder<1, 2, 3, 0>();
      break;
    case IPlatformBitmapPixelAccess::kRGBA:
      result = new CBitmapPixelAccessOrder<0, 1, 2, 3>();
      break;
    case IPlatformBitmapPixelAccess::kABGR:
      result = new CBitmapPixelAccessOrder<3, 2, 1, 0>();
      break;
    case IPlatformBitmapPixelAccess::kBGRA:
      result = new CBitmapPixelAccessOrder<2, 1, 0, 3>();
      break;
  }
  if (result) {
    result->init(bitmap, access);
  }
  // init() took its own reference, so this gives back the one from lockPixels(). With an unknown
  // format it was the only one known here.
  access->forget();
  return result;
}

CBitmapPixelAccess::~CBitmapPixelAccess() {
  if (pixelAccess) {
    pixelAccess->forget();
  }
}

bool CBitmapPixelAccess::isTypeOf(const char* className) const {
  return isName(className, "CBitmapPixelAccess") || CBaseObject::isTypeOf(className);
}

void CBitmapPixelAccess::init(CBitmap* bmp, IPlatformBitmapPixelAccess* access) {
  bitmap = bmp;
  pixelAccess = access;
  pixelAccess->remember();
  currentPos = pixelAccess->getAddress();
  if (bitmap->getPlatformBitmap()) {
    const CPoint size = bitmap->getPlatformBitmap()->getSize();
    maxX = static_cast<int32_t>(size.x) - 1;
    maxY = static_cast<int32_t>(size.y) - 1;
  }
}

// In a 3 by 2 bitmap, (2, 0) is followed by (0, 1), and at (2, 1) the call returns false and stays
// there. The signed 64-bit comparison keeps a maximum of -1 from turning into a huge unsigned
// number.
bool CBitmapPixelAccess::operator++() {
  if (static_cast<int64_t>(x) < maxX) {
    x++;
    currentPos += 4;
    return true;
  }
  if (static_cast<int64_t>(y) < maxY) {
    y++;
    x = 0;
    // Starts again from the row's address because a row may take more bytes than its pixels need.
    currentPos =
        pixelAccess->getAddress() + static_cast<int64_t>(y) * pixelAccess->getBytesPerRow();
    return true;
  }
  return false;
}

bool CBitmapPixelAccess::setPosition(uint32_t newX, uint32_t newY) {
  if (static_cast<int64_t>(newX) > maxX || static_cast<int64_t>(newY) > maxY) {
    return false;
  }
  x = newX;
  y = newY;
  currentPos = pixelAccess->getAddress() + static_cast<int64_t>(y) * pixelAccess->getBytesPerRow() +
               4 * static_cast<int64_t>(x);
  return true;
}

} // namespace qxmgui
