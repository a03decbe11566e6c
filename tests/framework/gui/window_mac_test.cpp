// Mac window rules on the HIToolbox stand-in: equal minimum and maximum sizes take the
// resizable attribute away, unequal ones give it back; a change of the screen's size remakes
// the shared view buffer at the new size.
#include "CoreGraphics/CoreGraphics.h"
#include "HIToolbox/Controls.h"
#include "HIToolbox/HIToolbox.h"
#include "UApplication.h"
#include "UCarbonEventHandler.h"
#include "IController.h"
#include "IWindowMover.h"
#include "IViewServices.h"
#include "UController.h"
#include "UValue.h"
#include "UView.h"
#include "UDesktop.h"
#include "FMessage.h"
#include "MenuTestSupport.h"
#include "UDialog.h"
#include "UDocWindow.h"
#include "UModalDialog.h"
#include "UPanel.h"
#include "UMenu.h"
#include "UPlatformMenu.h"
#include "UOffscreen.h"
#include "UPen.h"
#include "WindowTestSupport.h"
#include "ViewTestSupport.h"
#include "UToolTip.h"
#include "UWindowShape.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "HIToolbox/AppleEvents.h"
#include "HIToolbox/HITheme.h"
#include "CoreServices/Files.h"
#include "UFileSelector.h"
#include "UKeyCode.h"
#include "TempFolder.h"
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <fstream>
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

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
// A throttled idle pass runs when it is due and sets the next 10 ms ahead; one asked for
// sooner is skipped at once instead of waiting on the main thread.
TEST(MacWindowTest, AnIdlePassAskedForTooSoonIsSkipped) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  // The pace is only seen when the two asks come within a few milliseconds of each other; a
  // busy machine may need more than one try.
  bool seen = false;
  const auto waitOutThePace = [] {
    const uint32 from = UController::getMilliseconds();
    while (UController::getMilliseconds() - from < 12) {}
  };
  for (int32 attempt = 0; attempt < 20 && !seen; ++attempt) {
    waitOutThePace();
    const int32 before = c.getIdlePasses();
    const uint32 start = UController::getMilliseconds();
    c.onIdle(true);
    c.onIdle(true);
    const uint32 took = UController::getMilliseconds() - start;
    if (took > 3) continue;
    EXPECT_EQ(c.getIdlePasses() - before, 1);
    seen = true;
  }
  EXPECT_TRUE(seen);
  // Once the pace is out, the next pass runs.
  waitOutThePace();
  const int32 before = c.getIdlePasses();
  c.onIdle(true);
  EXPECT_EQ(c.getIdlePasses() - before, 1);
  c.reset();
}
// The native attributes follow the style: compositing unless the window has no content view
// (0x80000), resizing and live resizing, zoom, collapse and close boxes.
TEST(MacWindowTest, TheNativeAttributesFollowTheStyle) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  ASSERT_TRUE(UWindow::isLiveResize());
  const uint32 all =
      UWindow::kResizable | UWindow::kMayMaximize | UWindow::kMayMinimize | UWindow::kCaptionClip;
  struct Case {
    const char* name;
    UWindow* window;
    WindowAttributes attributes;
  } cases[] = {
      {"a dialog with every box", new UDialog(URect(100, 100, 300, 250), all, "every box"),
       0x1088001F},
      {"a document window with every box", new UDocWindow(URect(100, 100, 300, 250), all, "doc"),
       0x1088001F},
      {"a plain document window", new UDocWindow(URect(100, 100, 300, 250), 0, "plain"), 0x880000},
      {"without a content view", new UDocWindow(URect(100, 100, 300, 250), 0x80000, "no view"),
       0x800000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WindowAttributes a = 0;
    GetWindowAttributes(static_cast<WindowRef>(k.window->getNativeHandle()), &a);
    EXPECT_EQ(a, k.attributes);
    k.window->close();
  }
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// A resizable window's grow box is transparent, in a document window and in a modal
// dialog; a window that cannot be resized, or no longer can, has none.
TEST(MacWindowTest, TheGrowBoxOfAResizableWindowIsTransparent) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  const auto growBox = [](UWindow* w) {
    HIViewRef box = nullptr;
    WindowRef native = static_cast<WindowRef>(w->getNativeHandle());
    return HIViewFindByID(HIViewGetRoot(native), kHIViewWindowGrowBoxID, &box) == noErr ? box
                                                                                        : nullptr;
  };
  struct Case {
    const char* name;
    UWindow* window;
    bool hasGrowBox;
  } cases[] = {
      {"resizable document", new UDocWindow(URect(100, 100, 300, 250), UWindow::kResizable, "grow"),
       true},
      {"fixed document", new UDocWindow(URect(100, 100, 300, 250), 0, "fixed"), false},
      {"resizable dialog", new UModalDialog(URect(120, 120, 320, 270), UWindow::kResizable, "dlg"),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HIViewRef box = growBox(c.window);
    EXPECT_EQ(box != nullptr, c.hasGrowBox);
    if (box) {
      EXPECT_TRUE(HIGrowBoxViewIsTransparent(box));
    }
  }
  UWindow* doc = cases[0].window;
  doc->setSizeLimits(URect(150, 100, 150, 100));
  EXPECT_EQ(growBox(doc), nullptr);
  doc->setSizeLimits(URect(80, 20, 10000, 10000));
  ASSERT_NE(growBox(doc), nullptr);
  EXPECT_TRUE(HIGrowBoxViewIsTransparent(growBox(doc)));
  // A modal dialog that never ran is dropped, the document windows are closed.
  cases[0].window->close();
  cases[1].window->close();
  cases[2].window->dropReference();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// The window area is the native window's standard (zoomed) state, given at creation and
// whenever it changes.
TEST(MacWindowTest, TheWindowAreaIsTheStandardState) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  const auto standard = [](UWindow* w) {
    Rect r{0, 0, 0, 0};
    GetWindowStandardState(static_cast<WindowRef>(w->getNativeHandle()), &r);
    return URect(r.left, r.top, r.right, r.bottom);
  };
  UWindow* window = new UDocWindow(URect(100, 100, 300, 250), UWindow::kResizable, "area");
  EXPECT_TRUE(standard(window) == window->getWindowArea());
  for (const URect& area : {URect(40, 60, 640, 460), URect(0, 30, 300, 200)}) {
    window->setWindowArea(area);
    EXPECT_TRUE(window->getWindowArea() == area);
    const URect got = standard(window);
    EXPECT_TRUE(got == area) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
  }
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// A window dragged above the top of the main screen (the mover passes the pointer's place
// on unclamped) comes back down so that its outline's top is the screen's top; one dragged
// to a place on the screen stays where it was put.
TEST(MacWindowTest, AWindowMovedAboveTheMainScreenComesDownToItsTop) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  UWindow* window = new UDocWindow(URect(100, 100, 300, 250), 0, "above");
  window->show();
  const auto outlineTop = [&] {
    Rect r{0, 0, 0, 0};
    GetWindowBounds(static_cast<WindowRef>(window->getNativeHandle()), kWindowStructureRgn, &r);
    return static_cast<int32>(r.top);
  };
  URect screen;
  ASSERT_TRUE(
      UDesktop::get().getMonitorRect(UDesktop::get().getPrimaryMonitorIndex(), screen, false));
  const struct {
    int32 v;
    int32 top;
  } cases[] = {{screen.top - 40, screen.top},
               {screen.top - 1, screen.top},
               {screen.top + 60, screen.top + 60}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.v);
    IWindowMover::setMoving(true);
    window->moveTo(UPoint(120, k.v));
    IWindowMover::setMoving(false);
    EXPECT_EQ(outlineTop(), k.top);
    EXPECT_EQ(window->getPosition().v, k.top);
  }
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// Taking the shape away from a window that never had one leaves its outline alone: the
// window system reports no change of the outline (another client watches for it). Taking
// away a shape that was set does report one.
TEST(MacWindowTest, NoShapeForAWindowWithoutOneLeavesTheOutlineAlone) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  UWindow* window = new UDocWindow(URect(100, 100, 300, 250), 0, "unshaped");
  window->show();
  windowtest::runLoopFor(50);
  Display* watcher = XOpenDisplay(nullptr);
  ASSERT_NE(watcher, nullptr);
  int eventBase = 0, errorBase = 0;
  ASSERT_TRUE(XShapeQueryExtension(watcher, &eventBase, &errorBase));
  const ::Window xid = QxmWindowXID(static_cast<WindowRef>(window->getNativeHandle()));
  XShapeSelectInput(watcher, xid, ShapeNotifyMask);
  XSync(watcher, False);
  const auto outlineChanges = [&] {
    windowtest::runLoopFor(50);
    XSync(watcher, False);
    int32 n = 0;
    XEvent e;
    while (XCheckTypedWindowEvent(watcher, xid, eventBase + ShapeNotify, &e)) ++n;
    return n;
  };
  window->setShape(nullptr);
  EXPECT_EQ(outlineChanges(), 0);
  auto* shape = new UWindowShape(URect(0, 0, 100, 80));
  window->setShape(shape);
  shape->release();
  EXPECT_GT(outlineChanges(), 0);
  window->setShape(nullptr);
  EXPECT_GT(outlineChanges(), 0);
  XCloseDisplay(watcher);
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// A tip in the framework's default encoding (MacRoman here) shows as the characters it
// stands for. Before, it was read as UTF-8, failed, and no tag came up.
TEST(MacWindowTest, AnAccentedTooltipShowsItsCharacters) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  UWindow* window = new UDocWindow(URect(150, 150, 450, 350), 0, "accented tip");
  auto* probe = new ProbeView(URect(0, 0, 150, 100), "probe", nullptr, 0xFF0000);
  window->addView(probe);
  probe->setTooltip("Caf\x8E cr\x8Fme");
  window->show();
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::activate(window);
  const UPoint origin = window->getClientOrigin();
  windowtest::moveMouse(origin.h + 38, origin.v + 38);
  windowtest::runLoopFor(30);
  windowtest::moveMouse(origin.h + 40, origin.v + 40);
  std::string text;
  EXPECT_TRUE(
      windowtest::runLoopUntil([&] { return windowtest::toolTipShown(window, &text); }, 4000));
  EXPECT_EQ(text, "Caf\xC3\xA9 cr\xC3\xA8me");
  windowtest::screenshotScreen(URect(origin.h, origin.v, origin.h + 300, origin.v + 200),
                               "tooltip_accented");
  window->close();
  windowtest::runLoopFor(30);
  UToolTipCollection::get().releaseView();
  UController::get().reset();
}

