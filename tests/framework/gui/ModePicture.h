// The picture and the pixel arithmetic of the drawing-mode tests: two rows of four pixels
// (white, magenta and other colours) drawn over one background colour.
#pragma once
#include "CmTypes.h"
#include <algorithm>
#include <cstdlib>

namespace modepicture {
constexpr uint32 kBack = 0x204060;
constexpr uint32 kMagenta = 0xFF00FF;
constexpr uint32 kPicture[2][4] = {{0xFFFFFF, 0xFF0000, kMagenta, 0x0000FF},
                                   {0x00FF00, 0xFFFFFF, kMagenta, 0x808080}};

inline int32 channel(uint32 c, int32 shift) { return static_cast<int32>(c >> shift & 255); }
inline int32 sum(uint32 c) { return channel(c, 0) + channel(c, 8) + channel(c, 16); }

// What a pixel of the disabled look gives over the background: grey g at alpha a, blended
// (g premultiplied by a first when asked).
inline uint32 overBack(int32 g, int32 a, bool premultiplied) {
  const int32 s = premultiplied ? g * a / 255 : g;
  uint32 out = 0;
  for (int32 shift = 0; shift < 24; shift += 8) {
    const int32 v = std::min(255, s + channel(kBack, shift) * (255 - a) / 255);
    out |= static_cast<uint32>(v) << shift;
  }
  return out;
}

inline bool nearPixel(uint32 a, uint32 b, int32 tolerance) {
  for (int32 shift = 0; shift < 24; shift += 8)
    if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
  return true;
}
} // namespace modepicture
