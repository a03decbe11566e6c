// Windows bitmaps: a 32-bit top-down DIB section, drawn with BitBlt or StretchBlt from a
// memory context.
#include "UBitmap.h"
#include "UColor.h"
#include "UPhysicalDrawDevice.h"
#include <windows.h>

// Fills the members only once the section exists, so a refused size or a failed creation leaves
// the bitmap empty. Expects that no native bitmap is held yet, since handle_ is simply
// overwritten.
bool UBitmap::allocate(int32 width, int32 height, int32 depth) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height makes the rows run from the top. With width 10, pixel (3, 2) starts at
  // byte 2 * 40 + 3 * 4 = 92.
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
  // Only the recorded depth differs; the pixels take 32 bits either way.
  depth_ = depth == 24 ? 24 : 32;
  return true;
}

// Clearing both pointers makes a second call harmless; the recorded size stays.
void UBitmap::freeNative() {
  if (handle_) DeleteObject(static_cast<HBITMAP>(handle_));
  handle_ = nullptr;
  pixels_ = nullptr;
}

namespace {
using TransparentBltFunction = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int,
                                             UINT);
// The system's keyed copy, from the imaging library (loaded once, held for the run).
TransparentBltFunction transparentBlt() {
  // The initialiser runs once, so a failed lookup is kept as null too and is not tried again.
  static TransparentBltFunction f = [] {
    HMODULE imaging = LoadLibraryA("MSIMG32");
    return imaging ? reinterpret_cast<TransparentBltFunction>(
                         reinterpret_cast<void*>(GetProcAddress(imaging, "TransparentBlt")))
                   : nullptr;
  }();
  return f;
}
} // namespace

// A null key copies every pixel; with a key, source pixels of that colour leave the target as it
// was.
bool UBitmap::drawNative(UPhysicalDrawDevice& device, const URect& s, const URect& d,
                         const UColor* key) {
  HDC target = static_cast<HDC>(device.getContext());
  if (!target || !handle_) return false;
  TransparentBltFunction keyed = key ? transparentBlt() : nullptr;
  if (key && !keyed) return false;
  HDC source = CreateCompatibleDC(target);
  if (!source) return false;
  HGDIOBJ previous = SelectObject(source, static_cast<HBITMAP>(handle_));
  BOOL ok;
  if (keyed) {
    ok = keyed(target, d.left, d.top, d.getWidth(), d.getHeight(), source, s.left, s.top,
               s.getWidth(), s.getHeight(), RGB(key->red8(), key->green8(), key->blue8()));
  } else if (s.getWidth() == d.getWidth() && s.getHeight() == d.getHeight()) {
    ok = BitBlt(target, d.left, d.top, d.getWidth(), d.getHeight(), source, s.left, s.top, SRCCOPY);
  } else {
    SetStretchBltMode(target, HALFTONE);
    // HALFTONE stretching needs the brush origin set afterwards, or brushes may be misaligned.
    // Both settings stay on the target context.
    SetBrushOrgEx(target, 0, 0, nullptr);
    ok = StretchBlt(target, d.left, d.top, d.getWidth(), d.getHeight(), source, s.left, s.top,
                    s.getWidth(), s.getHeight(), SRCCOPY);
  }
  // A bitmap still selected into a context cannot be deleted, so the context's own one goes back
  // before freeNative may run.
  SelectObject(source, previous);
  DeleteDC(source);
  return ok != 0;
}
