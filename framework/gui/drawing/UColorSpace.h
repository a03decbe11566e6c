// The colour capability of the display: how many colours it shows and, on displays of 256
// colours or fewer, the application palette every device selects before drawing and into
// which the standard colours are mapped. One per process: the constructor registers it as
// the process-wide colour space (UColorSpace::get) and the destructor clears that. Main
// thread only.
#pragma once
#include "CmObject.h"

class UPalette;

class UColorSpace : public CmObject {
public:
  UColorSpace();
  UColorSpace(const UColorSpace&) = delete;
  UColorSpace& operator=(const UColorSpace&) = delete;
  ~UColorSpace() override;
  CM_DECLARE_CLASS

  static UColorSpace* get();

  // Number of display colours; -1 for 32 bits per pixel or more.
  int32 getColorCount() const { return colorCount_; }
  UPalette* getPalette() const { return palette_; }
  int32 getDepth() const { return depth_; }
  int32 nearestIndex(uint32 rgb) const;
  // A packed 8-bit bitmap (info header, colour table, pixels) turned into palette-index
  // form; the caller frees it with delete[]; null when the input is not such a bitmap, there
  // is no palette or no memory for the result. size is the byte length of the input.
  uint8* convertDIB(const uint8* packed, int64 size, int64* outSize = nullptr) const;
  // The same conversion onto a given palette of colorCount colours (1 to 256).
  static uint8* convertDIB(UPalette& palette, int32 colorCount, const uint8* packed, int64 size,
                           int64* outSize = nullptr);
  // Mac: the bitmaps' colours and a display change need nothing there.
  void releaseColors(UPalette*) {}
  void refresh() {}

  // The colour count of a display from its raster capabilities (what the constructor
  // reads from the screen): a palette size when it has a palette, else 2^bits, -1 at 32.
  static int32 colorCountOf(bool hasPalette, int32 paletteSize, int32 bitsPerPixel);

  // Raster capabilities that a colour space made afterwards takes in place of the screen's,
  // so that the space of a palette display can be made on a true-colour screen (tests);
  // clearDisplayOverride returns to the screen's.
  static void setDisplayOverride(bool hasPalette, int32 paletteSize, int32 bitsPerPixel);
  static void clearDisplayOverride();

private:
  // The override's capabilities in place of the probed ones, when one is set.
  static void applyDisplayOverride(bool& hasPalette, int32& paletteSize, int32& bitsPerPixel);
  // Reads the display's capabilities; with a palette display also the system palette.
  void probeDisplay();

  UPalette* palette_ = nullptr;
  int32 colorCount_ = -1;
  int32 depth_ = 32;
};