// The desktop follows the active displays: two side by side span one rectangle (each
// display's right and bottom edges truncated from its float bounds); a point on a display's
// right or bottom edge belongs to the next display or to none; with two displays the main
// screen is display 0 whole, with one it lies below the menu bar; a failing display list
// leaves the count as it was. Before, the desktop was the X screen alone.
TEST(MacWindowTest, TheDesktopFollowsTheActiveDisplays) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  struct RestoreDisplays {
    ~RestoreDisplays() {
      CGShimFailDisplayList(false);
      CGShimSetDisplays(nullptr, 0);
      UDesktop::get().updateMonitorCount();
    }
  } restore;
  UDesktop& desktop = UDesktop::get();
  const CGRect two[] = {CGRectMake(0, 0, 1024, 768), CGRectMake(1024.6, 0, 800.2, 600.9)};
  CGShimSetDisplays(two, 2);
  EXPECT_EQ(desktop.updateMonitorCount(), 2);
  URect rect;
  UDesktop::getDesktopRect(rect);
  EXPECT_EQ(rect, URect(0, 0, 1824, 768));
  ASSERT_TRUE(desktop.getMonitorRect(1, rect, false));
  EXPECT_EQ(rect, URect(1024, 0, 1824, 600));
  UDesktop::getMainScreenRect(rect);
  EXPECT_EQ(rect, URect(0, 0, 1024, 768));
  struct Case {
    UPoint point;
    int32 index;
  };
  for (const Case& c : {Case{{10, 10}, 0}, Case{{1023, 767}, 0}, Case{{1024, 10}, 1},
                        Case{{1823, 599}, 1}, Case{{1824, 10}, 0}, Case{{1100, 600}, 0}})
    EXPECT_EQ(desktop.getMonitorIndexAt(c.point), c.index) << c.point.h << "," << c.point.v;
  // Moved inside the second display less a margin of 10: up just enough, size kept.
  URect moved(1700, 550, 1800, 650);
  EXPECT_TRUE(desktop.moveRectOntoMonitor(UPoint(1100, 100), moved, 10));
  EXPECT_EQ(moved, URect(1700, 490, 1800, 590));
  EXPECT_FALSE(desktop.moveRectOntoMonitor(UPoint(1100, 700), moved, 10));
  // A menu bar on the screen: the main screen of two displays still takes display 0 whole.
  MenuRef menu = nullptr;
  ASSERT_EQ(CreateNewMenu(4711, 0, &menu), noErr);
  CFStringRef title = CFStringCreateWithCString(nullptr, "Desk", kCFStringEncodingUTF8);
  SetMenuTitleWithCFString(menu, title);
  CFRelease(title);
  InsertMenu(menu, 0);
  DrawMenuBar();
  const int32 bar = GetMBarHeight();
  EXPECT_GT(bar, 0);
  UDesktop::getMainScreenRect(rect);
  EXPECT_EQ(rect, URect(0, 0, 1024, 768));
  CGShimFailDisplayList(true);
  EXPECT_EQ(desktop.updateMonitorCount(), 2);
  CGShimFailDisplayList(false);
  const CGRect one[] = {CGRectMake(0, 0, 1024, 768)};
  CGShimSetDisplays(one, 1);
  EXPECT_EQ(desktop.updateMonitorCount(), 1);
  UDesktop::getMainScreenRect(rect);
  EXPECT_EQ(rect, URect(0, bar, 1024, 768));
  DeleteMenu(4711);
  DisposeMenu(menu);
  DrawMenuBar();
  UController::get().reset();
}

// The help tag follows the mouse: resting on a view shows its tag; moving onto another view
// with a tip hides the first tag at once and shows the second one after its own rest; moving
// onto the window's background without a tip removes the tag at once.
TEST(MacWindowTest, TheHelpTagFollowsTheMouseFromViewToView) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  UWindow* window = new UDocWindow(URect(150, 150, 450, 350), 0, "two tips");
  auto* first = new ProbeView(URect(0, 0, 100, 80), "first", nullptr, 0xFF0000);
  auto* second = new ProbeView(URect(120, 0, 220, 80), "second", nullptr, 0x00FF00);
  window->addView(first);
  window->addView(second);
  first->setTooltip("First tip");
  second->setTooltip("Second tip");
  window->show();
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  windowtest::activate(window);
  const UPoint origin = window->getClientOrigin();
  auto tagText = [&] {
    std::string text;
    return windowtest::toolTipShown(window, &text) ? text : std::string();
  };
  windowtest::moveMouse(origin.h + 38, origin.v + 38);
  windowtest::runLoopFor(30);
  windowtest::moveMouse(origin.h + 40, origin.v + 40);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return tagText() == "First tip"; }, 4000));
  windowtest::moveMouse(origin.h + 160, origin.v + 40);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return tagText().empty(); }, 300))
      << "the first tag stays up over the second view";
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return tagText() == "Second tip"; }, 4000));
  windowtest::moveMouse(origin.h + 160, origin.v + 150);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return tagText().empty(); }, 300))
      << "the tag stays up over the background";
  windowtest::runLoopFor(900);
  EXPECT_EQ(tagText(), "") << "a tag came up over the background";
  window->close();
  windowtest::runLoopFor(30);
  UToolTipCollection::get().releaseView();
  UController::get().reset();
}

bool hasLiveResize(UWindow* window) {
  WindowAttributes a = 0;
  GetWindowAttributes(static_cast<WindowRef>(window->getNativeHandle()), &a);
  return (a & kWindowLiveResizeAttribute) != 0;
}

// Turning live resizing off reaches the open resizable windows at once and leaves the others;
// a window made while it is off is made without it; turning it on gives it back.
TEST(MacWindowTest, TheLiveResizeSettingReachesTheOpenResizableWindows) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  ASSERT_TRUE(UWindow::isLiveResize());
  UWindow* resizable = new UDocWindow(URect(100, 100, 300, 250), UWindow::kResizable, "live");
  UWindow* fixed = new UDocWindow(URect(320, 100, 520, 250), 0, "fixed");
  resizable->show();
  fixed->show();
  ASSERT_TRUE(hasLiveResize(resizable));
  ASSERT_FALSE(hasLiveResize(fixed));
  WindowAttributes fixedBefore = 0;
  GetWindowAttributes(static_cast<WindowRef>(fixed->getNativeHandle()), &fixedBefore);
  UWindow::setLiveResize(false);
  EXPECT_FALSE(UWindow::isLiveResize());
  EXPECT_FALSE(hasLiveResize(resizable));
  WindowAttributes fixedAfter = 0;
  GetWindowAttributes(static_cast<WindowRef>(fixed->getNativeHandle()), &fixedAfter);
  EXPECT_EQ(fixedAfter, fixedBefore);
  UWindow* later = new UDocWindow(URect(100, 300, 300, 450), UWindow::kResizable, "later");
  EXPECT_FALSE(hasLiveResize(later));
  later->show();
  // Panels, dialogs and modal dialogs made meanwhile neither.
  {
    UWindow* others[] = {new UPanel(URect(320, 300, 520, 450), UWindow::kResizable, "panel"),
                         new UDialog(URect(540, 300, 740, 450), UWindow::kResizable, "dialog")};
    for (UWindow* w : others) {
      SCOPED_TRACE(w->titleString().text());
      EXPECT_FALSE(hasLiveResize(w));
      w->close();
    }
    auto* modal = new UModalDialog(URect(760, 300, 960, 450), UWindow::kResizable, "modal");
    EXPECT_FALSE(hasLiveResize(modal));
    modal->dropReference();
  }
  UWindow::setLiveResize(true);
  EXPECT_TRUE(hasLiveResize(resizable));
  EXPECT_TRUE(hasLiveResize(later));
  EXPECT_FALSE(hasLiveResize(fixed));
  for (UWindow* w : {resizable, fixed, later}) w->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

