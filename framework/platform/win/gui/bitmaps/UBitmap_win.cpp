// Windows bitmaps: a 32-bit top-down DIB section, drawn with BitBlt or StretchBlt from a
// memory context.
#include "UBitmap.h"
#include "UColor.h"
#include "UImagingLibrary_win.h"
#include "UPhysicalDrawDevice.h"
#include <initializer_list>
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

namespace {
// A monochrome mask of the bitmap: the key's pixels white (1), all others black (0).
HBITMAP createMask(HDC reference, HBITMAP bitmap, const UColor* key) {
  BITMAP info = {};
  if (!GetObjectA(bitmap, sizeof info, &info)) return nullptr;
  HDC colour = CreateCompatibleDC(reference);
  HDC mono = CreateCompatibleDC(reference);
  HBITMAP mask = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
  if (colour && mono && mask) {
    HGDIOBJ oldColour = SelectObject(colour, bitmap);
    HGDIOBJ oldMono = SelectObject(mono, mask);
    SetMapMode(colour, GetMapMode(reference));
    const COLORREF oldBack = SetBkColor(colour, RGB(key->red8(), key->green8(), key->blue8()));
    BitBlt(mono, 0, 0, info.bmWidth, info.bmHeight, colour, 0, 0, SRCCOPY);
    SetBkColor(colour, oldBack);
    SelectObject(colour, oldColour);
    SelectObject(mono, oldMono);
  } else if (mask) {
    DeleteObject(mask);
    mask = nullptr;
  }
  if (colour) DeleteDC(colour);
  if (mono) DeleteDC(mono);
  return mask;
}

// The masked copy in eight raster steps through work bitmaps; the bitmap's own pixels are
// put back at the end.
bool drawMasked(HDC target, HBITMAP bitmap, HBITMAP mask, int32 dx, int32 dy, int32 sx, int32 sy,
                int32 w, int32 h) {
  BITMAP info = {};
  if (!GetObjectA(bitmap, sizeof info, &info)) return false;
  if (w == 0) w = info.bmWidth;
  if (h == 0) h = info.bmHeight;
  HDC dcBitmap = CreateCompatibleDC(target), dcMask = CreateCompatibleDC(target);
  HDC dcInverse = CreateCompatibleDC(target), dcWork = CreateCompatibleDC(target);
  HDC dcSave = CreateCompatibleDC(target);
  HBITMAP inverse = CreateBitmap(w, h, 1, 1, nullptr);
  HBITMAP work = CreateCompatibleBitmap(target, info.bmWidth, info.bmHeight);
  HBITMAP save = CreateCompatibleBitmap(target, w, h);
  const bool ok = dcBitmap && dcMask && dcInverse && dcWork && dcSave && inverse && work && save;
  if (ok) {
    HGDIOBJ o1 = SelectObject(dcBitmap, bitmap), o2 = SelectObject(dcMask, mask);
    HGDIOBJ o3 = SelectObject(dcInverse, inverse), o4 = SelectObject(dcWork, work);
    HGDIOBJ o5 = SelectObject(dcSave, save);
    BitBlt(dcSave, 0, 0, w, h, dcBitmap, sx, sy, SRCCOPY);
    BitBlt(dcInverse, 0, 0, w, h, dcMask, sx, sy, NOTSRCCOPY);
    BitBlt(dcWork, sx, sy, w, h, target, dx, dy, SRCCOPY);
    BitBlt(dcWork, sx, sy, w, h, dcMask, sx, sy, SRCAND);
    BitBlt(dcBitmap, sx, sy, w, h, dcInverse, 0, 0, SRCAND);
    BitBlt(dcWork, sx, sy, w, h, dcBitmap, sx, sy, SRCPAINT);
    BitBlt(target, dx, dy, w, h, dcWork, sx, sy, SRCCOPY);
    BitBlt(dcBitmap, sx, sy, w, h, dcSave, 0, 0, SRCCOPY);
    SelectObject(dcBitmap, o1), SelectObject(dcMask, o2), SelectObject(dcInverse, o3);
    SelectObject(dcWork, o4), SelectObject(dcSave, o5);
  }
  for (HBITMAP b : {inverse, work, save})
    if (b) DeleteObject(b);
  for (HDC dc : {dcBitmap, dcMask, dcInverse, dcWork, dcSave})
    if (dc) DeleteDC(dc);
  return ok;
}

} // namespace

