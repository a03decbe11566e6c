// Windows pixel memory of device-independent bitmaps: a DIB section made from the header.
#include "UDIBitmap.h"
#include "UImagingLibrary_win.h"
#include "FPreInitializer.h"
#include "FTerminator.h"
#include "UPalette.h"
#include "UPhysicalDrawDevice.h"
#include <cstring>
#include <windows.h>

// DIB sections pad their rows to 4 bytes.
const int32 UDIBitmap::kRowAlignment = 4;

// Needs header_ filled in beforehand, since size, depth and colours come from it. The section owns
// the pixel memory, and bits_ merely points into it.
bool UDIBitmap::createNative() {
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(header_),
                                     DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) return false;
  section_ = section;
  bits_ = static_cast<uint8*>(bits);
  return true;
}

// Deleting the section also frees the pixels, so both fields are cleared together; a second call
// does nothing.
void UDIBitmap::freeNativeSection() {
  if (section_) DeleteObject(static_cast<HBITMAP>(section_));
  section_ = nullptr;
  bits_ = nullptr;
}

// Windows holds what the handler read at the requested depth.
int32 UDIBitmap::handlerDepth(int32 requested) { return requested; }
void UDIBitmap::holdRead(int32) {}

void* UDIBitmap::getHandle() const { return section_; }
void UDIBitmap::releaseImage() const {}

// The same depth, palette and bytes (both row lengths are those of the same width and depth).
void UDIBitmap::copyPixelsOf(const UDIBitmap& source) {
  // The depth is taken over even when the source has no pixels or the creation below fails.
  depth_ = source.depth_;
  if (!source.bits_) return;
  UDibPalette* palette = source.getPalette();
  const bool made = create(source.depth_, palette);
  // getPalette handed out a reference, which is given back whether or not create succeeded.
  if (palette) palette->dropReference();
  if (made) {
    // GDI may still hold queued drawing for the source, which must reach its memory before the
    // bytes are read directly.
    GdiFlush();
    std::memcpy(bits_, source.bits_, static_cast<size_t>(getRowBytes()) * height_);
  }
}

// Completes queued GDI drawing so that direct access sees the finished pixels; nothing has to be
// undone afterwards.
void UDIBitmap::beginPixelAccess(UPhysicalDrawDevice&) { GdiFlush(); }
void UDIBitmap::endPixelAccess(UPhysicalDrawDevice&) {}

// ---- The system imaging library, bound at start-up by the pre-initializer "UBitmap" (or on
// first use); without it blending falls back to software.

namespace {
HMODULE gImaging = nullptr;
UImagingLibrary::AlphaBlendFunction gAlphaBlend = nullptr;
UImagingLibrary::TransparentBltFunction gTransparentBlt = nullptr;
UImagingLibrary::GradientFillFunction gGradientFill = nullptr;

template <typename Function>
Function lookUp(const char* name) {
  // A name the library lacks gives null for that function alone, so each pointer is tested
  // separately by its users.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(gImaging, name)));
}

// May be called repeatedly: the library is loaded only while gImaging is null, so a single
// FreeLibrary balances it. The result is true even when loading fails; the null pointers tell the
// users.
bool bindImagingLibrary() {
  if (!gImaging) gImaging = LoadLibraryA("MSIMG32");
  if (gImaging) {
    gAlphaBlend = lookUp<UImagingLibrary::AlphaBlendFunction>("AlphaBlend");
    gTransparentBlt = lookUp<UImagingLibrary::TransparentBltFunction>("TransparentBlt");
    gGradientFill = lookUp<UImagingLibrary::GradientFillFunction>("GradientFill");
  }
  return true;
}
// The pointers lead into the library's code, so they are cleared before it is freed. A later
// accessor call would load it again.
bool releaseImagingLibrary() {
  gAlphaBlend = nullptr;
  gTransparentBlt = nullptr;
  gGradientFill = nullptr;
  if (gImaging) FreeLibrary(gImaging);
  gImaging = nullptr;
  return true;
}
FPreInitializer gImagingPreInitializer(bindImagingLibrary, "UBitmap", 0);
FTerminator gImagingTerminator(releaseImagingLibrary, "UBitmap");

void bindOnFirstUse() {
  // After a failed load gImaging stays null, so the next call tries again.
  if (!gImaging) bindImagingLibrary();
}
} // namespace