TEST(MacWindowTest, TheModifiedMarkFollowsTheDocument) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  UWindow* window = new UDocWindow(URect(100, 100, 300, 250), 0, "modified");
  WindowRef native = static_cast<WindowRef>(window->getNativeHandle());
  EXPECT_FALSE(IsWindowModified(native));
  window->setModified(true);
  EXPECT_TRUE(IsWindowModified(native));
  window->setModified(false);
  EXPECT_FALSE(IsWindowModified(native));
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// The native title is the framework's text in the default encoding (Mac Roman here), when the
// window is made and when its title changes.
TEST(MacWindowTest, TheNativeTitleIsTheTitleInTheDefaultEncoding) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  auto nativeTitle = [](UWindow* w) {
    CFStringRef title = nullptr;
    if (CopyWindowTitleAsCFString(static_cast<WindowRef>(w->getNativeHandle()), &title) != noErr ||
        !title)
      return std::string("(none)");
    char text[256] = {0};
    CFStringGetCString(title, text, sizeof text, kCFStringEncodingUTF8);
    CFRelease(title);
    return std::string(text);
  };
  UWindow* windows[] = {new UDocWindow(URect(100, 100, 300, 250), 0, "Caf\x8E"),
                        new UModalDialog(URect(120, 120, 320, 270), 0, "Caf\x8E")};
  for (UWindow* window : windows) {
    SCOPED_TRACE(window->getClassName());
    EXPECT_EQ(nativeTitle(window), "Caf\xC3\xA9");
    window->setTitle("cr\x8Fme");
    EXPECT_EQ(nativeTitle(window), "cr\xC3\xA8me");
  }
  // A modal dialog that never ran is dropped, the document window is closed.
  windows[0]->close();
  windows[1]->dropReference();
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

void xdotool(const std::string& arguments) {
  const int rc = std::system(("xdotool " + arguments).c_str());
  (void)rc;
}

void giveKeyboard(UWindow* window) {
  xdotool("windowfocus --sync " +
          std::to_string(QxmWindowXID(static_cast<WindowRef>(window->getNativeHandle()))));
}

// The system activates a window behind the front one: the one in front before loses its
// active look and the activated one comes to the front of the desktop and of the screen.
TEST(MacWindowTest, ActivationByTheSystemMovesTheActiveLook) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  UWindow* first = new UDocWindow(URect(100, 100, 300, 250), 0, "first");
  UWindow* second = new UDocWindow(URect(150, 150, 350, 300), 0, "second");
  first->show();
  second->show();
  WindowRef a = static_cast<WindowRef>(first->getNativeHandle());
  WindowRef b = static_cast<WindowRef>(second->getNativeHandle());
  UDesktop& desktop = UDesktop::get();
  struct Step {
    const char* name;
    UWindow* activated;
    UWindow* other;
  };
  const Step steps[] = {{"second", second, first}, {"first", first, second}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The other window is the front one, as the framework knows it.
    step.other->bringToFront();
    ASSERT_TRUE(windowtest::runLoopUntil([&] {
      return desktop.getFrontDocumentWindow() == step.other &&
             UController::get().getActiveWindow() == step.other;
    }));
    giveKeyboard(step.activated);
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return desktop.getFrontDocumentWindow() == step.activated; }));
    windowtest::runLoopFor(50);
    WindowRef on = step.activated == first ? a : b;
    WindowRef off = step.activated == first ? b : a;
    EXPECT_TRUE(IsWindowHilited(on));
    EXPECT_FALSE(IsWindowHilited(off));
    EXPECT_EQ(FrontWindow(), on);
    EXPECT_EQ(UController::get().getActiveWindow(), step.activated);
    // The overlap shows the activated window: a click there hits it.
    EXPECT_EQ(FindWindowAtPoint(Point{200, 200}), on);
  }
  first->close();
  second->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// Windows that count their activations and deactivations.
template <class Base>
class ActivationCounting : public Base {
public:
  using Base::Base;
  bool onActivated() override {
    ++activations;
    return Base::onActivated();
  }
  bool onDeactivated() override {
    ++deactivations;
    return Base::onDeactivated();
  }
  int32 activations = 0, deactivations = 0;
};
using CountingDocWindow = ActivationCounting<UDocWindow>;
using CountingPanel = ActivationCounting<UPanel>;

class FrontFocusView : public UView {
public:
  explicit FrontFocusView(const URect& frame) : UView(frame, "focus") {}
  bool wantsFocus() const override { return true; }
};

// The controller's bring-to-front: a document window behind comes to the front of the
// document plane active (the one in front deactivated), a collapsed one is expanded, the
// front one is told it is active again unless it is the modal window, a modal dialog is
// left alone, and a panel comes in front of the others with the old front panel inactive.
TEST(MacWindowTest, TheControllerBringsAWindowToTheFrontOfItsPlane) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  auto* back = new CountingDocWindow(URect(100, 100, 300, 250), 0, "back");
  auto* front = new CountingDocWindow(URect(150, 150, 350, 300), 0, "front");
  back->show();
  front->show();
  front->bringToFront();
  UDesktop& desktop = UDesktop::get();
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return desktop.getFrontDocumentWindow() == front; }));
  WindowRef backNative = static_cast<WindowRef>(back->getNativeHandle());
  CollapseWindow(backNative, true);
  windowtest::runLoopFor(30);
  ASSERT_TRUE(IsWindowCollapsed(backNative));
  back->activations = back->deactivations = front->activations = front->deactivations = 0;

  EXPECT_TRUE(c.bringWindowToFront(back));
  EXPECT_EQ(desktop.getFrontDocumentWindow(), back);
  EXPECT_FALSE(IsWindowCollapsed(backNative));
  EXPECT_TRUE(IsWindowHilited(backNative));
  EXPECT_EQ(FrontWindow(), backNative);
  EXPECT_FALSE(IsWindowHilited(static_cast<WindowRef>(front->getNativeHandle())));
  EXPECT_GE(back->activations, 1);
  EXPECT_EQ(front->deactivations, 1);

  // Already in front: told it is active again, the other left as it is.
  back->activations = 0;
  EXPECT_TRUE(c.bringWindowToFront(back));
  EXPECT_EQ(back->activations, 1);
  EXPECT_EQ(front->deactivations, 1);
  // The modal window in front is not told again.
  c.beginModalWindow(back);
  back->activations = 0;
  EXPECT_TRUE(c.bringWindowToFront(back));
  EXPECT_EQ(back->activations, 0);
  c.endModalWindow(back);

  // A modal dialog is left where it is, and the focus with it.
  auto* focus = new FrontFocusView(URect(10, 10, 60, 30));
  back->addView(focus);
  ASSERT_TRUE(c.setFocusView(focus));
  auto* modal = new UModalDialog(URect(200, 200, 320, 300), 0, "modal");
  EXPECT_TRUE(c.bringWindowToFront(modal));
  EXPECT_EQ(desktop.getFrontDocumentWindow(), back);
  EXPECT_EQ(c.getFocusView(), focus);
  EXPECT_EQ(front->deactivations, 1);
  modal->dropReference();
  EXPECT_FALSE(c.bringWindowToFront(nullptr));

  auto* panelBack = new CountingPanel(URect(400, 100, 520, 200), 0, "panel back");
  auto* panelFront = new CountingPanel(URect(420, 120, 540, 220), 0, "panel front");
  panelBack->show();
  panelFront->show();
  desktop.bringToFront(panelFront);
  ASSERT_EQ(desktop.getFrontPanel(), panelFront);
  panelFront->setActiveState(true);
  EXPECT_TRUE(c.bringWindowToFront(panelBack));
  EXPECT_EQ(desktop.getFrontPanel(), panelBack);
  EXPECT_EQ(panelFront->getFlags() & UView::kActiveLook, 0u);
  // The document windows are not touched by a panel.
  EXPECT_EQ(desktop.getFrontDocumentWindow(), back);

  for (UWindow* w : std::vector<UWindow*>{back, front, panelBack, panelFront}) w->close();
  windowtest::runLoopFor(30);
  c.reset();
}

// Brought to the front, a window gives the focus to its focus view, unless its style keeps
// the focus where it is or the window manager is restoring a layout.
TEST(MacWindowTest, AWindowBroughtToTheFrontTakesTheFocusUnlessHeld) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController& c = UController::get();
  struct Case {
    const char* name;
    uint32 style;
    bool restoring;
    bool focused;
  };
  const Case cases[] = {
      {"a plain window", 0, false, true},
      {"a window that keeps the focus away", UWindow::kNoFocusOnFront, false, false},
      {"while a layout is restored", 0, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c.reset();
    ASSERT_TRUE(c.initPlatform());
    auto* window = new UDocWindow(URect(100, 100, 300, 250), k.style, "focus");
    auto* view = new FrontFocusView(URect(10, 10, 60, 30));
    window->addView(view);
    window->show();
    windowtest::runLoopFor(30);
    c.clearFocus();
    window->setFocusView(view);
    c.setLayoutRestoring(k.restoring);
    EXPECT_TRUE(c.bringWindowToFront(window));
    EXPECT_EQ(c.getFocusView() == view, k.focused);
    c.setLayoutRestoring(false);
    window->close();
    windowtest::runLoopFor(30);
  }
  c.reset();
}

