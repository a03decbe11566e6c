/*
 * Registers the display's single colour space and rewrites packed 8-bit bitmaps so that their
 * pixels index a palette. The constructor sets the file-wide pointer, then probes the display for
 * the palette, colour count and depth that the queries rely on. An override sits in a second
 * file-wide record, so it has to be set before the object is made. The member convertDIB passes
 * the object's own palette to the static form, which does the work.
 */
#include "UColorSpace.h"
#include "LittleEndian.h"
#include "FClass.h"
#include "UColor.h"
#include "UPalette.h"
#include <cstring>
#include <new>

namespace {
UColorSpace* gColorSpace = nullptr;

struct DisplayOverride {
  bool set = false;
  bool hasPalette = false;
  int32 paletteSize = 0;
  int32 bitsPerPixel = 32;
} gDisplayOverride;
// Null while a colour space exists, since a second constructor run would take over the global
// pointer.
CmObject* newColorSpace() { return gColorSpace ? nullptr : new (std::nothrow) UColorSpace; }

} // namespace

CM_DEFINE_CLASS(UColorSpace, CmObject, newColorSpace, 0)

UColorSpace::UColorSpace() {
  gColorSpace = this;
  probeDisplay();
}

UColorSpace::~UColorSpace() {
  if (palette_) {
    palette_->dropReference();
    // Without this the standard colours would stay indices into a palette this space has given up.
    UColor::resetStandardColors();
  }
  if (gColorSpace == this) gColorSpace = nullptr;
}

UColorSpace* UColorSpace::get() { return gColorSpace; }

void UColorSpace::setDisplayOverride(bool hasPalette, int32 paletteSize, int32 bitsPerPixel) {
  gDisplayOverride = {true, hasPalette, paletteSize, bitsPerPixel};
}

void UColorSpace::clearDisplayOverride() { gDisplayOverride = {}; }

void UColorSpace::applyDisplayOverride(bool& hasPalette, int32& paletteSize, int32& bitsPerPixel) {
  if (!gDisplayOverride.set) return;
  hasPalette = gDisplayOverride.hasPalette;
  paletteSize = gDisplayOverride.paletteSize;
  bitsPerPixel = gDisplayOverride.bitsPerPixel;
}

int32 UColorSpace::colorCountOf(bool hasPalette, int32 paletteSize, int32 bits) {
  if (hasPalette) return paletteSize;
  // 8 bits without a palette give 1 << 8 = 256; at 32 bits the shift would exceed int32.
  return bits < 32 ? (1 << bits) : -1;
}

int32 UColorSpace::nearestIndex(uint32 rgb) const {
  return palette_ ? palette_->nearestIndex(rgb) : -1;
}

// The pixel count and table size come from the header: both are checked against the
// input's length before any byte is read or written.
uint8* UColorSpace::convertDIB(const uint8* packed, int64 size, int64* outSize) const {
  if (!palette_) return nullptr;
  return convertDIB(*palette_, colorCount_, packed, size, outSize);
}

uint8* UColorSpace::convertDIB(UPalette& palette, int32 colorCount, const uint8* packed, int64 size,
                               int64* outSize) {
  if (!packed || size < 40 || colorCount <= 0 || colorCount > 256) return nullptr;
  const uint32 headerSize = littleendian::get32(packed);
  const int32 width = static_cast<int32>(littleendian::get32(packed + 4));
  const int32 height = static_cast<int32>(littleendian::get32(packed + 8));
  const uint16 bits = littleendian::get16(packed + 14);
  uint32 used = littleendian::get32(packed + 32);
  if (headerSize < 40 || bits != 8 || width <= 0 || height == 0 || used > 256) return nullptr;
  // A negative height marks rows stored top-down; widening before the negation keeps the smallest
  // int32 from overflowing.
  const int64 rows = height < 0 ? -static_cast<int64>(height) : height;
  // Rows are padded to four bytes: a width of 5 gives (5 + 3) / 4 * 4 = 8.
  const int64 rowBytes = (static_cast<int64>(width) + 3) / 4 * 4;
  const uint32 n = used ? used : 256;
  const int64 tableOffset = headerSize;
  const int64 pixelOffset = tableOffset + static_cast<int64>(n) * 4;
  if (pixelOffset + rowBytes * rows > size) return nullptr;

  // Only the pixels count: the padding at the end of each row is no colour.
  bool occurs[256] = {};
  const uint8* pixels = packed + pixelOffset;
  for (int64 y = 0; y < rows; ++y)
    for (int32 x = 0; x < width; ++x) occurs[pixels[y * rowBytes + x]] = true;
  // Pixel values beyond the input's colour table keep index 0.
  uint16 mapped[256] = {};
  for (uint32 i = 0; i < n; ++i) {
    if (!occurs[i]) continue;
    const uint8* entry = packed + tableOffset + 4 * i;
    // Entries are stored blue, green, red: the bytes 10 20 30 hex become 0x302010.
    const uint32 rgb = static_cast<uint32>(entry[2]) << 16 | entry[1] << 8 | entry[0];
    int32 index = palette.findEntry(rgb);
    // An exact match gains one use per table entry, however many pixels show it; a nearest match
    // gains none.
    if (index >= 0)
      palette.addUse(index);
    else
      index = palette.nearestIndex(rgb);
    mapped[i] = static_cast<uint16>(index < 0 ? 0 : index);
  }
  const int64 outTable = static_cast<int64>(colorCount) * 4;
  const int64 total = headerSize + outTable + rowBytes * rows;
  uint8* out = new (std::nothrow) uint8[static_cast<size_t>(total)];
  if (!out) return nullptr;
  std::memcpy(out, packed, headerSize);
  const uint32 count = static_cast<uint32>(colorCount);
  std::memcpy(out + 32, &count, 4);
  std::memset(out + headerSize, 0, static_cast<size_t>(outTable));
  // The new table holds 16-bit indices, low byte first, instead of four-byte colours, so only its
  // first half is filled: 16 colours use 32 of 64 bytes.
  for (int32 i = 0; i < colorCount; ++i) {
    out[headerSize + 2 * i] = static_cast<uint8>(i);
    out[headerSize + 2 * i + 1] = static_cast<uint8>(i >> 8);
  }
  uint8* outPixels = out + headerSize + outTable;
  for (int64 i = 0; i < rowBytes * rows; ++i) outPixels[i] = static_cast<uint8>(mapped[pixels[i]]);
  if (outSize) *outSize = total;
  return out;
}
