// Windows screen devices: the paint DC, or the window's own DC (released again), or a DC
// of the whole display (deleted again).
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

void UScreen::openDisplayContext() {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return;
  ownsContext_ = true;
  setContext(dc);
}

void UScreen::closeContext() {
  HDC dc = static_cast<HDC>(context);
  if (!dc) return;
  releaseRealized();
  if (ownsContext_ && wholeDisplay_)
    DeleteDC(dc);
  else if (ownsContext_)
    ReleaseDC(static_cast<HWND>(window_), dc);
  setContext(nullptr);
}
