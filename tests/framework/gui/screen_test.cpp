// Screen devices on real windows: an offscreen grabs what the window system shows of a
// window, compared with the pixels the window system reports for the same points; explicit
// redraws of a window go through the shared buffer, system paints do not.
#include "UDocWindow.h"
#include "UOffscreen.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include "failing_allocation.h"
#include <gtest/gtest.h>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {

// Shows real windows, waits until the window system reports the expected pixels, then checks what
// was grabbed or repainted. The fixture resets the controller and creates the shared buffer before
// each test and takes both down afterwards; a test keeps its window in the fixture's field, so
// that it is closed even when an ASSERT ends the test early. The redraw tests use a probe view
// that notes whether it was drawn on an offscreen, which tells a paint through the buffer from a
// direct one.
class ScreenTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    ASSERT_TRUE(UOffscreen::createSharedBuffer());
  }
  void TearDown() override {
    if (window) window->close();
    window = nullptr;
    // Lets the run loop turn after the close, before the shared buffer and the controller's state
    // go away.
    runLoopFor(30);
    UOffscreen::deleteSharedBuffer();
    UController::get().reset();
  }
  UWindow* window = nullptr;
};

TEST_F(ScreenTest, GrabScreenCopiesTheWindowsPixelsOfTheArea) {
  window = new UDocWindow(URect(100, 100, 420, 340), UWindow::kResizable, "grab window");
  ASSERT_NE(window->getNativeHandle(), nullptr);
  auto* red = new ProbeView(URect(10, 20, 110, 70), "red", nullptr, 0xFF0000);
  // In red's coordinates: with red at (10, 20), blue covers (40, 30, 70, 50) of the window, so the
  // point (45, 35) polled below lies in it.
  auto* blue = new ProbeView(URect(30, 10, 60, 30), "blue", nullptr, 0x0000FF);
  window->addView(red);
  red->addView(blue);
  window->show();
  ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  // The painted flag alone is not enough: the grab reads the screen, so the pixels must have
  // arrived there too.
  ASSERT_TRUE(runLoopUntil([&] { return windowtest::clientPixel(window, 45, 35) == 0x0000FF; }));

  // The area reaches 5 pixels past the red view on every side: window (5, 15, 115, 75).
  auto* offscreen = new UOffscreen(red, URect(-5, -5, 105, 55));
  ASSERT_EQ(offscreen->getArea(), URect(5, 15, 115, 75));
  ASSERT_TRUE(offscreen->prepare());
  offscreen->uninstall();
  EXPECT_TRUE(offscreen->grabScreen());
  TestCanvas canvas(150, 100, "grab_screen");
  EXPECT_TRUE(offscreen->draw(&canvas.device(), nullptr, 0));
  offscreen->dropReference();
  canvas.finish();

  struct Point {
    const char* name;
    int32 x, y;
  };
  // Right and bottom edges are exclusive: red ends at (110, 70), so (109, 69) is its last pixel,
  // and (114, 74) is the last one of the area.
  const Point points[] = {
      {"area's corner, window background", 5, 15},
      {"red's corner", 10, 20},
      {"blue inside red", 45, 35},
      {"red's far corner", 109, 69},
      {"past red, window background", 112, 72},
      {"area's far corner", 114, 74},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(p.name);
    // The window background has no fixed colour here, so the expected value comes from the screen
    // itself.
    EXPECT_EQ(canvas.pixel(p.x, p.y), windowtest::clientPixel(window, p.x, p.y));
  }
  EXPECT_EQ(canvas.pixel(10, 20), 0xFF0000u);
  EXPECT_EQ(canvas.pixel(45, 35), 0x0000FFu);
  // Outside the area the canvas keeps its own white.
  EXPECT_EQ(canvas.pixel(4, 15), 0xFFFFFFu);
  // Column 115 is the first one past the area, and row 14 below is the last one above it.
  EXPECT_EQ(canvas.pixel(115, 74), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(20, 14), 0xFFFFFFu);
}

TEST_F(ScreenTest, GrabScreenNeedsAPreparedOffscreenOnAWindow) {
  UView loose(URect(0, 0, 20, 20), "loose");
  UOffscreen offscreen(&loose, URect(0, 0, 10, 10));
  // Preparing works without a window, so the failure that follows comes from the grab alone.
  ASSERT_TRUE(offscreen.prepare());
  EXPECT_FALSE(offscreen.grabScreen()) << "a view without a window";
  offscreen.uninstall();
}

// Records the kind of device it is drawn on, and fills itself.
class DeviceProbeView : public ProbeView {
public:
  using ProbeView::ProbeView;
  bool drawSubviews(const URect& update) override {
    UPoint offset;
    // Asked during the draw, since the buffer is gone once the paint returns. The call hands over
    // a reference, which is dropped below; no device at all counts as not offscreen.
    UDrawDevice* device = getDrawDevice(offset);
    onOffscreen = device && device->isTypeOf("UOffscreen");
    if (device) device->dropReference();
    return ProbeView::drawSubviews(update);
  }
  bool onOffscreen = false;
};

