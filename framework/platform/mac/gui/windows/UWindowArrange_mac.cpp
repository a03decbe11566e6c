// Mac arrangement (no system call does it): tiles share the area in equal strips, rows for
// horizontal tiling and columns for vertical; cascaded windows step 20 pixels right and down
// from the area's corner, each as large as the area less the steps of the others.
#include "UWindow.h"
#include "UWindowArrange.h"

namespace windowarrange {
int32 nativeArrange(Kind kind, const URect& area, const std::vector<UWindow*>& windows) {
  const auto n = static_cast<int32>(windows.size());
  for (int32 i = 0; i < n; ++i) {
    UWindow* w = windows[static_cast<size_t>(i)];
    URect r;
    switch (kind) {
      case Kind::kTileHorizontal:
        r = URect(area.left, area.top + area.getHeight() * i / n, area.right,
                  area.top + area.getHeight() * (i + 1) / n);
        break;
      case Kind::kTileVertical:
        r = URect(area.left + area.getWidth() * i / n, area.top,
                  area.left + area.getWidth() * (i + 1) / n, area.bottom);
        break;
      case Kind::kCascade: {
        const int32 step = kCascadeStep * i;
        const int32 rest = kCascadeStep * (n - 1);
        r = URect(area.left + step, area.top + step, area.right - rest + step,
                  area.bottom - rest + step);
        break;
      }
    }
    w->moveTo(UPoint(r.left, r.top));
    w->setSize(UPoint(r.getWidth(), r.getHeight()));
  }
  return n;
}
} // namespace windowarrange
