// Windows bitmaps: a 32-bit top-down DIB section, drawn with BitBlt or StretchBlt from a
// memory context.
#include "UBitmap.h"
#include "UPhysicalDrawDevice.h"
#include <windows.h>

bool UBitmap::allocate(int32 width, int32 height, int32 depth) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return false;
  handle_ = bitmap;
  pixels_ = static_cast<uint8*>(bits);
  width_ = width;
  height_ = height;
  depth_ = depth == 24 ? 24 : 32;
  return true;
}

void UBitmap::freeNative() {
  if (handle_) DeleteObject(static_cast<HBITMAP>(handle_));
  handle_ = nullptr;
  pixels_ = nullptr;
}

bool UBitmap::draw(UPhysicalDrawDevice& device, const URect& s, const URect& d, int16) {
  HDC target = static_cast<HDC>(device.getContext());
  if (!target || !handle_) return false;
  HDC source = CreateCompatibleDC(target);
  if (!source) return false;
  HGDIOBJ previous = SelectObject(source, static_cast<HBITMAP>(handle_));
  BOOL ok;
  if (s.getWidth() == d.getWidth() && s.getHeight() == d.getHeight()) {
    ok = BitBlt(target, d.left, d.top, d.getWidth(), d.getHeight(), source, s.left, s.top, SRCCOPY);
  } else {
    SetStretchBltMode(target, COLORONCOLOR);
    ok = StretchBlt(target, d.left, d.top, d.getWidth(), d.getHeight(), source, s.left, s.top,
                    s.getWidth(), s.getHeight(), SRCCOPY);
  }
  SelectObject(source, previous);
  DeleteDC(source);
  return ok != 0;
}
