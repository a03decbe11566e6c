// How a picture file read with a requested depth of 24 is held on each platform: Windows
// keeps 24-bit pixels (blue, green, red); the Mac holds 32-bit pixels (blue, green, red,
// alpha) whose alpha is opaque, and the bitmap answers no transparent colour.
#pragma once
#include "CmTypes.h"

namespace readat24 {
struct Layout {
  const char* platform;
  int32 depth;
  int32 bytesPerPixel;
  bool withAlpha;
  int32 rowBytesOf13; // a row of 13 pixels, padded to 4 bytes
  // The disabled look of such a picture without key: grey (r + g + b) / 11, a third of it
  // below 32 bits; alpha 80 below 32 bits, 255 / 4 at 32; premultiplied below 32 bits only.
  bool greyThird;
  int32 disabledAlpha;
  bool premultiplied;
};

constexpr Layout kLayouts[] = {
    {"Windows", 24, 3, false, 40, true, 80, true},
    {"Mac", 32, 4, true, 52, false, 255 / 4, false},
};
#if defined(_WIN32)
inline constexpr const Layout& kHere = kLayouts[0];
#else
inline constexpr const Layout& kHere = kLayouts[1];
#endif
} // namespace readat24
