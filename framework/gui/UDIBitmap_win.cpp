// Windows pixel memory of device-independent bitmaps: a DIB section made from the header.
#include "UDIBitmap.h"
#include <windows.h>

bool UDIBitmap::createNative() {
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(header_), DIB_RGB_COLORS, &bits,
                                     nullptr, 0);
  if (!section || !bits) return false;
  section_ = section;
  bits_ = static_cast<uint8*>(bits);
  return true;
}

void UDIBitmap::freeNativeSection() {
  if (section_) DeleteObject(static_cast<HBITMAP>(section_));
  section_ = nullptr;
  bits_ = nullptr;
}

void UDIBitmap::beginPixelAccess(UPhysicalDrawDevice&) { GdiFlush(); }
void UDIBitmap::endPixelAccess(UPhysicalDrawDevice&) {}
