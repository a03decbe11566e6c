// The native palette of UPalette: a GDI logical palette whose entries 10 to 245 may be
// shared with other programs' colours (PC_NOCOLLAPSE), the ten first and ten last being the
// system's static colours.
#include "UPalette.h"
#include <windows.h>
#include <vector>

void UPalette::realizeNative() {
  if (!native_) {
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count_);
    LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(count_);
    for (int32 i = 0; i < count_; ++i) {
      PALETTEENTRY& e = lp->palPalEntry[i];
      e.peRed = static_cast<BYTE>(entries_[i] >> 16);
      e.peGreen = static_cast<BYTE>(entries_[i] >> 8);
      e.peBlue = static_cast<BYTE>(entries_[i]);
      e.peFlags = (i >= 10 && i <= 245) ? PC_NOCOLLAPSE : 0;
    }
    native_ = CreatePalette(lp);
    return;
  }
  PALETTEENTRY entries[kMaxCount];
  HPALETTE palette = static_cast<HPALETTE>(native_);
  GetPaletteEntries(palette, 0, static_cast<UINT>(count_), entries);
  for (int32 i = 0; i < count_; ++i) {
    entries[i].peRed = static_cast<BYTE>(entries_[i] >> 16);
    entries[i].peGreen = static_cast<BYTE>(entries_[i] >> 8);
    entries[i].peBlue = static_cast<BYTE>(entries_[i]);
  }
  SetPaletteEntries(palette, 0, static_cast<UINT>(count_), entries);
}

void UPalette::deleteNative() {
  if (native_) DeleteObject(static_cast<HPALETTE>(native_));
  native_ = nullptr;
}
