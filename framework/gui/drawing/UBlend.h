// The software blend of one pixel, shared by the blending paths: the colour bytes (blue,
// green, red) of a 24- or 32-bit source pixel combined into a destination pixel with a
// constant alpha, 32-bit sources with their own premultiplied alpha too. The integer
// shortcuts of the formulas are kept, except that a fully transparent premultiplied source
// pixel leaves the destination exactly as it was (the shortcut would darken it by a step
// on every draw).
#pragma once
#include "CmTypes.h"
#include <algorithm>

inline void blendPixel(uint8* out, const uint8* in, int32 bytesPerPixel, uint32 alpha) {
  if (bytesPerPixel == 3) {
    for (int32 k = 0; k < 3; ++k)
      out[k] =
          alpha == 255 ? in[k] : static_cast<uint8>((alpha * in[k] + (255 - alpha) * out[k]) >> 8);
    return;
  }
  const uint32 a = in[3];
  if (a == 0 && in[0] == 0 && in[1] == 0 && in[2] == 0) return;
  if (alpha == 255) {
    for (int32 k = 0; k < 3; ++k)
      out[k] = static_cast<uint8>(std::min<uint32>((out[k] * (255 - a) >> 8) + in[k], 255));
  } else {
    const uint32 kw = (65025 - a * alpha) >> 8;
    for (int32 k = 0; k < 3; ++k)
      out[k] = static_cast<uint8>(std::min<uint32>((in[k] * alpha + out[k] * kw) >> 8, 255));
  }
}
