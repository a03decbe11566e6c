// Windows resource bitmaps: the system's loader, copied into the bitmap's own 32-bit section.
// On a display of 256 colours or fewer an 8-bit bitmap is first put into the application
// palette's indexes, so that its pixels are the colours that display shows.
#include "LittleEndian.h"
#include "UBitmapResource.h"
#include "UColorSpace.h"
#include "UPalette.h"
#include <cstdlib>
#include <windows.h>

namespace {
// The 8-bit bitmap resource as a section over the application palette; null when the
// resource is not such a bitmap or cannot be converted (the system's loader takes it then).
HBITMAP loadPaletteBitmap(HINSTANCE instance, int32 id, const UColorSpace& space) {
  HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2)); // RT_BITMAP
  HGLOBAL resource = found ? LoadResource(instance, found) : nullptr;
  const auto* packed = static_cast<const uint8*>(resource ? LockResource(resource) : nullptr);
  const DWORD size = found ? SizeofResource(instance, found) : 0;
  if (!packed || size < 40 || littleendian::get16(packed + 14) != 8) return nullptr;
  int64 convertedSize = 0;
  uint8* converted = space.convertDIB(packed, size, &convertedSize);
  if (!converted) return nullptr;
  const uint32 headerSize = littleendian::get32(converted);
  const int32 height = static_cast<int32>(littleendian::get32(converted + 8));
  const uint32 colors = littleendian::get32(converted + 32);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(converted);
  // The rows follow the header and a table area of four bytes per colour.
  const uint8* rows = converted + headerSize + 4 * static_cast<int64>(colors);
  HBITMAP section = nullptr;
  HDC screen = GetDC(nullptr);
  if (screen) {
    UPalette* palette = space.getPalette();
    HPALETTE native = palette ? static_cast<HPALETTE>(palette->getHandle()) : nullptr;
    HPALETTE old = native ? SelectPalette(screen, native, FALSE) : nullptr;
    if (native) RealizePalette(screen);
    void* bits = nullptr;
    section = CreateDIBSection(screen, info, DIB_PAL_COLORS, &bits, nullptr, 0);
    if (section && !SetDIBits(screen, section, 0, static_cast<UINT>(std::abs(height)), rows, info,
                              DIB_PAL_COLORS)) {
      DeleteObject(section);
      section = nullptr;
    }
    if (old) SelectPalette(screen, old, FALSE);
    ReleaseDC(nullptr, screen);
  }
  delete[] converted;
  return section;
}
} // namespace

bool UBitmapResource::loadResource() {
  HINSTANCE instance = module_ ? static_cast<HINSTANCE>(module_) : GetModuleHandleA(nullptr);
  if (id_ <= 0 || id_ > 0xFFFF) return false;
  HBITMAP loaded = nullptr;
  const UColorSpace* space = UColorSpace::get();
  const int32 colors = space ? space->getColorCount() : -1;
  if (colors > 0 && colors <= 256) loaded = loadPaletteBitmap(instance, id_, *space);
  if (!loaded) loaded = LoadBitmapA(instance, MAKEINTRESOURCEA(id_));
  if (!loaded) return false;
  const bool ok = takeNative(loaded);
  DeleteObject(loaded);
  return ok;
}