// A keyed copy reads the pixels' colour bytes only: they are copied into a work section
// whose fourth bytes are 0, since a set fourth byte makes a pixel differ from the key in
// some implementations of TransparentBlt.
bool UBitmap::drawNative(UPhysicalDrawDevice& device, const URect& s, const URect& d,
                         const UColor* key) {
  HDC target = static_cast<HDC>(device.getContext());
  if (!target || !handle_) return false;
  UImagingLibrary::TransparentBltFunction keyed =
      key && !mask_ ? UImagingLibrary::transparentBlt() : nullptr;
  if (key && !keyed) {
    // The own mask: built once from the key, drawn unscaled and cut to the destination.
    if (!mask_) mask_ = createMask(target, static_cast<HBITMAP>(handle_), key);
    return mask_ && drawMasked(target, static_cast<HBITMAP>(handle_), static_cast<HBITMAP>(mask_),
                               d.left, d.top, s.left, s.top, d.getWidth(), d.getHeight());
  }
  URect part(s);
  HBITMAP work = nullptr;
  if (keyed) {
    if (!part.intersect(URect(width_, height_))) return true;
    UBitmap copy(part.getWidth(), part.getHeight(), 32);
    if (!copy.getPixels()) return false;
    GdiFlush();
    for (int32 y = 0; y < part.getHeight(); ++y) {
      const uint8* in = pixels_ + static_cast<size_t>(part.top + y) * getRowBytes() + 4 * part.left;
      uint8* out = copy.pixels_ + static_cast<size_t>(y) * copy.getRowBytes();
      for (int32 x = 0; x < part.getWidth(); ++x, in += 4, out += 4)
        out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 0;
    }
    work = static_cast<HBITMAP>(copy.handle_);
    copy.handle_ = nullptr;
    copy.pixels_ = nullptr;
  }
  HDC source = CreateCompatibleDC(target);
  if (!source) {
    if (work) DeleteObject(work);
    return false;
  }
  HGDIOBJ previous = SelectObject(source, work ? work : static_cast<HBITMAP>(handle_));
  BOOL ok;
  if (keyed) {
    // The work section holds the source part only, so the destination takes the part of the
    // destination that the clipped source covers.
    ok = keyed(target, d.left + (part.left - s.left) * d.getWidth() / s.getWidth(),
               d.top + (part.top - s.top) * d.getHeight() / s.getHeight(),
               part.getWidth() * d.getWidth() / s.getWidth(),
               part.getHeight() * d.getHeight() / s.getHeight(), source, 0, 0, part.getWidth(),
               part.getHeight(), RGB(key->red8(), key->green8(), key->blue8()));
  } else if (s.getWidth() == d.getWidth() && s.getHeight() == d.getHeight()) {
    ok = BitBlt(target, d.left, d.top, d.getWidth(), d.getHeight(), source, s.left, s.top, SRCCOPY);
  } else {
    SetStretchBltMode(target, HALFTONE);
    SetBrushOrgEx(target, 0, 0, nullptr);
    ok = StretchBlt(target, d.left, d.top, d.getWidth(), d.getHeight(), source, s.left, s.top,
                    s.getWidth(), s.getHeight(), SRCCOPY);
  }
  SelectObject(source, previous);
  DeleteDC(source);
  if (work) DeleteObject(work);
  return ok != 0;
}

