// Windows screen devices: the paint DC, or the window's own DC (released again).
#include "UScreen.h"
#include <windows.h>

void UScreen::openContext(void* paintContext) {
  HDC dc = static_cast<HDC>(paintContext);
  if (!dc) {
    dc = GetDC(static_cast<HWND>(window_));
    ownsContext_ = true;
  }
  if (dc) setContext(dc);
}

void UScreen::closeContext() {
  HDC dc = static_cast<HDC>(context);
  if (!dc) return;
  releaseRealized();
  if (ownsContext_) ReleaseDC(static_cast<HWND>(window_), dc);
  setContext(nullptr);
}