// The Mac's menu bar is the application's: the window that showed it closes and the bar
// stays in the menu bar with its menus, and a command chosen there still runs. Before, the
// closing window took the bar's menus along, and a program whose main window was closed had
// no way to quit.
TEST(MacWindowTest, ClosingAWindowLeavesTheApplicationsMenuBar) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  struct Counter : CmObject {
    int32 handleMessage(FMessage& m) override {
      if (m.isMessage(static_cast<uint32>(UMenuItem::kMenuCommand))) ++fired;
      return 1;
    }
    int32 fired = 0;
  } counter;
  auto* bar = new UMenuBar;
  auto* file = new UMenu("File");
  UMenuItem* quit = file->addCommandItem("Quit", 7, &counter);
  ASSERT_TRUE(bar->addMenu(file));
  ASSERT_TRUE(c.setMenuBar(bar));
  UWindow* window = new UDocWindow(URect(100, 100, 300, 250), 0, "main");
  window->setMenuBar(bar);
  window->show();
  windowtest::runLoopFor(50);
  URect title;
  ASSERT_TRUE(menutest::titleRect(bar, 0, title));
  window->close();
  windowtest::runLoopFor(50);
  EXPECT_TRUE(bar->isAttached());
  EXPECT_NE(bar->getPlatformMenu(), nullptr);
  EXPECT_EQ(bar->getWindow(), nullptr) << "the closed window is forgotten";
  EXPECT_TRUE(menutest::titleRect(bar, 0, title)) << "the menu left the menu bar";
  ASSERT_TRUE(file->hasPlatformMenu());
  EXPECT_TRUE(bar->dispatchMenuCommand(file->getPlatformMenu()->getMenuId(), quit->getId()));
  EXPECT_EQ(counter.fired, 1);
  bar->dropReference();
  c.reset();
}

// The active look set by the framework (as a modal run does for the window behind it) is
// the native window's hilite too.
TEST(MacWindowTest, TheActiveStateHilitesTheNativeWindow) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  UWindow* window = new UDocWindow(URect(100, 100, 300, 250), 0, "look");
  window->show();
  WindowRef native = static_cast<WindowRef>(window->getNativeHandle());
  for (const bool active : {false, true, false}) {
    SCOPED_TRACE(active);
    EXPECT_EQ(window->setActiveState(active), active);
    EXPECT_EQ(IsWindowHilited(native), active);
    EXPECT_EQ((window->getFlags() & UView::kActiveLook) != 0, active);
  }
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// A window that notes the modifier keys it hears of (character 0) and the letters typed.
class KeyLogWindow : public UDocWindow {
public:
  using UDocWindow::UDocWindow;
  bool onKeyDown(int32 key) override { return note(key, "down"); }
  bool onKeyUp(int32 key) override { return note(key, "up"); }
  std::string log;
  bool letter = false;

private:
  bool note(int32 key, const char* how) {
    if ((key & 0xFF) == 'a') {
      letter = true;
      return true;
    }
    if ((key & 0xFF) != 0) return false;
    if (!log.empty()) log += " ";
    log += std::string(how) + " " + std::to_string((key >> 8) & 0xFF) + "/" +
           std::to_string((key >> 16) & 0xFF);
    return true;
  }
};

// Modifier keys pressed and released on the keyboard reach the front window as keys of their
// own: "Shift" 54 for shift, "Alt" 56 for option, "Control" 55 for command, with the flags
// after the change (0x1 shift, 0x2 option, 0x4 command); the control key gives none.
struct ModifierCase {
  const char* name;
  const char* keys; // xdotool arguments
  const char* log;
};

class MacModifierKeys : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(MacModifierKeys, ReachTheWindowAsKeysOfTheirOwn) {
  const ModifierCase& c = GetParam();
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  auto* window = new KeyLogWindow(URect(100, 100, 300, 250), 0, "keys");
  window->show();
  giveKeyboard(window);
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return UController::get().getActiveWindow() == window; }));
  xdotool(c.keys);
  xdotool("key a"); // the end of the sequence
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return window->letter; }));
  EXPECT_EQ(window->log, c.log);
  EXPECT_EQ(UController::get().getModifierFlags(), 0);
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MacModifierKeys,
    ::testing::Values(ModifierCase{"Shift", "keydown shift keyup shift", "down 54/1 up 54/0"},
                      ModifierCase{"Option", "keydown alt keyup alt", "down 56/2 up 56/0"},
                      ModifierCase{"Command", "keydown super keyup super", "down 55/4 up 55/0"},
                      ModifierCase{"ControlGivesNoKey", "keydown ctrl keyup ctrl", ""},
                      ModifierCase{"ShiftThenCommand",
                                   "keydown shift keydown super keyup super keyup shift",
                                   "down 54/1 down 55/5 up 55/1 up 54/0"},
                      ModifierCase{"ControlUnderShiftKeepsItsFlag",
                                   "keydown ctrl keydown shift keyup shift keyup ctrl",
                                   "down 54/9 up 54/8"}),
    [](const ::testing::TestParamInfo<ModifierCase>& i) { return i.param.name; });
// A letter typed with the control key arrives as the letter (the stand-in's character code is
// the control code), with the virtual key of its upper-case form and the control flag.
class FirstKeyWindow : public UDocWindow {
public:
  using UDocWindow::UDocWindow;
  bool onKeyDown(int32 key) override {
    if ((key & 0xFF) == 0 && ((key >> 8) & 0xFF) == 0) return false;
    if (!key_) key_ = key;
    return true;
  }
  int32 key_ = 0;
};

TEST(MacWindowTest, AControlLetterArrivesAsTheLetter) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  auto* window = new FirstKeyWindow(URect(100, 100, 300, 250), 0, "control");
  window->show();
  giveKeyboard(window);
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return UController::get().getActiveWindow() == window; }));
  xdotool("key ctrl+b");
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return window->key_ != 0; }));
  EXPECT_EQ(window->key_ & 0xFF, 'b');
  EXPECT_EQ((window->key_ >> 8) & 0xFF, 'B' + 0x50);
  EXPECT_EQ((window->key_ >> 16) & 0xFF, 0x8);
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// Keys of the keypad typed on the keyboard reach the window as the keypad's own virtual keys
// ("Pad0" 24 to "Pad9" 33, "Pad *" 34, "Pad +" 35, "Pad -" 37, "Pad ." 38, "Pad /" 39,
// "Enter" 19, "Equals" 57, "NumLock" 52), with the flags held.
class KeypadWindow : public FirstKeyWindow {
public:
  using FirstKeyWindow::FirstKeyWindow;
  // The modifier keys' own keys ("Shift", "Control", "Alt") are not the key looked for.
  bool onKeyDown(int32 key) override {
    const int32 virtualKey = (key >> 8) & 0xFF;
    if ((key & 0xFF) == 0 && virtualKey >= 54 && virtualKey <= 56) return false;
    return FirstKeyWindow::onKeyDown(key);
  }
};

TEST(MacWindowTest, KeypadKeysArriveAsTheKeypadsKeys) {
  struct Case {
    const char* key; // xdotool's name
    int32 virtualKey;
    int32 flags;
  };
  const Case cases[] = {
      {"KP_0", 24, 0},        {"KP_7", 31, 0},         {"KP_9", 33, 0},
      {"KP_Multiply", 34, 0}, {"KP_Add", 35, 0},       {"KP_Subtract", 37, 0},
      {"KP_Decimal", 38, 0},  {"KP_Divide", 39, 0},    {"KP_Enter", 19, 0},
      {"KP_Equal", 57, 0},    {"alt+KP_Add", 35, 0x2}, {"super+KP_Subtract", 37, 0x4},
  };
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  auto* window = new KeypadWindow(URect(100, 100, 300, 250), 0, "keypad");
  window->show();
  giveKeyboard(window);
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return UController::get().getActiveWindow() == window; }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    window->key_ = 0;
    xdotool(std::string("key ") + c.key);
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return window->key_ != 0; }));
    EXPECT_EQ((window->key_ >> 8) & 0xFF, c.virtualKey);
    EXPECT_EQ((window->key_ >> 16) & 0xFF, c.flags);
  }
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// A wheel turned for real reaches the view under the mouse with its axis: "Axis" 1 for the
// up and down turns (X buttons 4 and 5), 2 for the sideways ones (6 and 7), and "Distance"
// one notch each way.
TEST(MacWindowTest, AWheelTurnArrivesWithItsAxis) {
  struct WheelView : UView {
    WheelView() : UView(URect(20, 20, 180, 130), "wheel") {}
    int32 handleMessage(FMessage& m) override {
      if (!m.isMessage("Wheel")) return 0;
      turns.push_back(std::to_string(m.getInt("Axis")) + "/" +
                      std::to_string(m.getInt("Distance")));
      return 1;
    }
    std::vector<std::string> turns;
  };
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  auto* window = new UDocWindow(URect(100, 100, 300, 250), 0, "wheel");
  auto* view = new WheelView;
  ASSERT_TRUE(window->addView(view));
  window->show();
  windowtest::activate(window);
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  UPoint at(80, 60);
  view->localToScreen(at);
  windowtest::moveMouse(at.h, at.v);
  const char* buttons[] = {"4", "5", "6", "7"};
  for (size_t i = 0; i < 4; ++i) {
    xdotool(std::string("click ") + buttons[i]);
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return view->turns.size() > i; })) << buttons[i];
  }
  EXPECT_EQ(view->turns, (std::vector<std::string>{"1/1", "1/-1", "2/1", "2/-1"}));
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// A framework view that owns a native control and notes the keys it is offered.
class ControlOwnerView : public UView {
public:
  explicit ControlOwnerView(const URect& r) : UView(r, "owner") {}
  bool onKeyDown(int32 key) override {
    offered += static_cast<char>(key & 0xFF);
    return (key & 0xFF) == 'x';
  }
  std::string offered;
};

