/*
 * Takes the capture by SetCapture or ReleaseCapture; either way Windows sends WM_CAPTURECHANGED to
 * the window losing it.
 */
#include "CaptureLoss.h"
#include "UWindow.h"
#include "WindowTestSupport.h"
#include <windows.h>

namespace {
const CaptureLoss kLosses[] = {
    {"another window takes the capture",
     [](UWindow* other) { SetCapture(static_cast<HWND>(other->getNativeHandle())); }},
    {"the capture is released", [](UWindow*) { ReleaseCapture(); }},
};
} // namespace

int32 captureLosses(const CaptureLoss*& out) {
  out = kLosses;
  return static_cast<int32>(sizeof kLosses / sizeof kLosses[0]);
}

void endCaptureLoss(UWindow* window, UWindow*) {
  // After the first loss the other window still holds the capture.
  ReleaseCapture();
  windowtest::activate(window);
}
