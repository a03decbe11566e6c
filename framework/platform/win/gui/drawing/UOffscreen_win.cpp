// Windows offscreens: a memory context with the target bitmap, or with the shared buffer
// bitmap (compatible with the screen, as large as the desktop), selected.
#include "UBitmap.h"
#include "UDesktop.h"
#include "UOffscreen.h"
#include "UScreen.h"
#include "UView.h"
#include "UWindow.h"
#include <windows.h>

namespace {
HBITMAP gShared = nullptr;
UPoint gSharedSize;

// Selects the bitmap into a new memory context; the context, or null.
HDC memoryContext(HBITMAP bitmap, void*& previous) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return nullptr;
  previous = SelectObject(dc, bitmap);
  return dc;
}
} // namespace

UBitmap* UOffscreen::getDrawnBitmap() const { return target_; }

void UOffscreen::openOnBitmap() {
  if (!target_->getHandle()) return;
  HDC dc = memoryContext(static_cast<HBITMAP>(target_->getHandle()), platform_);
  if (dc) setContext(dc);
}

bool UOffscreen::openOnSharedBuffer() {
  HDC dc = memoryContext(gShared, platform_);
  if (!dc) return false;
  setContext(dc);
  return true;
}

void UOffscreen::closeContext() {
  HDC dc = static_cast<HDC>(context);
  if (!dc) return;
  releaseRealized();
  SelectObject(dc, static_cast<HGDIOBJ>(platform_));
  DeleteDC(dc);
  setContext(nullptr);
}

bool UOffscreen::draw(UPhysicalDrawDevice* target, const URect* clipRect, int32 mode) {
  if (!target) return false;
  if (area_.isEmpty()) return true;
  HDC to = static_cast<HDC>(target->getContext());
  HDC from = static_cast<HDC>(context);
  if (!to || !from) return false;
  // The clip region of the copy is the target's only for the copy: its device keeps
  // its own record of the clip it applied.
  const int saved = clipRect ? SaveDC(to) : 0;
  if (clipRect) {
    HRGN region = CreateRectRgn(clipRect->left, clipRect->top, clipRect->right, clipRect->bottom);
    SelectClipRgn(to, region);
    if (region) DeleteObject(region);
  }
  const BOOL ok = BitBlt(to, area_.left, area_.top, area_.getWidth(), area_.getHeight(), from,
                         area_.left, area_.top, mode == 2 ? 0x00990066 : SRCCOPY);
  if (saved) RestoreDC(to, saved);
  return ok != 0;
}

bool UOffscreen::grabScreen() {
  HDC to = static_cast<HDC>(context);
  UWindow* window = view_ ? view_->getWindow() : nullptr;
  if (!to || !window || !window->getNativeHandle() || area_.isEmpty()) return false;
  UScreen* screen = new (std::nothrow) UScreen(window->getNativeHandle(), nullptr);
  if (!screen) return false;
  HDC from = static_cast<HDC>(screen->getContext());
  const BOOL ok = from && BitBlt(to, area_.left, area_.top, area_.getWidth(), area_.getHeight(),
                                 from, area_.left, area_.top, SRCCOPY);
  screen->dropReference();
  return ok != 0;
}

bool UOffscreen::createSharedBuffer() {
  if (gShared) return true;
  URect desk;
  UDesktop::getDesktopRect(desk);
  const int32 w = desk.getWidth(), h = desk.getHeight();
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  gShared = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  if (!gShared) return false;
  gSharedSize = UPoint(w, h);
  return true;
}

void UOffscreen::deleteSharedBuffer() {
  if (gShared) DeleteObject(gShared);
  gShared = nullptr;
  gSharedSize = UPoint();
}

bool UOffscreen::hasSharedBuffer() { return gShared != nullptr; }
UPoint UOffscreen::getSharedBufferSize() { return gSharedSize; }
