// The shared graphics world of the view offscreens: one QuickDraw offscreen as large as
// the desktop. Kept apart from the drawing units, whose text headers clash with the
// QuickTime ones. Main thread only.
#pragma once
#include "URect.h"

namespace offscreenworld {
struct Pixels {
  uint8* base = nullptr;
  int32 width = 0;
  int32 height = 0;
  int32 rowBytes = 0;
};
// Makes the world for the rectangle (clamped to the QuickDraw range); false leaves none.
[[nodiscard]] bool create(const URect& area);
void dispose();
// The world's pixels; an empty record without a world.
Pixels pixels();
} // namespace offscreenworld
