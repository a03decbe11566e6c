// Tiling and cascading of top-level windows over a screen area: the shared part (which
// windows, the limit of 128) and the platform bodies that move them (TileWindows and
// CascadeWindows on Windows, the framework's own arrangement on the Mac).
#pragma once
#include "URect.h"
#include <vector>

class UWindow;

namespace windowarrange {
constexpr int32 kMaxWindows = 128;
// Cascaded windows step this far right and down (Mac).
constexpr int32 kCascadeStep = 20;

enum class Kind { kTileHorizontal, kTileVertical, kCascade };

// The windows of `list` not in `excluded` that have a native window, arranged over `area`
// (screen coordinates). See UWindow::tileChildWindows for the answer.
int32 arrange(Kind kind, const URect& area, const std::vector<UWindow*>& list,
              const std::vector<UWindow*>* excluded);

// Platform body: the windows are moved; the number arranged.
int32 nativeArrange(Kind kind, const URect& area, const std::vector<UWindow*>& windows);
} // namespace windowarrange