// While a native control that a framework view owns has the keyboard focus, its keys go to
// that view first; the keys the view declines go on to the window (the left and right
// arrows without the focus navigation, which keeps them for the control). Without the
// handler the window gets every key.
TEST(MacWindowTest, AFocusedNativeControlsKeysGoToItsView) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "with the control's handler" : "without it");
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    auto* window = new KeyLogWindow(URect(100, 100, 300, 250), 0, "control keys");
    auto* view = new ControlOwnerView(URect(10, 10, 110, 40));
    window->addView(view);
    window->show();
    WindowRef native = static_cast<WindowRef>(window->getNativeHandle());
    ControlRef control = nullptr;
    const Rect bounds{10, 10, 40, 110};
    ASSERT_EQ(CreateUserPaneControl(native, &bounds, 0, &control), noErr);
    if (installed) UCarbonEventHandler::get().installControlHandlers(control, view);
    ASSERT_EQ(SetKeyboardFocus(native, control, 1), noErr);
    giveKeyboard(window);
    ASSERT_TRUE(
        windowtest::runLoopUntil([&] { return UController::get().getActiveWindow() == window; }));
    xdotool("key x");
    xdotool("key Left");
    xdotool("key a"); // the end of the sequence
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return window->letter; }));
    // The releases are the window's either way.
    EXPECT_EQ(window->log, "down 11/0 up 11/0") << "the declined arrow reaches the window";
    EXPECT_EQ(view->offered, installed ? std::string("x") + '\0' + "a" : std::string());
    DisposeControl(control);
    window->close();
    windowtest::runLoopFor(30);
  }
  UController::get().reset();
}

// The key translation of control codes, beside the keys of the table that share them.
TEST(MacWindowTest, TranslatesControlCodesToLetters) {
  struct Case {
    UInt16 code;
    char charCode, character;
    int32 virtualKey;
  } cases[] = {
      {0, 1, 'a', 'A' + 0x50},  // control-A on the "a" key
      {6, 26, 'z', 'Z' + 0x50}, // control-Z
      {34, 9, 'i', 'I' + 0x50}, // control-I is the letter, not Tab
      {48, 9, 0, 2},            // the Tab key
      {115, 1, 0, 10},          // Home shares control-A's code
      {36, 13, 0, 4},           // Return
      {0, 'a', 'a', 'A' + 0x50},
  };
  for (const Case& c : cases) {
    char character = 0;
    int32 key = 0;
    EXPECT_TRUE(UCarbonEventHandler::translateKey(c.code, c.charCode, character, key)) << c.code;
    EXPECT_EQ(character, c.character) << c.code;
    EXPECT_EQ(key, c.virtualKey) << c.code;
  }
}

// A window event sent to the window's own target, as the system sends it; the event for more.
OSStatus sendWindowEvent(UWindow* window, UInt32 kind, EventRef* keep = nullptr) {
  WindowRef native = static_cast<WindowRef>(window->getNativeHandle());
  EventRef e = nullptr;
  EXPECT_EQ(CreateEvent(nullptr, kEventClassWindow, kind, GetCurrentEventTime(), 0, &e), noErr);
  SetEventParameter(e, kEventParamDirectObject, typeWindowRef, sizeof native, &native);
  const OSStatus status = SendEventToEventTarget(e, GetWindowEventTarget(native));
  if (keep)
    *keep = e;
  else
    ReleaseEvent(e);
  return status;
}

class MessageLog : public IController {
public:
  int32 notify(FMessage& message) override {
    for (const auto& [name, id] : names)
      if (message.isMessage(id)) log.push_back(name);
    return message.isMessage(FMessage("MaximizeWindow").getId()) ? answerMaximize : kNotHandled;
  }
  UValue* getValue(const char*) override { return nullptr; }
  std::vector<std::pair<std::string, uint32>> names{
      {"start", static_cast<uint32>(UWindow::kMoveStartMessage)},
      {"end", static_cast<uint32>(UWindow::kMoveEndMessage)},
      {"minimize", FMessage("MinimizeWindow").getId()},
      {"maximize", FMessage("MaximizeWindow").getId()},
      {"click", FMessage("WindowClickActivation").getId()}};
  std::vector<std::string> log;
  int32 answerMaximize = kNotHandled;
};

class MacWindowEvents : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(windowtest::ensureDisplay());
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(100, 100, 300, 250), UWindow::kResizable, "events");
    window->setController(&controller);
    window->show();
    windowtest::runLoopFor(30);
  }
  void TearDown() override {
    window->setController(nullptr);
    window->close();
    windowtest::runLoopFor(30);
    UController::get().reset();
  }
  UWindow* window = nullptr;
  MessageLog controller;
};

// The start and end of a resize tell the controller and keep the idle pass going meanwhile;
// a drag keeps it going too.
TEST_F(MacWindowEvents, ResizeAndDragKeepTheIdleTimerAndTellTheController) {
  UCarbonEventHandler& handler = UCarbonEventHandler::get();
  const int32 users = handler.getIdleTimerUsers();
  sendWindowEvent(window, kEventWindowResizeStarted);
  EXPECT_TRUE(handler.isInLiveResize());
  EXPECT_EQ(handler.getIdleTimerUsers(), users + 1);
  sendWindowEvent(window, kEventWindowDragStarted);
  EXPECT_EQ(handler.getIdleTimerUsers(), users + 2);
  sendWindowEvent(window, kEventWindowDragCompleted);
  sendWindowEvent(window, kEventWindowResizeCompleted);
  EXPECT_FALSE(handler.isInLiveResize());
  EXPECT_EQ(handler.getIdleTimerUsers(), users);
  EXPECT_EQ(controller.log, (std::vector<std::string>{"start", "end"}));
  // The count never goes below 0: a drop without a user changes nothing, and the next user
  // starts the timer again.
  ASSERT_EQ(users, 0);
  handler.removeIdleTimer();
  EXPECT_EQ(handler.getIdleTimerUsers(), 0);
  handler.installIdleTimer();
  EXPECT_EQ(handler.getIdleTimerUsers(), 1);
  handler.removeIdleTimer();
}

// The size questions answer the window's limits, never below 10 by 10 (height in v).
TEST_F(MacWindowEvents, SizeQuestionsAnswerTheLimits) {
  window->setSizeLimits(URect(5, 6, 400, 300));
  struct Case {
    UInt32 kind;
    Point dims;
  } cases[] = {{kEventWindowGetMinimumSize, {10, 10}}, {kEventWindowGetMaximumSize, {300, 400}}};
  for (const Case& c : cases) {
    EventRef e = nullptr;
    EXPECT_EQ(sendWindowEvent(window, c.kind, &e), noErr);
    Point dims{0, 0};
    EXPECT_EQ(GetEventParameter(e, kEventParamDimensions, typeQDPoint, nullptr, sizeof dims,
                                nullptr, &dims),
              noErr);
    EXPECT_EQ(dims.v, c.dims.v) << c.kind;
    EXPECT_EQ(dims.h, c.dims.h) << c.kind;
    ReleaseEvent(e);
  }
  window->setSizeLimits(URect(120, 90, 500, 400));
  EventRef e = nullptr;
  sendWindowEvent(window, kEventWindowGetMinimumSize, &e);
  Point dims{0, 0};
  GetEventParameter(e, kEventParamDimensions, typeQDPoint, nullptr, sizeof dims, nullptr, &dims);
  EXPECT_EQ(dims.h, 120);
  EXPECT_EQ(dims.v, 90);
  ReleaseEvent(e);
}