TEST_F(ScreenTest, ExplicitRedrawsPaintThroughTheBufferWhereTheStyleAllows) {
  struct Case {
    const char* name;
    uint32 style;
    bool offscreenAllowed;
    bool throughBuffer;
  };
  // The buffer needs both the caller's permission and a style without either flag, so just the
  // second row expects it.
  const Case cases[] = {
      {"system paint", 0, false, false},
      {"explicit redraw", 0, true, true},
      {"no double buffering", UWindow::kNoDoubleBuffer, true, false},
      {"no erase", UWindow::kNoErase, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window = new UDocWindow(URect(100, 100, 340, 280), c.style, c.name);
    ASSERT_NE(window->getNativeHandle(), nullptr);
    auto* probe = new DeviceProbeView(URect(20, 30, 120, 90), "probe", nullptr, 0xFF0000);
    window->addView(probe);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    ASSERT_TRUE(runLoopUntil([&] { return windowtest::clientPixel(window, 70, 60) == 0xFF0000; }));
    // A point outside the probe, which ends at (120, 90); the redraw must leave its colour
    // unchanged.
    const uint32 background = windowtest::clientPixel(window, 200, 150);

    // Paint the view blue: the new pixels must reach the screen, either way.
    probe->setColour(0x0000FF);
    // Forgets the draws made while the window was being shown, so that the count is that of the
    // explicit paint.
    probe->draws = 0;
    window->invalidate();
    EXPECT_TRUE(window->paint(c.offscreenAllowed));
    EXPECT_EQ(probe->draws, 1);
    EXPECT_EQ(probe->onOffscreen, c.throughBuffer);
    EXPECT_EQ(UOffscreen::countViewOffscreens(), 0) << "the buffer is let go after the paint";
    ASSERT_TRUE(runLoopUntil([&] { return windowtest::clientPixel(window, 70, 60) == 0x0000FF; }));
    EXPECT_EQ(windowtest::clientPixel(window, 20, 30), 0x0000FFu);
    EXPECT_EQ(windowtest::clientPixel(window, 119, 89), 0x0000FFu);
    EXPECT_EQ(windowtest::clientPixel(window, 200, 150), background);
    window->close();
    // Cleared so that TearDown does not close the same window again.
    window = nullptr;
    runLoopFor(30);
  }
}

TEST_F(ScreenTest, AnExplicitRedrawWithoutMemoryForItsBufferDrawsDirectly) {
  window = new UDocWindow(URect(100, 100, 340, 280), 0, "no memory");
  ASSERT_NE(window->getNativeHandle(), nullptr);
  auto* probe = new DeviceProbeView(URect(20, 30, 120, 90), "probe", nullptr, 0xFF0000);
  window->addView(probe);
  window->show();
  ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  // Each allocation of the redraw fails in turn, until one redraw runs without a failure.
  int32 direct = 0;
  int32 n = 1;
  // If a redraw made five allocations, rounds 1 to 5 would each lose one and round 6 would run
  // through and leave the loop.
  for (; n < 200; ++n) {
    SCOPED_TRACE(n);
    probe->draws = 0;
    window->invalidate();
    failing_allocation::failNth(n);
    const bool painted = window->paint(true);
    const bool failed = failing_allocation::hasFailed();
    // Failing is switched off before the expectations, which may allocate memory themselves; the
    // outcome is saved first.
    failing_allocation::failNth(0);
    EXPECT_TRUE(painted);
    EXPECT_EQ(UOffscreen::countViewOffscreens(), 0);
    if (!failed) {
      EXPECT_EQ(probe->draws, 1);
      EXPECT_TRUE(probe->onOffscreen);
      break;
    }
    // Without the buffer the view is drawn on the window's own device.
    if (probe->draws == 1 && !probe->onOffscreen) ++direct;
  }
  EXPECT_GT(n, 1);
  // At least one failure must have cost the redraw its buffer and still left the probe drawn once,
  // straight on the window.
  EXPECT_GT(direct, 0);
}

TEST_F(ScreenTest, AResizeRepaintsThroughTheBufferEvenWithoutErasing) {
  window =
      new UDocWindow(URect(100, 100, 340, 280), UWindow::kResizable | UWindow::kNoErase, "resized");
  ASSERT_NE(window->getNativeHandle(), nullptr);
  auto* probe = new DeviceProbeView(URect(20, 30, 120, 90), "probe", nullptr, 0xFF0000);
  window->addView(probe);
  window->show();
  ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  probe->draws = 0;
  // Both fields are cleared so that what is seen next comes from the resize.
  probe->onOffscreen = false;
  ASSERT_TRUE(window->setSize(UPoint(300, 220)));
  ASSERT_TRUE(runLoopUntil([&] { return probe->draws > 0; }));
  // An explicit redraw with kNoErase draws directly, as the table of cases above has it; the
  // repaint after a resize must use the buffer all the same.
  EXPECT_TRUE(probe->onOffscreen);
  EXPECT_EQ(window->getStyleFlags() & UWindow::kNoErase, UWindow::kNoErase)
      << "the style is back after the repaint";
}

} // namespace