UImagingLibrary::AlphaBlendFunction UImagingLibrary::alphaBlend() {
  bindOnFirstUse();
  return gAlphaBlend;
}
// May return null; UBitmap::drawNative then draws a keyed copy through its own mask.
UImagingLibrary::TransparentBltFunction UImagingLibrary::transparentBlt() {
  bindOnFirstUse();
  return gTransparentBlt;
}
UImagingLibrary::GradientFillFunction UImagingLibrary::gradientFill() {
  bindOnFirstUse();
  return gGradientFill;
}
// Only reports the state and does not bind, so it is false before the first use or start-up
// binding.
bool UImagingLibrary::isLoaded() { return gImaging != nullptr; }

// Stretches the source part over the destination with one overall opacity, where alpha runs from 0
// for invisible to 255 for full.
bool UDIBitmap::drawBlendedNative(UPhysicalDrawDevice& device, const URect& s, const URect& d,
                                  int32 alpha) {
  HDC target = static_cast<HDC>(device.getContext());
  if (!gImaging) bindImagingLibrary();
  if (!target || !section_ || !device.prepareImage()) return false;
  if (!gAlphaBlend) return UPhysicalDrawDevice::drawBlended(device, d, this, s, alpha);
  HDC source = CreateCompatibleDC(target);
  if (!source) return false;
  HGDIOBJ previous = SelectObject(source, static_cast<HBITMAP>(section_));
  // Alpha is narrowed to a byte, so 256 would become 0. At 32 bits the pixels' own alpha counts
  // too, and AlphaBlend expects their colours already multiplied by it; at other depths alpha 128
  // simply mixes about half and half.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha),
                         static_cast<BYTE>(depth_ == 32 ? AC_SRC_ALPHA : 0)};
  const BOOL ok = gAlphaBlend(target, d.left, d.top, d.getWidth(), d.getHeight(), source, s.left,
                              s.top, s.getWidth(), s.getHeight(), blend);
  SelectObject(source, previous);
  DeleteDC(source);
  return ok != 0;
}

bool UDIBitmap::drawPlainNative(UPhysicalDrawDevice& device, const URect& s, const URect& d) {
  HDC target = static_cast<HDC>(device.getContext());
  if (!target || !bits_ || !header_) return false;
  // The rows are stored bottom-up, so the source's y counts from the bottom edge, also for a
  // part that starts at the top row.
  const int32 sourceY = height_ - s.bottom;
  // In a bitmap 100 rows high, the part from top 10 to bottom 30 has sourceY 70 and spans 20 rows.
  // The result is the number of rows copied, so 0 means failure.
  return StretchDIBits(target, d.left, d.top, d.getWidth(), d.getHeight(), s.left, sourceY,
                       s.getWidth(), s.getHeight(), bits_,
                       reinterpret_cast<const BITMAPINFO*>(header_), DIB_RGB_COLORS, SRCCOPY) != 0;
}

// The base method asks getHandle for its target, which here is the DIB section, so the copy lands
// in this bitmap's own pixels.
bool UDIBitmap::copyFrom(const UBitmap& source, const URect& sourceRect, const URect& destination) {
  return UBitmap::copyFrom(source, sourceRect, destination);
}

bool UDIBitmap::copyFromDevice(UPhysicalDrawDevice& device, const URect& deviceRect,
                               const URect& bitmapRect) {
  return UBitmap::copyFromDevice(device, deviceRect, bitmapRect);
}
