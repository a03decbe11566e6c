// Windows arrangement: the system's TileWindows and CascadeWindows over the area (the
// desktop as parent; cascading skips disabled windows).
#include "UWindow.h"
#include "UWindowArrange.h"
#include <windows.h>

namespace windowarrange {
int32 nativeArrange(Kind kind, const URect& area, const std::vector<UWindow*>& windows) {
  std::vector<HWND> handles;
  for (UWindow* w : windows) handles.push_back(static_cast<HWND>(w->getNativeHandle()));
  RECT r{area.left, area.top, area.right, area.bottom};
  const auto count = static_cast<UINT>(handles.size());
  WORD arranged = 0;
  switch (kind) {
    case Kind::kTileHorizontal:
      arranged = TileWindows(nullptr, MDITILE_HORIZONTAL, &r, count, handles.data());
      break;
    case Kind::kTileVertical:
      arranged = TileWindows(nullptr, MDITILE_VERTICAL, &r, count, handles.data());
      break;
    case Kind::kCascade:
      arranged = CascadeWindows(nullptr, MDITILE_SKIPDISABLED, &r, count, handles.data());
      break;
  }
  // The framework's frames follow the native windows.
  for (UWindow* w : windows) {
    w->syncFrameFromNative();
    w->fitBoundsToFrame();
  }
  return arranged;
}
} // namespace windowarrange