// The largest size offered to the system is no larger than the desktop (the bounding box of
// the displays), however large the window's limits.
TEST_F(MacWindowEvents, TheMaximumSizeStaysWithinTheDesktop) {
  URect desktop;
  UDesktop::getDesktopRect(desktop);
  ASSERT_FALSE(desktop.isEmpty());
  struct Case {
    const char* name;
    int32 maxWidth, maxHeight;
    short wantWidth, wantHeight;
  } cases[] = {
      {"far larger", 10000, 10000, static_cast<short>(desktop.getWidth()),
       static_cast<short>(desktop.getHeight())},
      {"wider only", desktop.getWidth() + 1, 300, static_cast<short>(desktop.getWidth()), 300},
      {"within", 400, 300, 400, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->setSizeLimits(URect(20, 20, c.maxWidth, c.maxHeight));
    EventRef e = nullptr;
    EXPECT_EQ(sendWindowEvent(window, kEventWindowGetMaximumSize, &e), noErr);
    Point dims{0, 0};
    GetEventParameter(e, kEventParamDimensions, typeQDPoint, nullptr, sizeof dims, nullptr, &dims);
    EXPECT_EQ(dims.h, c.wantWidth);
    EXPECT_EQ(dims.v, c.wantHeight);
    ReleaseEvent(e);
  }
}

// A collapse request tells the controller and minimises the window; the expansion restores
// it. A zoom request tells the controller and toggles the maximised state; the controller
// that takes it keeps the system's own zoom away.
TEST_F(MacWindowEvents, CollapseAndZoomFollowTheWindowsState) {
  EXPECT_EQ(sendWindowEvent(window, kEventWindowCollapse), eventNotHandledErr);
  EXPECT_TRUE(window->isMinimized());
  sendWindowEvent(window, kEventWindowExpanded);
  EXPECT_FALSE(window->isMinimized());
  EXPECT_EQ(sendWindowEvent(window, kEventWindowZoom), eventNotHandledErr);
  EXPECT_TRUE(window->isMaximized());
  controller.answerMaximize = 1;
  EXPECT_EQ(sendWindowEvent(window, kEventWindowZoom), noErr);
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(controller.log, (std::vector<std::string>{"minimize", "maximize", "maximize"}));
}

// A collapsed window brought to the front (from the window list, say) comes back expanded.
TEST(MacWindowTest, ACollapsedWindowBroughtToTheFrontIsExpanded) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  UWindow* window = new UDocWindow(URect(100, 100, 300, 250), UWindow::kMayMinimize, "collapsed");
  window->show();
  windowtest::runLoopFor(30);
  WindowRef native = static_cast<WindowRef>(window->getNativeHandle());
  ASSERT_EQ(CollapseWindow(native, true), noErr);
  windowtest::runLoopFor(30);
  ASSERT_TRUE(IsWindowCollapsed(native));
  window->bringToFront();
  windowtest::runLoopFor(30);
  EXPECT_FALSE(IsWindowCollapsed(native));
  EXPECT_FALSE(window->isMinimized());
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// A click in an inactive window activates it and lets the click through.
TEST_F(MacWindowEvents, AClickActivationActivatesAndHandlesTheClick) {
  EventRef e = nullptr;
  EXPECT_EQ(sendWindowEvent(window, kEventWindowClickActivation, &e), noErr);
  ClickActivationResult result = 0;
  EXPECT_EQ(GetEventParameter(e, kEventParamClickActivation, typeClickActivationResult, nullptr,
                              sizeof result, nullptr, &result),
            noErr);
  EXPECT_EQ(result, kActivateAndHandleClick);
  ReleaseEvent(e);
  EXPECT_EQ(controller.log, (std::vector<std::string>{"click"}));
}

// A view that notes the button word at each press.
class ButtonWordView : public UView {
public:
  // It takes right clicks itself (flag 0x8) rather than opening a context menu.
  explicit ButtonWordView(const URect& frame) : UView(frame, nullptr) { flags_ |= 0x8; }
  bool onMouseDown(const UPoint&) override {
    words.push_back(IViewServices::get().getMouseButtons());
    return true;
  }
  std::vector<int32> words;
};

// A click's button word holds the clicked button alone (primary 1, secondary 4, third 2),
// whatever the word held before, and its release clears it; control with the primary button
// is a secondary click.
TEST_F(MacWindowEvents, AClickRebuildsTheButtonWord) {
  auto* view = new ButtonWordView(URect(0, 0, 200, 150));
  window->addView(view);
  windowtest::activate(window);
  const UPoint o = window->getClientOrigin();
  struct Case {
    const char* name;
    int32 before; // a word left by a release that no handler cleared
    const char* press;
    int32 word;
  } cases[] = {
      {"primary", 0, "click 1", 1},
      {"secondary after a primary", 1, "click 3", 4},
      {"third after a secondary", 4, "click 2", 2},
      {"control and primary", 0, "keydown ctrl click 1 keyup ctrl", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    windowtest::moveMouse(o.h + 60, o.v + 50);
    windowtest::runLoopFor(30);
    IViewServices::get().setMouseButtons(c.before);
    const size_t seen = view->words.size();
    xdotool(c.press);
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return view->words.size() > seen; }));
    EXPECT_EQ(view->words.back(), c.word);
    EXPECT_TRUE(windowtest::runLoopUntil([] {
      return IViewServices::get().getMouseButtons() == 0;
    })) << "the release leaves "
        << IViewServices::get().getMouseButtons();
  }
}

// The system's quit asks the application: one that refuses keeps the loop going.
class QuitApplication : public UApplication {
public:
  QuitApplication() : UApplication("Quits") {}
  bool canQuit() override {
    ++asked;
    return allow;
  }
  bool allow = false;
  int32 asked = 0;
};

TEST(MacWindowTest, TheSystemsQuitAsksTheApplication) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  QuitApplication app;
  const auto quit = [] {
    EventRef e = nullptr;
    ASSERT_EQ(
        CreateEvent(nullptr, kEventClassApplication, kEventAppQuit, GetCurrentEventTime(), 0, &e),
        noErr);
    SendEventToEventTarget(e, GetApplicationEventTarget());
    ReleaseEvent(e);
  };
  quit();
  EXPECT_EQ(app.asked, 1);
  EXPECT_FALSE(UController::get().isQuitRequested());
  app.allow = true;
  quit();
  EXPECT_EQ(app.asked, 2);
  EXPECT_TRUE(UController::get().isQuitRequested());
  UController::get().clearQuit();
  UController::get().reset();
}

// A window that notes the click count and the drag start its presses ask for.
class ClickWindow : public UDocWindow {
public:
  using UDocWindow::UDocWindow;
  bool onMouseDown(const UPoint&) override {
    UCarbonEventHandler& handler = UCarbonEventHandler::get();
    if (!log.empty()) log += " ";
    log += std::to_string(handler.getClickCount());
    if (askDrag) log += handler.waitForDragStart() ? "d" : "c";
    return true;
  }
  std::string log;
  bool askDrag = false;
};

// Asked on the first press, the click count waits for the second press of a double click
// (which is then taken); the drag start tells a drag from a click.
struct ClickCase {
  const char* name;
  const char* input; // xdotool arguments, after the move into the window
  bool askDrag;
  const char* log;
};

class MacClickCount : public ::testing::TestWithParam<ClickCase> {};

TEST_P(MacClickCount, AnswersWhatThePressesBecome) {
  const ClickCase& c = GetParam();
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  auto* window = new ClickWindow(URect(100, 100, 300, 250), 0, "clicks");
  window->askDrag = c.askDrag;
  window->show();
  giveKeyboard(window);
  windowtest::runLoopFor(50);
  const UPoint origin = window->getClientOrigin();
  xdotool("mousemove " + std::to_string(origin.h + 50) + " " + std::to_string(origin.v + 50) + " " +
          c.input);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return !window->log.empty(); }));
  windowtest::runLoopFor(700);
  EXPECT_EQ(window->log, c.log);
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, MacClickCount,
    ::testing::Values(ClickCase{"Single", "click 1", false, "1"},
                      ClickCase{"Double", "click --repeat 2 --delay 80 1", false, "2"},
                      ClickCase{"Click", "click 1", true, "1c"},
                      ClickCase{"Drag", "mousedown 1 mousemove_relative 12 12 mouseup 1", true,
                                "1d"}),
    [](const ::testing::TestParamInfo<ClickCase>& i) { return i.param.name; });
// A size asked for while the window is collapsed is reported at once with the bounds as they
// stay, kept, and given to the window when it is expanded.
class ResizeLog : public IController {
public:
  int32 notify(FMessage& message) override {
    if (message.isMessage(static_cast<uint32>(UWindow::kResizedMessage))) ++resized;
    return kNotHandled;
  }
  UValue* getValue(const char*) override { return nullptr; }
  int32 resized = 0;
};

TEST(MacWindowTest, ASizeAskedForWhileCollapsedComesWithTheExpansion) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  UWindow* window = new UDocWindow(URect(100, 100, 300, 250),
                                   UWindow::kResizable | UWindow::kMayMinimize, "pending");
  ResizeLog log;
  window->setController(&log);
  window->show();
  windowtest::runLoopFor(30);
  WindowRef native = static_cast<WindowRef>(window->getNativeHandle());
  ASSERT_TRUE(window->setMinimized(true));
  ASSERT_TRUE(IsWindowCollapsed(native));
  const int32 before = log.resized;
  EXPECT_TRUE(window->setSize(UPoint(260, 180)));
  EXPECT_EQ(log.resized, before + 1);
  EXPECT_EQ(window->getWidth(), 200);
  EXPECT_EQ(window->getHeight(), 150);
  window->setMinimized(false);
  windowtest::runLoopFor(30);
  EXPECT_FALSE(IsWindowCollapsed(native));
  EXPECT_EQ(window->getWidth(), 260);
  EXPECT_EQ(window->getHeight(), 180);
  Rect content;
  GetWindowBounds(native, kWindowContentRgn, &content);
  EXPECT_EQ(content.right - content.left, 260);
  EXPECT_EQ(content.bottom - content.top, 180);
  window->setController(nullptr);
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

