// Mac child windows on the test display: a hosted view in a host's Carbon window. A real
// click at a host-content point reaches the framework in the child's coordinates, the host
// follows size changes of a child with its own window, the child's activation is relayed
// to the host, invalidation marks the content view, and moves of the content view move the
// child.
#include "DialogDriver.h"
#include "HIToolbox/Controls.h"
#include "HIToolbox/HIToolbox.h"
#include "HIToolbox/WindowGroups.h"
#include "UChildWindow.h"
#include "UController.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
// Remembers where presses reach it.
class PressView : public UView {
public:
  explicit PressView(const URect& frame) : UView(frame, "press") {}
  bool onMouseDown(const UPoint& p) override {
    presses.push_back(p);
    return true;
  }
  std::vector<UPoint> presses;
};

// A host window of the test: a document window whose activation events are counted.
struct Host {
  WindowRef window = nullptr;
  int32 activated = 0, deactivated = 0;
  Host(int32 left, int32 top, int32 width, int32 height) {
    const Rect r{static_cast<short>(top), static_cast<short>(left),
                 static_cast<short>(top + height), static_cast<short>(left + width)};
    CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &r, &window);
    static const EventTypeSpec kTypes[] = {{kEventClassWindow, kEventWindowActivated},
                                           {kEventClassWindow, kEventWindowDeactivated}};
    InstallEventHandler(GetWindowEventTarget(window), count, 2, kTypes, this, nullptr);
    ShowWindow(window);
  }
  ~Host() { ReleaseWindow(window); }
  static OSStatus count(EventHandlerCallRef, EventRef e, void* data) {
    auto* self = static_cast<Host*>(data);
    if (GetEventKind(e) == kEventWindowActivated) ++self->activated;
    if (GetEventKind(e) == kEventWindowDeactivated) ++self->deactivated;
    return eventNotHandledErr;
  }
  UPoint contentSize() const {
    Rect c;
    GetWindowBounds(window, kWindowContentRgn, &c);
    return UPoint(c.right - c.left, c.bottom - c.top);
  }
  UPoint contentOrigin() const {
    Rect c;
    GetWindowBounds(window, kWindowContentRgn, &c);
    return UPoint(c.left, c.top);
  }
};

class MacChildWindowTest : public controltest::DialogTest {};

TEST_F(MacChildWindowTest, ClickAtHostPointReachesTheChildInItsCoordinates) {
  struct Case {
    const char* name;
    int32 style;
  };
  const Case cases[] = {{"embedded", 0}, {"own window", UChildWindow::kOwnWindow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host(200, 150, 400, 300);
    auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), c.style, "Child");
    auto* view = new PressView(URect(0, 0, 200, 150));
    child->addView(view);
    child->show();
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (child->getStateFlags() & UWindow::kPainted) != 0; }));
    EXPECT_EQ(child->getParentWindow(), host.window);
    EXPECT_EQ(child->getChildSize(), UPoint(200, 150));
    const UPoint origin = host.contentOrigin();
    windowtest::click(origin.h + 110, origin.v + 60);
    ASSERT_TRUE(windowtest::runLoopUntil([&] { return !view->presses.empty(); }));
    EXPECT_EQ(view->presses.front(), UPoint(10, 10));
    child->close();
  }
}

TEST_F(MacChildWindowTest, GrowingTheChildGrowsAnOwnWindowsHost) {
  struct Case {
    const char* name;
    int32 style;
    UPoint hostGrowth;
  };
  const Case cases[] = {{"own window: the host follows", UChildWindow::kOwnWindow, UPoint(20, 10)},
                        {"embedded: the host keeps its size", 0, UPoint(0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host host(200, 150, 400, 300);
    auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), c.style, "Child");
    child->show();
    const UPoint before = host.contentSize();
    child->setSize(220, 160);
    EXPECT_EQ(host.contentSize(), UPoint(before.h + c.hostGrowth.h, before.v + c.hostGrowth.v));
    EXPECT_EQ(child->getChildSize(), UPoint(220, 160));
    EXPECT_EQ(child->getSize(), UPoint(220, 160));
    const UPoint origin = host.contentOrigin();
    EXPECT_EQ(child->getClientOrigin(), UPoint(origin.h + 100, origin.v + 50));
    // The same size again changes nothing.
    child->setSize(220, 160);
    EXPECT_EQ(host.contentSize(), UPoint(before.h + c.hostGrowth.h, before.v + c.hostGrowth.v));
    child->close();
  }
}

