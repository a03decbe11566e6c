/*
 * Keeps a single QuickDraw graphics world that create makes once and dispose frees. While it
 * exists, create answers true and ignores the new rectangle; pixels lends its memory, valid until
 * dispose.
 */
#include "UOffscreenWorld_mac.h"
#include "QuickTime/QuickTime.h"
#include <algorithm>

namespace {
GWorldPtr gWorld = nullptr;

// Clamps before narrowing, since a plain cast would wrap: 40000 becomes 32767, not -25536.
int16_t quickDraw(int32 v) { return static_cast<int16_t>(std::clamp(v, -32766, 32767)); }
} // namespace

namespace offscreenworld {
bool create(const URect& area) {
  if (gWorld) return true;
  Rect r;
  r.left = quickDraw(area.left);
  r.top = quickDraw(area.top);
  r.right = quickDraw(area.right);
  r.bottom = quickDraw(area.bottom);
  if (NewGWorld(&gWorld, 0, &r, nullptr, nullptr, 0) != noErr) gWorld = nullptr;
  return gWorld != nullptr;
}

void dispose() {
  if (gWorld) DisposeGWorld(gWorld);
  gWorld = nullptr;
}

Pixels pixels() {
  Pixels p;
  if (!gWorld || !gWorld->baseAddr) return p;
  p.base = gWorld->baseAddr;
  p.width = gWorld->bounds.right - gWorld->bounds.left;
  p.height = gWorld->bounds.bottom - gWorld->bounds.top;
  p.rowBytes = gWorld->rowBytes;
  return p;
}
} // namespace offscreenworld
