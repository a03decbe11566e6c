// Windows resource bitmaps: the system's loader, copied into the bitmap's own 32-bit section.
#include "UBitmapResource.h"
#include <windows.h>

bool UBitmapResource::loadResource() {
  HINSTANCE instance = module_ ? static_cast<HINSTANCE>(module_) : GetModuleHandleA(nullptr);
  if (id_ <= 0 || id_ > 0xFFFF) return false;
  HBITMAP loaded = LoadBitmapA(instance, MAKEINTRESOURCEA(id_));
  if (!loaded) return false;
  const bool ok = takeNative(loaded);
  DeleteObject(loaded);
  return ok;
}
