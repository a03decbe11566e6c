/*
 * Fetches a native icon by number or by path, hands it to setIcon and picks the drawing route. The
 * flag given to setIcon is true where the constructor was given a size.
 */
#include "UIconBitmap.h"

UIconBitmap::UIconBitmap(const UPoint& size, int32 icon) : UBitmap(size.h, size.v) {
  setIcon(systemIcon(icon, size), true);
}

UIconBitmap::UIconBitmap(int32 icon) { setIcon(systemIcon(icon, UPoint(0, 0)), false); }

UIconBitmap::UIconBitmap(const UPoint& size, const FNPath* path, int32 iconIndex)
    : UBitmap(size.h, size.v) {
  setIcon(fileIcon(path, iconIndex), true);
}

UIconBitmap::UIconBitmap(const FNPath* path, int32 iconIndex) {
  setIcon(fileIcon(path, iconIndex), false);
}

UIconBitmap::~UIconBitmap() { releaseIcon(); }

bool UIconBitmap::draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
                       int16 mode) {
  // The disabled looks are tested first, so they apply even while an icon is held; in the other
  // modes drawIcon is not told the mode.
  if (mode == kModeDisabled || mode == kModeDisabledTransparent)
    return drawDisabled(device, source, destination, mode == kModeDisabledTransparent);
  if (!icon_) return drawStandard(device, source, destination, mode);
  return drawIcon(device, source, destination);
}
