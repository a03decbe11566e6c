// Mac window rules on the HIToolbox stand-in: equal minimum and maximum sizes take the
// resizable attribute away, unequal ones give it back; a change of the screen's size remakes
// the shared view buffer at the new size.
#include "HIToolbox/HIToolbox.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UOffscreen.h"
#include "WindowTestSupport.h"
#include <X11/Xlib.h>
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
// Another client's configure report of the root window, as the server sends when the screen
// changes size.
void sendRootConfigure(int width, int height) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  XEvent e{};
  e.xconfigure.type = ConfigureNotify;
  e.xconfigure.display = d;
  e.xconfigure.event = DefaultRootWindow(d);
  e.xconfigure.window = DefaultRootWindow(d);
  e.xconfigure.width = width;
  e.xconfigure.height = height;
  XSendEvent(d, DefaultRootWindow(d), False, StructureNotifyMask, &e);
  XCloseDisplay(d);
}

TEST(MacWindowTest, AScreenOfANewSizeRemakesTheSharedBufferAtThatSize) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  ASSERT_TRUE(UOffscreen::createSharedBuffer());
  const UPoint before = UOffscreen::getSharedBufferSize();
  ASSERT_GT(before.h, 100);
  ASSERT_GT(before.v, 100);

  sendRootConfigure(before.h - 64, before.v - 48);
  EXPECT_TRUE(windowtest::runLoopUntil(
      [&] { return UOffscreen::getSharedBufferSize() == UPoint(before.h - 64, before.v - 48); }));
  URect desk;
  UDesktop::getDesktopRect(desk);
  EXPECT_EQ(desk, URect(0, 0, before.h - 64, before.v - 48));

  // The same size again changes nothing; the old size brings the old buffer back.
  sendRootConfigure(before.h - 64, before.v - 48);
  windowtest::runLoopFor(50);
  EXPECT_EQ(UOffscreen::getSharedBufferSize(), UPoint(before.h - 64, before.v - 48));
  sendRootConfigure(before.h, before.v);
  EXPECT_TRUE(
      windowtest::runLoopUntil([&] { return UOffscreen::getSharedBufferSize() == before; }));
  UOffscreen::deleteSharedBuffer();
  UController::get().reset();
}
} // namespace
