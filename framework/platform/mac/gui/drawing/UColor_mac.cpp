// The Mac conversions of colours to and from QuickDraw's 16-bit RGB colour.
#include "QuickDraw/QuickDraw.h"
#include "UColor.h"

void UColor::setColorRef(const RGBColor& rgb) {
  kind = kDirect;
  red = rgb.red;
  green = rgb.green;
  blue = rgb.blue;
}

void UColor::getColorRef(RGBColor& rgb) const {
  if (kind == kDirect || kind == kPaletteRelative) {
    rgb.red = red;
    rgb.green = green;
    rgb.blue = blue;
    return;
  }
  Index2Color(kind, &rgb);
}
