// The Windows display's colours: raster capabilities of the screen's context, and on a
// palette display the system palette with its twenty static colours reserved.
#include "UColor.h"
#include "UColorSpace.h"
#include "UPalette.h"
#include <windows.h>

void UColorSpace::probeDisplay() {
  HDC screen = GetDC(nullptr);
  if (!screen) return;
  bool hasPalette = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
  int32 paletteSize = GetDeviceCaps(screen, SIZEPALETTE);
  int32 bits = GetDeviceCaps(screen, BITSPIXEL);
  applyDisplayOverride(hasPalette, paletteSize, bits);
  depth_ = bits;
  colorCount_ = colorCountOf(hasPalette, paletteSize, depth_);
  if (static_cast<uint32>(colorCount_) <= 256) {
    // Without memory for the palette the space has none (each use checks).
    palette_ = new (std::nothrow) UPalette(256);
    if (!palette_) {
      ReleaseDC(nullptr, screen);
      return;
    }
    PALETTEENTRY entries[256] = {};
    GetSystemPaletteEntries(screen, 0, 256, entries);
    for (int32 i = 0; i < 256; ++i) {
      const uint32 rgb =
          static_cast<uint32>(entries[i].peRed) << 16 | entries[i].peGreen << 8 | entries[i].peBlue;
      if (i < 10 || i > 245)
        palette_->setEntryWithCount(rgb, i, 1);
      else
        palette_->setColor(rgb, i);
    }
    UColor::mapStandardColors(*palette_);
  }
  ReleaseDC(nullptr, screen);
}
