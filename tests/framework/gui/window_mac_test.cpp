// Mac window rules on the HIToolbox stand-in: equal minimum and maximum sizes take the
// resizable attribute away, unequal ones give it back.
#include "HIToolbox/HIToolbox.h"
#include "UController.h"
#include "UDocWindow.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

namespace {
TEST(MacWindowTest, EqualSizeLimitsRemoveTheGrowBox) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  UWindow* window = new UDocWindow(URect(100, 100, 300, 250), UWindow::kResizable, "limits");
  WindowRef native = static_cast<WindowRef>(window->getNativeHandle());
  WindowAttributes a = 0;
  GetWindowAttributes(native, &a);
  EXPECT_NE(a & kWindowResizableAttribute, 0u);
  window->setSizeLimits(URect(150, 100, 150, 100));
  GetWindowAttributes(native, &a);
  EXPECT_EQ(a & kWindowResizableAttribute, 0u);
  EXPECT_EQ(window->getWidth(), 150);
  EXPECT_EQ(window->getHeight(), 100);
  window->setSizeLimits(URect(80, 20, 10000, 10000));
  GetWindowAttributes(native, &a);
  EXPECT_NE(a & kWindowResizableAttribute, 0u);
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}
} // namespace