// The target is the bitmap's native bitmap as its kind gives it (a device-independent
// bitmap's is its DIB section).
bool UBitmap::copyFromDevice(UPhysicalDrawDevice& device, const URect& from, const URect& to) {
  HDC screen = static_cast<HDC>(device.getContext());
  HBITMAP target = static_cast<HBITMAP>(getHandle());
  if (!screen || !target) return false;
  HDC memory = CreateCompatibleDC(screen);
  if (!memory) return false;
  HGDIOBJ previous = SelectObject(memory, target);
  if (from.getWidth() == to.getWidth() && from.getHeight() == to.getHeight()) {
    BitBlt(memory, to.left, to.top, to.getWidth(), to.getHeight(), screen, from.left, from.top,
           SRCCOPY);
  } else {
    SetStretchBltMode(memory, HALFTONE);
    StretchBlt(memory, to.left, to.top, to.getWidth(), to.getHeight(), screen, from.left, from.top,
               from.getWidth(), from.getHeight(), SRCCOPY);
  }
  SelectObject(memory, previous);
  DeleteDC(memory);
  GdiFlush(); // the pixels are read directly next
  contentChanged();
  return true;
}

bool UBitmap::copyFrom(const UBitmap& source, const URect& s, const URect& d) {
  HBITMAP target = static_cast<HBITMAP>(getHandle());
  if (!target) return false;
  // The source's native bitmap as its kind gives it, too (a device-independent bitmap keeps
  // its pixels in its DIB section, not in the plain bitmap's field).
  HBITMAP sourceBitmap = static_cast<HBITMAP>(source.getHandle());
  if (!sourceBitmap) return true;
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(nullptr);
  if (from && to) {
    HGDIOBJ oldFrom = SelectObject(from, sourceBitmap);
    HGDIOBJ oldTo = SelectObject(to, target);
    if (s.getWidth() == d.getWidth() && s.getHeight() == d.getHeight()) {
      BitBlt(to, d.left, d.top, d.getWidth(), d.getHeight(), from, s.left, s.top, SRCCOPY);
    } else {
      SetStretchBltMode(to, HALFTONE);
      StretchBlt(to, d.left, d.top, d.getWidth(), d.getHeight(), from, s.left, s.top, s.getWidth(),
                 s.getHeight(), SRCCOPY);
    }
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  }
  if (from) DeleteDC(from);
  if (to) DeleteDC(to);
  GdiFlush();
  contentChanged();
  return true;
}

// ---- Bitmap files: the system's loader, copied into the bitmap's own 32-bit section.

#include "UBitmapFile.h"

bool UBitmapFile::loadNative(const char* nativePath) {
  HBITMAP loaded = static_cast<HBITMAP>(
      LoadImageA(nullptr, nativePath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (!loaded) return false;
  const bool ok = takeNative(loaded);
  DeleteObject(loaded);
  return ok;
}

// Another native bitmap's picture, at its size, in the bitmap's own 32-bit section.
bool UBitmap::takeNative(void* native) {
  BITMAP info = {};
  HBITMAP from = static_cast<HBITMAP>(native);
  if (!from || !GetObjectA(from, sizeof info, &info) ||
      !allocate(info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight,
                info.bmBitsPixel == 32 ? 32 : 24))
    return false;
  HDC source = CreateCompatibleDC(nullptr);
  HDC target = CreateCompatibleDC(nullptr);
  if (source && target) {
    HGDIOBJ oldSource = SelectObject(source, from);
    HGDIOBJ oldTarget = SelectObject(target, static_cast<HBITMAP>(handle_));
    BitBlt(target, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
  }
  if (source) DeleteDC(source);
  if (target) DeleteDC(target);
  contentChanged();
  return true;
}

UBitmap::UBitmap(void* native) {
  takeNative(native);
  if (native) DeleteObject(static_cast<HBITMAP>(native));
}

void UBitmap::makeMask(UBitmap& source, const UColor& key) {
  freeMask();
  if (source.handle_) {
    HDC screen = GetDC(nullptr);
    mask_ = createMask(screen, static_cast<HBITMAP>(source.handle_), &key);
    ReleaseDC(nullptr, screen);
  }
  contentChanged();
}

void UBitmap::freeMask() {
  if (mask_) DeleteObject(static_cast<HBITMAP>(mask_));
  mask_ = nullptr;
}