TEST_F(MacChildWindowTest, ActivationOfTheOwnWindowIsRelayedToTheHost) {
  Host host(200, 150, 400, 300);
  WindowGroupRef hostGroup = GetWindowGroup(host.window);
  auto* child =
      new UChildWindow(host.window, URect(100, 50, 300, 200), UChildWindow::kOwnWindow, "Child");
  EXPECT_EQ(child->getHostWindow(), host.window);
  EXPECT_EQ(child->getHostWindowClass(), UChildWindow::kOwnWindowClass);
  EXPECT_EQ(child->getHostWindowAttributes(), UChildWindow::kOwnWindowAttributes);
  WindowRef own = static_cast<WindowRef>(child->getNativeHandle());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(GetWindowGroup(host.window), GetWindowGroup(own));
  ActivateWindow(own, false);
  host.activated = host.deactivated = 0;
  ActivateWindow(own, true);
  EXPECT_EQ(host.activated, 1);
  EXPECT_TRUE(IsWindowHilited(host.window));
  ActivateWindow(own, false);
  EXPECT_EQ(host.deactivated, 1);
  EXPECT_FALSE(IsWindowHilited(host.window));
  child->close();
  // The host is back in its own group and stays.
  EXPECT_EQ(GetWindowGroup(host.window), hostGroup);
  EXPECT_TRUE(IsWindowVisible(host.window));
}

TEST_F(MacChildWindowTest, TheLastShownChildIsTheFrontWindowOfItsClass) {
  Host host(200, 150, 400, 300);
  auto* first = new UChildWindow(host.window, URect(10, 10, 110, 110), 0, "First");
  first->show();
  EXPECT_TRUE(first->isFrontWindow());
  auto* second = new UChildWindow(host.window, URect(150, 10, 250, 110), 0, "Second");
  second->show();
  EXPECT_TRUE(second->isFrontWindow());
  EXPECT_FALSE(first->isFrontWindow());
  second->close();
  first->close();
}

TEST_F(MacChildWindowTest, InvalidationMarksTheContentView) {
  Host host(200, 150, 400, 300);
  auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), 0, "Child");
  child->show();
  ASSERT_TRUE(
      windowtest::runLoopUntil([&] { return (child->getStateFlags() & UWindow::kPainted) != 0; }));
  auto* view = static_cast<HIViewRef>(child->getEmbeddedView());
  ASSERT_NE(view, nullptr);
  child->validateRect(child->getSizeRect());
  const int32 before = QxmControlDisplayRequests(view);
  child->invalidateRect(URect(10, 10, 50, 40));
  EXPECT_EQ(QxmControlDisplayRequests(view), before + 1);
  Rect invalid;
  ASSERT_TRUE(GetWindowInvalidBounds(static_cast<WindowRef>(child->getNativeHandle()), &invalid));
  EXPECT_EQ(URect(invalid.left, invalid.top, invalid.right, invalid.bottom), URect(10, 10, 50, 40));
  child->close();
}

TEST_F(MacChildWindowTest, MovingTheContentViewMovesTheChild) {
  Host host(200, 150, 400, 300);
  auto* child = new UChildWindow(host.window, URect(100, 50, 300, 200), 0, "Child");
  child->show();
  auto* view = static_cast<HIViewRef>(child->getEmbeddedView());
  ASSERT_NE(view, nullptr);
  HIRect frame = CGRectMake(30, 40, 200, 150);
  HIViewSetFrame(view, &frame);
  EXPECT_EQ(child->getChildOrigin(), UPoint(30, 40));
  const UPoint origin = host.contentOrigin();
  EXPECT_EQ(child->getClientOrigin(), UPoint(origin.h + 30, origin.v + 40));
  child->close();
}
} // namespace