// The application handler hears the application's own events; in a host that owns the menu
// bar and the application it keeps only commands, drags and the volume events. The
// dispatcher hears the keys.
TEST(MacApplicationEvents, AHostKeepsOnlyCommandsDragsAndVolumes) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  struct Case {
    UInt32 eventClass, kind;
    bool alone, hosted;
  } cases[] = {
      {qxmFourCC("menu"), 4, true, false},      {kEventClassApplication, 1, true, false},
      {kEventClassApplication, 2, true, false}, {kEventClassApplication, 3, true, false},
      {qxmFourCC("menu"), 1, true, false},      {qxmFourCC("menu"), 2, true, false},
      {qxmFourCC("menu"), 7, true, false},      {kEventClassMouse, 1, true, false},
      {kEventClassMouse, 2, true, false},       {kEventClassMouse, 5, true, false},
      {kEventClassMouse, 6, true, true},        {kEventClassCommand, 1, true, true},
      {qxmFourCC("vol "), 1, true, true},       {qxmFourCC("vol "), 2, true, true},
      {kEventClassEPPC, 1, true, false},        {kEventClassMouse, 10, false, false},
  };
  for (const int32 mode : {IViewServices::kModeTopLevel, IViewServices::kModeEmbedded}) {
    UController& c = UController::get();
    c.reset();
    c.exitPlatform();
    ASSERT_TRUE(c.setMode(mode));
    ASSERT_TRUE(c.initPlatform());
    for (const Case& k : cases)
      EXPECT_EQ(QxmCountHandlers(GetApplicationEventTarget(), k.eventClass, k.kind),
                (mode == IViewServices::kModeEmbedded ? k.hosted : k.alone) ? 1 : 0)
          << "mode " << mode << " class " << std::hex << k.eventClass << " kind " << k.kind;
    for (UInt32 kind = 1; kind <= 4; ++kind)
      EXPECT_EQ(QxmCountHandlers(GetEventDispatcherTarget(), kEventClassKeyboard, kind), 1);
    c.exitPlatform();
    c.reset();
    ASSERT_TRUE(c.setMode(IViewServices::kModeTopLevel));
  }
}

// An application that notes the documents it is asked to open and the keys it hears.
class DocumentApplication : public UApplication {
public:
  DocumentApplication() : UApplication("Documents") {}
  bool canOpenDocument(FNPath*) override { return true; }
  bool openDocumentAt(FNPath* path) override {
    opened.push_back(path->getNativePath().text());
    return true;
  }
  bool canQuit() override {
    ++asked;
    return false;
  }
  bool handleKey(const UKeyCode& key) override {
    keys += static_cast<char>(key.character);
    return true;
  }
  std::vector<std::string> opened;
  std::string keys;
  int32 asked = 0;
};

// Sends the Apple event of the id to this process, the paths as aliases in its direct object.
OSErr sendToSelf(AEEventID id, const std::vector<std::string>& paths) {
  const ProcessSerialNumber self{0, kCurrentProcess};
  AEAddressDesc target{typeNull, nullptr};
  AECreateDesc(typeProcessSerialNumber, &self, sizeof self, &target);
  AppleEvent event{typeNull, nullptr};
  AECreateAppleEvent(kCoreEventClass, id, &target, kAutoGenerateReturnID, kAnyTransactionID,
                     &event);
  AEDescList list{typeNull, nullptr};
  AECreateList(nullptr, 0, false, &list);
  for (const std::string& p : paths) AEPutPtr(&list, 0, typeAlias, p.c_str(), p.size() + 1);
  if (!paths.empty()) AEPutParamDesc(&event, keyDirectObject, &list);
  const OSErr sent =
      AESend(&event, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
  AEDisposeDesc(&list);
  AEDisposeDesc(&event);
  AEDisposeDesc(&target);
  return sent;
}

// Documents the system hands over come as Apple events through the event loop: opened at
// once, or, while a file dialog runs, once it has ended. Printing opens them too; the
// quit asks the application.
TEST(MacApplicationEvents, TheSystemsDocumentsArriveAsAppleEvents) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  testsupport::TempFolder folder("apple_events");
  const std::string one = folder.file("one.note"), two = folder.file("two.note");
  std::ofstream(one) << "1";
  std::ofstream(two) << "2";
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  DocumentApplication app;
  for (const AEEventID id :
       {static_cast<AEEventID>(kAEOpenDocuments), static_cast<AEEventID>(kAEPrintDocuments)}) {
    app.opened.clear();
    ASSERT_EQ(sendToSelf(id, {one, two}), noErr);
    EXPECT_TRUE(windowtest::runLoopUntil([&] { return app.opened.size() == 2; }));
    EXPECT_EQ(app.opened, (std::vector<std::string>{one, two}));
  }
  // While a file dialog runs the documents wait for it.
  app.opened.clear();
  UFileSelector::dialogRunning = 1;
  ASSERT_EQ(sendToSelf(kAEOpenDocuments, {two}), noErr);
  windowtest::runLoopFor(150);
  EXPECT_TRUE(app.opened.empty());
  UFileSelector::dialogRunning = 0;
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return app.opened.size() == 1; }));
  // A document that is gone ends the list; the ones before it open.
  app.opened.clear();
  ASSERT_EQ(sendToSelf(kAEOpenDocuments, {one, folder.file("gone.note"), two}), noErr);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return !app.opened.empty(); }));
  windowtest::runLoopFor(100);
  EXPECT_EQ(app.opened, (std::vector<std::string>{one}));
  ASSERT_EQ(sendToSelf(kAEQuitApplication, {}), noErr);
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return app.asked == 1; }));
  EXPECT_FALSE(c.isQuitRequested());
  c.reset();
}

// A key typed while no window is open reaches the application's key commands.
TEST(MacApplicationEvents, AKeyWithoutAWindowReachesTheApplication) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  DocumentApplication app;
  ASSERT_EQ(FrontWindow(), nullptr);
  EventRef e = nullptr;
  ASSERT_EQ(
      CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, GetCurrentEventTime(), 0, &e),
      noErr);
  const UInt32 code = 0x2D, modifiers = cmdKey;
  const char n = 'n';
  SetEventParameter(e, kEventParamKeyCode, typeUInt32, sizeof code, &code);
  SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
  SetEventParameter(e, kEventParamKeyMacCharCodes, typeChar, 1, &n);
  EXPECT_EQ(SendEventToEventTarget(e, GetEventDispatcherTarget()), noErr);
  ReleaseEvent(e);
  EXPECT_EQ(app.keys, "n");
  c.reset();
}

// A press and a release outside every window reach the application's handler: the press
// makes the word its button alone, the release clears its own button and leaves the others.
TEST(MacApplicationEvents, APressAndReleaseOutsideTheWindowsRebuildAndClearTheButtonWord) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  ASSERT_EQ(FrontWindow(), nullptr);
  const auto send = [](UInt32 kind, UInt16 button) {
    EventRef e = nullptr;
    CreateEvent(nullptr, kEventClassMouse, kind, GetCurrentEventTime(), 0, &e);
    const Point where{400, 400};
    const UInt32 modifiers = 0;
    SetEventParameter(e, kEventParamMouseLocation, typeQDPoint, sizeof where, &where);
    SetEventParameter(e, kEventParamMouseButton, typeMouseButton, sizeof button, &button);
    SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
    SendEventToEventTarget(e, GetApplicationEventTarget());
    ReleaseEvent(e);
  };
  const struct {
    const char* name;
    int32 before;
    UInt32 kind;
    UInt16 button;
    int32 after;
  } cases[] = {
      {"a press of the secondary button", 1, kEventMouseDown, kEventMouseButtonSecondary, 4},
      {"a press of the third button", 5, kEventMouseDown, kEventMouseButtonTertiary, 2},
      {"the primary release", 5, kEventMouseUp, kEventMouseButtonPrimary, 4},
      {"the secondary release", 5, kEventMouseUp, kEventMouseButtonSecondary, 1},
      {"the third release", 7, kEventMouseUp, kEventMouseButtonTertiary, 5},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    c.setMouseButtons(k.before);
    send(k.kind, k.button);
    EXPECT_EQ(c.getMouseButtons(), k.after);
  }
  c.setMouseButtons(0);
  c.reset();
}

// The user's cancel waiting in the queue (Escape, or Command with the period, as the first
// key pressed) is seen and taken from the queue; another key is no cancel and stays queued.
TEST(MacApplicationEvents, ACancelKeyWaitingInTheQueueIsTakenAsTheUsersCancel) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  static const EventTypeSpec kKeyDown[] = {{kEventClassKeyboard, kEventRawKeyDown}};
  EventQueueRef queue = GetMainEventQueue();
  FlushEventsMatchingListFromQueue(queue, 1, kKeyDown);
  const struct {
    const char* name;
    UInt32 code, modifiers;
    char character;
    bool cancel;
  } cases[] = {
      {"Escape", 0x35, 0, 0x1B, true},
      {"Command-period", 0x2F, cmdKey, '.', true},
      {"a period alone", 0x2F, 0, '.', false},
      {"a letter", 0x00, cmdKey, 'a', false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EventRef e = nullptr;
    ASSERT_EQ(
        CreateEvent(nullptr, kEventClassKeyboard, kEventRawKeyDown, GetCurrentEventTime(), 0, &e),
        noErr);
    SetEventParameter(e, kEventParamKeyCode, typeUInt32, sizeof k.code, &k.code);
    SetEventParameter(e, kEventParamKeyModifiers, typeUInt32, sizeof k.modifiers, &k.modifiers);
    SetEventParameter(e, kEventParamKeyMacCharCodes, typeChar, 1, &k.character);
    ASSERT_EQ(PostEventToQueue(e), noErr);
    ReleaseEvent(e);
    EXPECT_EQ(c.isEscapeKeyDown(), k.cancel);
    EventRef left = AcquireFirstMatchingEventInQueue(queue, 1, kKeyDown, kEventQueueOptionsNone);
    EXPECT_EQ(left != nullptr, !k.cancel) << "a cancel is taken, another key stays";
    if (left) ReleaseEvent(left);
    FlushEventsMatchingListFromQueue(queue, 1, kKeyDown);
  }
  c.reset();
}

