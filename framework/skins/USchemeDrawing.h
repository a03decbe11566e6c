// The scheme's own drawing helpers, shared by the element bodies of both platforms: the
// colour indexes the elements draw with and the line helpers over a draw device.
#pragma once
#include "UDrawDevice.h"

namespace schemedraw {
constexpr int32 kButtonFace = 0;
constexpr int32 kButtonHilight = 1;
constexpr int32 kButtonTop = 2;
constexpr int32 kButtonBottom = 3;
constexpr int32 kButtonTop2 = 4;
constexpr int32 kButtonBottom2 = 5;
constexpr int32 kFrame = 6;
constexpr int32 kFrameTop = 7;
constexpr int32 kFrameBottom = 8;
constexpr int32 kDataFieldBack = 12;
constexpr int32 kDataFieldFore = 13;
constexpr int32 kDataFieldTop = 15;
constexpr int32 kDataFieldBottom = 16;
constexpr int32 kDialogBack = 18;
constexpr int32 kSelect = 25;
constexpr int32 kMenuBack = 34;
// A built-in colour, not a scheme index: the value bar's default blue.
constexpr int32 kValueBarColor = 18;

inline void line(UDrawDevice& d, int32 h1, int32 v1, int32 h2, int32 v2) {
  d.moveTo(UPoint(h1, v1));
  d.lineTo(UPoint(h2, v2));
}
inline void chain(UDrawDevice& d, int32 h1, int32 v1, int32 h2, int32 v2, int32 h3, int32 v3) {
  line(d, h1, v1, h2, v2);
  d.lineTo(UPoint(h3, v3));
}
} // namespace schemedraw
