// Windows icon bitmaps: system icons (LoadImage), file icons (ExtractIconEx), composed on
// green with DrawIconEx; drawn with DrawIconEx cut to the destination and the device's clip.
#include "FNPath.h"
#include "UColor.h"
#include "UIconBitmap.h"
#include "UPhysicalDrawDevice.h"
#include <windows.h>
#include <shellapi.h>

namespace {
// Standard icons 0, 1, 2: the system's question, exclamation and information icons.
constexpr int32 kFirstSystemIcon = 32514;
} // namespace

void* UIconBitmap::systemIcon(int32 icon, const UPoint& size) {
  if (icon < 0 || icon > 2) return nullptr;
  HANDLE shared = LoadImageA(nullptr, MAKEINTRESOURCEA(kFirstSystemIcon + icon), IMAGE_ICON, size.h,
                             size.v, LR_SHARED | LR_DEFAULTSIZE);
  // The shared icon stays the system's; the bitmap keeps a copy.
  return shared ? CopyIcon(static_cast<HICON>(shared)) : nullptr;
}

void* UIconBitmap::fileIcon(const FNPath* path, int32 iconIndex) {
  char file[MAX_PATH];
  if (path) {
    const FString text = path->getNativePath();
    if (text.isEmpty() || lstrlenA(text.text()) >= MAX_PATH) return nullptr;
    lstrcpyA(file, text.text());
  } else if (!GetModuleFileNameA(nullptr, file, MAX_PATH)) {
    return nullptr;
  }
  HICON large = nullptr;
  const UINT count = ExtractIconExA(file, iconIndex, &large, nullptr, 1);
  if (count != 1 || !large) {
    if (large) DestroyIcon(large);
    return nullptr;
  }
  return large;
}

void UIconBitmap::setIcon(void* icon, bool sized) {
  if (!icon) return;
  HICON handle = static_cast<HICON>(icon);
  icon_ = handle;
  if (!sized) {
    ICONINFO info = {};
    if (!GetIconInfo(handle, &info)) return;
    BITMAP bm = {};
    HBITMAP picture = info.hbmColor ? info.hbmColor : info.hbmMask;
    const bool ok = GetObjectA(picture, sizeof bm, &bm) != 0;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (!ok || !allocate(bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2, 32)) return;
  }
  if (!getPixels()) return;
  // Composed on the key colour green, so a plain copy leaves the icon's background out.
  setTransparentColor(UColor::standard(15));
  fill(UColor::standard(15));
  HDC memory = CreateCompatibleDC(nullptr);
  if (memory) {
    HGDIOBJ previous = SelectObject(memory, static_cast<HBITMAP>(handle_));
    DrawIconEx(memory, 0, 0, static_cast<HICON>(icon_), width_, height_, 0, nullptr, DI_NORMAL);
    SelectObject(memory, previous);
    DeleteDC(memory);
    GdiFlush();
  }
  contentChanged();
}

UIconBitmap::UIconBitmap(void* nativeIcon) {
  setIcon(nativeIcon ? CopyIcon(static_cast<HICON>(nativeIcon)) : nullptr, false);
}

void UIconBitmap::releaseIcon() {
  if (icon_) DestroyIcon(static_cast<HICON>(icon_));
  icon_ = nullptr;
}

bool UIconBitmap::drawIcon(UPhysicalDrawDevice& device, const URect& s, const URect& d) {
  HDC target = static_cast<HDC>(device.getContext());
  if (!target) return false;
  URect clip;
  device.getClipRect(clip);
  URect area(d);
  if (!area.intersect(clip)) return true;
  const int saved = SaveDC(target);
  IntersectClipRect(target, area.left, area.top, area.right, area.bottom);
  DrawIconEx(target, d.left - s.left, d.top - s.top, static_cast<HICON>(icon_), width_, height_, 0,
             nullptr, DI_NORMAL);
  RestoreDC(target, saved);
  return true;
}
