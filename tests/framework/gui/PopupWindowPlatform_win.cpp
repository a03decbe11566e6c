#include "PopupWindowPlatform.h"
#include "UController.h"
#include "UWindow.h"
#include <gtest/gtest.h>
#include <windows.h>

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
