/*
 * Directs mouse input to one window through Win32 capture; without a native handle nothing is
 * captured.
 */
#include "UWindowMover.h"
#include "UWindow.h"
#include <windows.h>

void UWindowMover::captureMouse(UWindow* window) {
  if (window && window->getNativeHandle()) SetCapture(static_cast<HWND>(window->getNativeHandle()));
}

void UWindowMover::releaseMouse() { ReleaseCapture(); }
