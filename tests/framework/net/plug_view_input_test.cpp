// A plug-in view hosted in a framework window on the test display: the hosted view (a
// framework view handed out as a plug-in view) shows at the plug view's place, takes real
// clicks and keys, follows the plug view's size, and goes when the plug view is removed,
// also when its window closes first and over many openings.
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "UPlugView.h"
#include "UChildWindow.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
constexpr uint32 kHostedColour = 0x2060C0;

// The component's view: a coloured field that notes the presses and keys it gets.
class HostedView : public UView {
public:
  explicit HostedView(const URect& frame) : UView(frame, "hosted") { setWantsFocus(true); }
  bool onMouseDown(const UPoint& p) override {
    presses.push_back(p);
    return true;
  }
  bool onKeyDown(int32 event) override {
    keys.push_back(event & 0xFF);
    return true;
  }
  bool drawSubviews(const URect& update) override {
    UDrawPort port(this);
    port.setBrush(UBrush(UColor(kHostedColour)));
    port.fillRect(getSizeRect());
    return UView::drawSubviews(update);
  }
  std::vector<UPoint> presses;
  std::vector<int32> keys;
};

class PlugViewInputTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    runLoopFor(30);
    UController::get().reset();
  }

  // A window with a plug view at (40, 30) of 200 x 120 hosting a fresh hosted view.
  void open() {
    window = new UDocWindow(URect(120, 120, 440, 340), UWindow::kResizable, "plug view host");
    hosted = new HostedView(URect(0, 0, 200, 120));
    hostPlug = new UHostPlugView(hosted);
    hostPlug->addReference(); // the test keeps one of its own
    plugView = new UPlugView(URect(40, 30, 240, 150), "plug", hostPlug);
    window->addView(plugView);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    ASSERT_NE(hostPlug->getChildWindow(), nullptr);
    ASSERT_TRUE(runLoopUntil(
        [&] { return (hostPlug->getChildWindow()->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(100);
  }
  void release() {
    hostPlug->release();
    hosted->release();
  }
  // A screen point of the plug view.
  UPoint screenOf(int32 x, int32 y) {
    UPoint p(x, y);
    plugView->localToScreen(p);
    return p;
  }

  UDocWindow* window = nullptr;
  HostedView* hosted = nullptr;
  UHostPlugView* hostPlug = nullptr;
  UPlugView* plugView = nullptr;
};
} // namespace

TEST_F(PlugViewInputTest, TheHostedViewShowsAtThePlugViewsPlace) {
  open();
  const UPoint inside = screenOf(100, 60);
  ASSERT_TRUE(
      runLoopUntil([&] { return windowtest::screenPixel(inside.h, inside.v) == kHostedColour; }));
  // Just outside the plug view the window's own background shows.
  const UPoint outside = screenOf(-5, 60);
  EXPECT_NE(windowtest::screenPixel(outside.h, outside.v), kHostedColour);
  UPoint origin = window->getClientOrigin();
  windowtest::screenshotScreen(
      URect(origin.h, origin.v, origin.h + window->getWidth(), origin.v + window->getHeight()),
      "plug_view_hosted");
  PlugViewRect size{};
  ASSERT_EQ(hostPlug->getSize(&size), kResultOk);
  EXPECT_EQ(size.left, 0);
  EXPECT_EQ(size.top, 0);
  EXPECT_EQ(size.right, 200);
  EXPECT_EQ(size.bottom, 120);
  // A second attach is refused and keeps the first child.
  UChildWindow* child = hostPlug->getChildWindow();
  EXPECT_EQ(hostPlug->attached(window->getNativeHandle()), kInternalError);
  EXPECT_EQ(hostPlug->getChildWindow(), child);
  window->close();
  release();
}

TEST_F(PlugViewInputTest, RealClicksAndKeysReachTheHostedView) {
  open();
  const UPoint p = screenOf(50, 40);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return !hosted->presses.empty(); }));
  EXPECT_EQ(hosted->presses.front(), UPoint(50, 40));
  runLoopFor(50);
  windowtest::typeKey('k');
  ASSERT_TRUE(runLoopUntil([&] { return !hosted->keys.empty(); }));
  EXPECT_EQ(hosted->keys.front(), 'k');
  window->close();
  release();
}

TEST_F(PlugViewInputTest, TheHostedViewFollowsThePlugViewsSize) {
  open();
  plugView->setFrame(URect(40, 30, 280, 190), true);
  ASSERT_TRUE(
      runLoopUntil([&] { return hosted->getWidth() == 240 && hosted->getHeight() == 160; }));
  const UPoint corner = screenOf(230, 150);
  ASSERT_TRUE(
      runLoopUntil([&] { return windowtest::screenPixel(corner.h, corner.v) == kHostedColour; }));
  windowtest::screenshot(window, "plug_view_resized");
  window->close();
  release();
}

TEST_F(PlugViewInputTest, RemovingThePlugViewEndsTheHostedWindow) {
  open();
  ASSERT_TRUE(window->removeView(plugView));
  EXPECT_EQ(hostPlug->getChildWindow(), nullptr);
  // Removed, the plug view is the test's again.
  plugView->release();
  runLoopFor(50);
  window->close();
  release();
}

TEST_F(PlugViewInputTest, ManyOpeningsAndTheWindowClosingFirst) {
  for (int32 i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    open();
    // The host window goes with the plug view still inside.
    window->close();
    runLoopFor(10);
    EXPECT_EQ(hostPlug->getChildWindow(), nullptr);
    release();
  }
  // Idle while closed.
  runLoopFor(200);
}
