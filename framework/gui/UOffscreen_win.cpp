// Windows offscreens: a memory context with the target bitmap selected.
#include "UBitmap.h"
#include "UOffscreen.h"
#include <windows.h>

void UOffscreen::openOnBitmap() {
  if (!target_->getHandle()) return;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  // Keeps the bitmap the context was created with, because closeContext must select it back before
  // deleting the context; a bitmap still selected in a context cannot be deleted.
  platform_ = SelectObject(dc, static_cast<HBITMAP>(target_->getHandle()));
  setContext(dc);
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
  // An empty area counts as drawn, before either context is looked at.
  if (area_.isEmpty()) return true;
  HDC to = static_cast<HDC>(target->getContext());
  HDC from = static_cast<HDC>(context);
  if (!to || !from) return false;
  HRGN region = nullptr;
  if (clipRect) {
    region = CreateRectRgn(clipRect->left, clipRect->top, clipRect->right, clipRect->bottom);
    SelectClipRgn(to, region);
  }
  const BOOL ok = BitBlt(to, area_.left, area_.top, area_.getWidth(), area_.getHeight(), from,
                         area_.left, area_.top, mode == 2 ? 0x00990066 : SRCCOPY);
  // SelectClipRgn works on a copy, so the region can be deleted as soon as the blit is done.
  if (region) DeleteObject(region);
  return ok != 0;
}
