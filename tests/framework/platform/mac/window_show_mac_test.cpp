// How a Mac window comes on screen: the about box fades in (its opacity steps up to its own
// on the display) while other windows appear at once, and a show does not activate the
// window that the controller runs modally, which its run brings forward itself.
#include "CmObject.h"
#include "HIToolbox/HIToolbox.h"
#include "UController.h"
#include "UDocWindow.h"
#include "WindowTestSupport.h"
#include "X11Connection/X11Connection.h"
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <cstring>

namespace {
// A window of the about box's class name: the fade goes by that name.
class AboutLikeWindow : public UDocWindow {
public:
  using UDocWindow::UDocWindow;
  bool isTypeOf(const char* className) const override {
    return std::strcmp(className, "UAboutDialog") == 0 || UDocWindow::isTypeOf(className);
  }
};

class MacWindowShow : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    windowtest::runLoopFor(30);
    UController::get().reset();
  }
};

// The opacity changes the display saw on the window while it was shown, heard on a
// connection of the test's own, and whether the display has the window mapped after.
int opacityChangesWhileShowing(UWindow* window, bool& mapped) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return -1;
  const Window xid = QxmWindowXID(static_cast<WindowRef>(window->getNativeHandle()));
  const Atom opacity = XInternAtom(d, "_NET_WM_WINDOW_OPACITY", False);
  XSelectInput(d, xid, PropertyChangeMask);
  XSync(d, False);
  window->show();
  // The stand-in's requests are through once a round trip on its connection is.
  XSync(static_cast<Display*>(QxmX11Display()), False);
  XSync(d, False);
  int changes = 0;
  while (XPending(d) > 0) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == PropertyNotify && e.xproperty.atom == opacity) ++changes;
  }
  XWindowAttributes attributes;
  mapped = XGetWindowAttributes(d, xid, &attributes) && attributes.map_state == IsViewable;
  XCloseDisplay(d);
  return changes;
}

TEST_F(MacWindowShow, TheAboutBoxFadesInAndOtherWindowsDoNot) {
  struct Case {
    const char* name;
    bool about;
    bool fades;
  };
  const Case cases[] = {{"about box", true, true}, {"document window", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const URect frame(120, 120, 320, 240);
    UWindow* window =
        c.about ? new AboutLikeWindow(frame, 0, "about") : new UDocWindow(frame, 0, "document");
    bool mapped = false;
    const int changes = opacityChangesWhileShowing(window, mapped);
    if (c.fades)
      EXPECT_GE(changes, 3);
    else
      EXPECT_EQ(changes, 0);
    // Either way the window ends shown at its own opacity.
    WindowRef native = static_cast<WindowRef>(window->getNativeHandle());
    float alpha = 0;
    ASSERT_EQ(GetWindowAlpha(native, &alpha), noErr);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    EXPECT_TRUE(IsWindowVisible(native));
    EXPECT_TRUE(mapped);
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::screenshot(window, c.about ? "about_faded_in" : "document_shown");
    window->close();
    windowtest::runLoopFor(30);
  }
}

TEST_F(MacWindowShow, TheControllersModalWindowIsNotActivatedByItsShow) {
  struct Case {
    const char* name;
    bool modal;
  };
  const Case cases[] = {{"modal window", true}, {"other window", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UWindow* document = new UDocWindow(URect(100, 100, 300, 250), 0, "document");
    document->show();
    ASSERT_EQ(UController::get().getActiveWindow(), document);
    UWindow* window = new UDocWindow(URect(150, 150, 350, 300), 0, "progress");
    if (c.modal) UController::get().beginModalWindow(window);
    window->show();
    if (c.modal)
      EXPECT_NE(UController::get().getActiveWindow(), window);
    else
      EXPECT_EQ(UController::get().getActiveWindow(), window);
    if (c.modal) UController::get().endModalWindow(window);
    window->close();
    document->close();
    windowtest::runLoopFor(30);
  }
}
} // namespace
