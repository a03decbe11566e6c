/*
 * Answers the pop-up tests from the live Win32 windows: their extended styles and owner, their
 * drop target and the MDI client's position.
 */
#include "PopupWindowPlatform.h"
#include "UController.h"
#include "UWindow.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>

bool popuptest::checkFloatingStyles(UWindow* floating, bool panel) {
  HWND h = static_cast<HWND>(floating->getNativeHandle());
  const LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
  EXPECT_NE(ex & WS_EX_TOOLWINDOW, 0);
  if (panel) {
    EXPECT_EQ(GetWindow(h, GW_OWNER), static_cast<HWND>(UController::get().getFrameWindow()));
  } else {
    EXPECT_NE(ex & WS_EX_TOPMOST, 0);
  }
  return false;
}

bool popuptest::takesSystemDrops(UWindow* window) {
  // S_OK means a drop target was registered and is now gone, so a second call answers false.
  return RevokeDragDrop(static_cast<HWND>(window->getNativeHandle())) == S_OK;
}

bool popuptest::mdiClientOrigin(int32& x, int32& y) {
  HWND client = static_cast<HWND>(UController::get().getMDIClientWindow());
  if (!client) return false;
  // The client area's own (0, 0), turned into screen coordinates below.
  POINT origin{0, 0};
  ClientToScreen(client, &origin);
  x = origin.x;
  y = origin.y;
  return true;
}
