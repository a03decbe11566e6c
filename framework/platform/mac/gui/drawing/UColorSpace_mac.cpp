// The Mac colour space describes the deepest active screen.
#include "QuickDraw/QuickDraw.h"
#include "UColorSpace.h"
#include "UPalette.h"

void UColorSpace::probeDisplay() {
  int32 depth = 8;
  for (GDHandle device = GetDeviceList(); device; device = GetNextDevice(device)) {
    if (!TestDeviceAttribute(device, screenDevice) || !TestDeviceAttribute(device, screenActive))
      continue;
    const PixMap& map = **(*device)->gdPMap;
    if (map.pixelSize > depth) depth = map.pixelSize;
  }
  bool hasPalette = false;
  int32 paletteSize = 0;
  applyDisplayOverride(hasPalette, paletteSize, depth);
  depth_ = depth;
  colorCount_ = colorCountOf(hasPalette, paletteSize, depth);
  // Without memory for the palette the space has none (each use checks).
  palette_ = new (std::nothrow) UPalette(256);
}