// A volume mounted or unmounted reaches the file system's listeners with its root folder.
class VolumeLog : public CmObject {
public:
  CmObject* clone() const override { return nullptr; }
  int32 handleMessage(FMessage& message) override {
    CmObject* root = message.getObject("kRootPath");
    log.push_back(std::to_string(message.getId()) + " " +
                  (root && root->isTypeOf("FNPath")
                       ? std::string(static_cast<FNPath*>(root)->getNativePath().text())
                       : std::string("-")));
    return 1;
  }
  std::vector<std::string> log;
};

TEST(MacApplicationEvents, VolumeEventsTellTheFileSystemsListeners) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  testsupport::TempFolder folder("volume_events");
  std::filesystem::create_directories(folder.at("a"));
  std::filesystem::create_directories(folder.at("b"));
  const std::string table = folder.file("mountinfo");
  // The volumes are numbered -1, -2 in the mount points' name order.
  std::ofstream(table) << "1 0 8:1 / " << folder.text("b") << " rw - ext4 /dev/b rw\n"
                       << "2 0 8:2 / " << folder.text("a") << " rw - ext4 /dev/a rw\n";
  setenv("QXM_MOUNT_TABLE", table.c_str(), 1);
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  VolumeLog listener;
  ASSERT_TRUE(FNFileSystem::global().addListener(&listener));
  const auto send = [](UInt32 kind, FSVolumeRefNum volume) {
    EventRef e = nullptr;
    CreateEvent(nullptr, qxmFourCC("vol "), kind, GetCurrentEventTime(), 0, &e);
    SetEventParameter(e, kEventParamDirectObject, qxmFourCC("voln"), sizeof volume, &volume);
    const OSStatus status = SendEventToEventTarget(e, GetApplicationEventTarget());
    ReleaseEvent(e);
    return status;
  };
  EXPECT_EQ(send(1, -2), noErr);
  EXPECT_EQ(send(2, -1), noErr);
  EXPECT_EQ(send(1, -7), noErr); // no such volume: nobody is told
  EXPECT_TRUE(windowtest::runLoopUntil([&] { return listener.log.size() >= 2; }));
  windowtest::runLoopFor(50);
  EXPECT_EQ(listener.log,
            (std::vector<std::string>{"3000 " + folder.text("b"), "3001 " + folder.text("a")}));
  FNFileSystem::global().removeListener(&listener);
  unsetenv("QXM_MOUNT_TABLE");
  c.reset();
}

// The queue helpers: the mouse location of a move still in the queue, the wait for a key's
// release, a pending redraw and the question for waiting events.
TEST(MacApplicationEvents, TheQueueHelpersSeeWhatWaits) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController& c = UController::get();
  c.reset();
  ASSERT_TRUE(c.initPlatform());
  auto* window = new ClickWindow(URect(100, 100, 300, 250), 0, "queue");
  window->show();
  giveKeyboard(window);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return c.getActiveWindow() == window; }));
  windowtest::runLoopFor(100);
  UCarbonEventHandler& handler = UCarbonEventHandler::get();
  while (handler.hasPendingEvents()) c.processNextMessage();
  EXPECT_FALSE(handler.hasPendingEvents());
  const UPoint origin = window->getClientOrigin();
  xdotool("mousemove --sync " + std::to_string(origin.h + 37) + " " +
          std::to_string(origin.v + 21));
  // The loop has seen the move but not dispatched it yet.
  static const EventTypeSpec kMove[] = {{kEventClassMouse, kEventMouseMoved}};
  EventRef seen = nullptr;
  ASSERT_EQ(ReceiveNextEvent(1, kMove, 2.0, false, &seen), noErr);
  ReleaseEvent(seen);
  EXPECT_TRUE(handler.hasPendingEvents());
  EXPECT_EQ(handler.getMouseLocation(window), UPoint(37, 21));
  EXPECT_EQ(handler.getMouseLocation(nullptr), UPoint(origin.h + 37, origin.v + 21));
  // The release of another key does not end the wait; the key's own does, and its repeats
  // meanwhile are dropped.
  xdotool("keydown a keydown b keyup b keyup a");
  const uint32 start = UController::getMilliseconds();
  EXPECT_TRUE(handler.waitForKeyUp('a' | (('A' + 0x50) << 8)));
  EXPECT_LT(UController::getMilliseconds() - start, 4000u);
  static const EventTypeSpec kUps[] = {{kEventClassKeyboard, kEventRawKeyUp}};
  EXPECT_EQ(AcquireFirstMatchingEventInQueue(GetMainEventQueue(), 1, kUps, 0), nullptr);
  EXPECT_EQ(handler.getIdleTimerUsers(), 0);
  // A redraw waiting is drawn.
  window->invalidate();
  ASSERT_FALSE(windowtest::invalidBounds(window).isEmpty());
  handler.dispatchPendingRedraw();
  EXPECT_TRUE(windowtest::invalidBounds(window).isEmpty());
  window->close();
  windowtest::runLoopFor(30);
  c.reset();
}

// A window with the theme's background (every dialog has it) is erased by the theme's dialog
// background, whatever its own background; any other window by its own background.
TEST(MacWindowTest, TheThemeBackgroundErasesDialogs) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  RGBColor theme{0, 0, 0};
  ASSERT_EQ(GetThemeBrushAsColor(kThemeBrushDialogBackgroundActive, 32, true, &theme), noErr);
  const uint32 themeRGB =
      ((theme.red >> 8) << 16) | ((theme.green >> 8) << 8) | static_cast<uint32>(theme.blue >> 8);
  for (const uint32 style : {UWindow::kThemeBackground, 0u}) {
    SCOPED_TRACE(style);
    auto* window = new UDocWindow(URect(100, 100, 300, 250), style, "themed");
    window->setBackgroundBrush(UBrush(UColor(0x209040)));
    window->show();
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    window->invalidate();
    windowtest::runLoopFor(50);
    windowtest::screenshot(window, style ? "theme_background" : "own_background");
    EXPECT_EQ(windowtest::clientPixel(window, 10, 10), style ? themeRGB : 0x209040u);
    window->close();
    windowtest::runLoopFor(30);
  }
  UController::get().reset();
}

// A document window's proxy icon names its file; a file not made yet is named too, and
// nothing of it is left behind; null removes the icon.
TEST(MacWindowTest, TheProxyIconNamesTheDocumentsFile) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  UController::get().reset();
  ASSERT_TRUE(UController::get().initPlatform());
  testsupport::TempFolder folder("proxy");
  const std::string saved = folder.file("saved.note"), fresh = folder.file("fresh.note");
  std::ofstream(saved) << "note";
  auto* window = new UDocWindow(URect(100, 100, 300, 250), 0, "proxy");
  WindowRef native = static_cast<WindowRef>(window->getNativeHandle());
  const auto proxy = [&] {
    FSSpec spec{};
    return GetWindowProxyFSSpec(native, &spec) == noErr ? std::string(spec.path) : std::string();
  };
  struct Case {
    std::string path;
    bool set;
    std::string shown;
  } cases[] = {{saved, true, saved},
               {fresh, true, fresh},
               {saved + "/inner.note", false, fresh}}; // below a file: never made
  for (const Case& k : cases) {
    FNPath path(k.path.c_str(), FPath::kFile);
    EXPECT_EQ(window->setProxyPath(&path), k.set) << k.path;
    EXPECT_EQ(proxy(), k.shown) << k.path;
  }
  EXPECT_FALSE(std::filesystem::exists(fresh)) << "the file made for the icon stayed";
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_TRUE(window->setProxyPath(nullptr));
  EXPECT_EQ(proxy(), "");
  window->close();
  windowtest::runLoopFor(30);
  UController::get().reset();
}

} // namespace

namespace {
// The controller moves the system's cursor: the window system reads it there, and it is the
// controller's last mouse position from then on.
TEST(MacWindowTest, TheControllerMovesTheSystemCursor) {
  ASSERT_TRUE(windowtest::ensureDisplay());
  for (const UPoint& p : {UPoint(123, 145), UPoint(301, 77)}) {
    ASSERT_TRUE(UController::get().setCursorPosition(p));
    UPoint last;
    UController::get().getLastMousePosition(last);
    EXPECT_EQ(last, p);
    Point system = {};
    ASSERT_TRUE(windowtest::runLoopUntil([&] {
      GetGlobalMouse(&system);
      return system.h == p.h && system.v == p.v;
    }));
  }
}
} // namespace
