// Mac pop-ups and the application's own events: the dispatcher's application-deactivated
// and application-hidden events deactivate a pop-up, which closes when it has state 0x200;
// the window classes, groups and attributes of pop-ups and panels.
#include "HIToolbox/HIToolbox.h"
#include "HIToolbox/WindowGroups.h"
#include "UDesktop.h"
#include "UPanel.h"
#include "UPopupWindow.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

namespace {
class PopupWindowMacTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    // The reset before initPlatform gives each test a controller without state from the one
    // before.
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override { UController::get().reset(); }
  // Returns void because ASSERT_EQ leaves the function with a plain return. The event is sent
  // synchronously, so a caller can check its effect on the next line.
  static void sendApplicationEvent(UInt32 kind) {
    EventRef e = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassApplication, kind, 0, 0, &e), noErr);
    EXPECT_EQ(SendEventToEventTarget(e, GetEventDispatcherTarget()), eventNotHandledErr)
        << "the event goes on to its normal target";
    ReleaseEvent(e);
  }
};

TEST_F(PopupWindowMacTest, ApplicationEventsCloseAPopupWithTheFlagOnly) {
  struct Case {
    const char* name;
    UInt32 kind;
    bool closeOnDeactivate;
    bool closes;
  };
  // The first and last rows send the same kind 2 and differ only in the flag, so the flag alone
  // decides whether the pop-up closes.
  const Case cases[] = {{"deactivated, flag", 2, true, true},
                        {"hidden, flag", 107, true, true},
                        {"active window changed, flag", 111, true, true},
                        {"deactivated, no flag", 2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* popup = new UPopupWindow(URect(100, 100, 200, 150), 0, "popup");
    // Closing uses up the creator's reference. This second one keeps the pointer valid for the
    // checks after the event and is dropped at the end.
    popup->addReference();
    popup->setCloseOnDeactivate(c.closeOnDeactivate);
    popup->show();
    ASSERT_TRUE(UDesktop::get().containsWindow(popup));
    sendApplicationEvent(c.kind);
    EXPECT_EQ(UDesktop::get().containsWindow(popup), !c.closes);
    // A pop-up that survived is closed by hand, so both outcomes reach the final dropReference
    // with only the test's reference left.
    if (!c.closes) popup->close();
    popup->dropReference();
  }
}

TEST_F(PopupWindowMacTest, ThePopupHasAGroupOfItsOwnAboveTheFloatingWindows) {
  // The pop-up is never shown: its native window, group and activation scope must be in place
  // after construction.
  auto* popup = new UPopupWindow(URect(100, 100, 200, 150), 0, "popup");
  auto window = static_cast<WindowRef>(popup->getNativeHandle());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetWindowClassOf(window), kSimpleWindowClass);
  WindowGroupRef group = GetWindowGroup(window);
  ASSERT_NE(group, nullptr);
  EXPECT_NE(group, GetWindowGroupOfClass(kFloatingWindowClass));
  int32_t level = 0;
  ASSERT_EQ(GetWindowGroupLevel(group, &level), noErr);
  EXPECT_EQ(level, 11);
  WindowGroupAttributes attributes = 0;
  ASSERT_EQ(GetWindowGroupAttributes(group, &attributes), noErr);
  // The attributes are compared as a whole, so an additional bit fails as well as a missing one.
  EXPECT_EQ(attributes, 0x0Du);
  WindowActivationScope scope = 0;
  ASSERT_EQ(GetWindowActivationScope(window, &scope), noErr);
  EXPECT_EQ(scope, kWindowActivationScopeIndependent);
  popup->dropReference();
}
TEST_F(PopupWindowMacTest, PanelsAreFloatingWindowsWithTheAttributesOfTheirStyle) {
  struct Case {
    const char* name;
    uint32 style;
    WindowClass windowClass;
    WindowAttributes attributes;
  };
  // The rows differ by style bits: resizing turns 0x1880000 into 0x11880010, which adds
  // 0x10000010. The second row has those bits over the plain 0x1880008 and 0x7 more for zoom and
  // close box.
  const Case cases[] = {
      {"plain", 0, kFloatingWindowClass, 0x1880008},
      {"resizable, zoom, close box", 0x1 | 0x4 | 0x10, kFloatingWindowClass, 0x1188001F},
      {"borderless", 0x10000000, kSimpleWindowClass, 0x1880000},
      {"borderless, resizable", 0x10000001, kSimpleWindowClass, 0x11880010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* panel = new UPanel(URect(100, 100, 300, 200), c.style, "panel");
    auto window = static_cast<WindowRef>(panel->getNativeHandle());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindowClassOf(window), c.windowClass);
    WindowAttributes attributes = 0;
    ASSERT_EQ(GetWindowAttributes(window, &attributes), noErr);
    EXPECT_EQ(attributes, c.attributes);
    // Checked for every row: a borderless panel has the simple window class but must still sit in
    // the floating windows' group.
    EXPECT_EQ(GetWindowGroup(window), GetWindowGroupOfClass(kFloatingWindowClass));
    // The flag is in none of the styles passed in, so the panel adds it itself.
    EXPECT_NE(panel->getStyleFlags() & UWindow::kMayMinimize, 0u);
    panel->dropReference();
  }
}
} // namespace
