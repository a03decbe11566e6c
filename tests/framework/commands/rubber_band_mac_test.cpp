// Mac rubber bands on the test display: the bands of one window share one overlay window,
// which the last of them takes away; a scroll makes the next drawing clear the whole
// overlay; a line band is a black line inside a white halo, both kept within one pixel of the
// line's box.
#include "UDocWindow.h"
#include "UOverlayDrawing.h"
#include "RubberBandFigures.h"
#include "URubberBand.h"
#include "UScrollValue.h"
#include "UScrollView.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include "DrawTestSupport.h"
#include <gtest/gtest.h>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {

class RubberBandMacTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(120, 120, 440, 340), 0, "bands");
    ASSERT_NE(window->getNativeHandle(), nullptr);
    left = new ProbeView(URect(0, 0, 160, 220), "left", nullptr, static_cast<int32>(kGreen));
    right = new ProbeView(URect(160, 0, 320, 220), "right", nullptr, static_cast<int32>(kGreen));
    window->addView(left);
    window->addView(right);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  }
  void TearDown() override {
    window->close();
    runLoopFor(30);
    UController::get().reset();
  }
  uint32 pixel(UView* view, int32 x, int32 y) { return shownPixel(view, x, y); }
  bool shows(UView* view, int32 x, int32 y, uint32 colour) {
    return runLoopUntil([&] { return pixel(view, x, y) == colour; }, 1000);
  }
  // A band's translucent fill tints the green below.
  bool tinted(UView* view, int32 x, int32 y) {
    return runLoopUntil([&] { return pixel(view, x, y) != kGreen; }, 1000);
  }

  UDocWindow* window = nullptr;
  ProbeView* left = nullptr;
  ProbeView* right = nullptr;
};

TEST_F(RubberBandMacTest, TheBandsOfOneWindowShareAnOverlayThatTheLastOneTakesAway) {
  auto* first = new URubberBand(left, URect(10, 10, 60, 60), UPoint(10, 10), URubberBand::kRight);
  auto* second = new URubberBand(right, URect(10, 10, 60, 60), UPoint(10, 10), URubberBand::kRight);
  UTransparentWindow* overlay = first->getOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(second->getOverlay(), overlay);
  EXPECT_EQ(overlay->getFollowedView(), static_cast<UView*>(window));
  EXPECT_TRUE(first->isOverlayDirty()) << "a new band redraws the overlay whole first";
  overlay->addReference();
  first->dropReference();
  // The window keeps its overlay while a band of it lives.
  auto* third = new URubberBand(left, URect(5, 5, 20, 20), UPoint(5, 5), URubberBand::kRight);
  EXPECT_EQ(third->getOverlay(), overlay);
  third->dropReference();
  second->dropReference();
  EXPECT_EQ(overlay->dropReference(), 0) << "the last band took the overlay away";
  auto* fresh = new URubberBand(left, URect(5, 5, 20, 20), UPoint(5, 5), URubberBand::kRight);
  ASSERT_NE(fresh->getOverlay(), nullptr);
  EXPECT_NE(fresh->getOverlay()->getNativeHandle(), nullptr);
  fresh->dropReference();
}

TEST_F(RubberBandMacTest, AfterAScrollTheNextDrawingClearsTheWholeOverlay) {
  URubberBand stale(left, URect(20, 20, 80, 80), UPoint(20, 20), URubberBand::kRight);
  URubberBand band(right, URect(20, 20, 80, 80), UPoint(20, 20), URubberBand::kRight);
  // A band's first drawing clears the whole overlay; later ones only around the band.
  band.draw();
  band.erase();
  EXPECT_FALSE(band.isOverlayDirty());
  stale.draw();
  ASSERT_TRUE(tinted(left, 50, 50)) << "the stale band's fill over green";
  band.draw();
  ASSERT_TRUE(tinted(right, 50, 50));
  EXPECT_NE(pixel(left, 50, 50), kGreen);
  band.erase();
  ASSERT_TRUE(shows(right, 50, 50, kGreen));
  EXPECT_NE(pixel(left, 50, 50), kGreen) << "an erase clears only around its band";
  band.update(nullptr, 1);
  EXPECT_TRUE(band.isOverlayDirty());
  band.update(nullptr, 2);
  band.draw();
  EXPECT_FALSE(band.isOverlayDirty());
  EXPECT_TRUE(shows(left, 50, 50, kGreen)) << "the band no longer tracked is gone";
  EXPECT_TRUE(tinted(right, 50, 50));
  band.erase();
}

// A band's drawing toggles it: drawn a second time without a move, it is erased and the
// screen is as it was; the band still counts as drawn until it is erased.
TEST_F(RubberBandMacTest, DrawingABandTwiceLeavesTheScreenAsItWas) {
  URubberBand band(left, URect(20, 20, 80, 80), UPoint(20, 20), URubberBand::kRight);
  band.draw();
  ASSERT_TRUE(tinted(left, 50, 50));
  band.draw();
  EXPECT_TRUE(band.isDrawn());
  for (const UPoint& p : {UPoint(50, 50), UPoint(19, 50), UPoint(20, 50), UPoint(21, 50)})
    EXPECT_TRUE(shows(left, p.h, p.v, kGreen)) << "at " << p.h << ", " << p.v;
}

// A band is kept within its view's visible part: a band reaching past the view's right edge
// leaves the neighbouring view untouched, its outline included.
TEST_F(RubberBandMacTest, ABandStaysInsideItsViewsVisiblePart) {
  URubberBand band(left, URect(100, 20, 200, 80), UPoint(100, 20), URubberBand::kRight);
  band.draw();
  ASSERT_TRUE(tinted(left, 150, 50));
  runLoopFor(30);
  for (int32 x : {0, 1, 20, 39, 40, 41})
    EXPECT_EQ(pixel(right, x, 50), kGreen) << "at " << x << " of the right view";
  EXPECT_EQ(pixel(right, 10, 19), kGreen) << "above the band";
  band.erase();
  EXPECT_TRUE(shows(left, 150, 50, kGreen));
}

// A band in a scroll view hears its scroll bars: a scroll makes its next drawing clear the
// whole overlay. A band gone hears nothing more (a scroll after it went reaches no freed
// band).
TEST_F(RubberBandMacTest, ABandInAScrollViewHearsItsScrollBars) {
  auto* content =
      new ProbeView(URect(0, 0, 600, 600), "content", nullptr, static_cast<int32>(kGreen));
  auto* scroll = new UScrollView(URect(0, 0, 150, 150), 0, content, 0);
  right->addView(scroll);
  scroll->updateScrollBars();
  UScrollValue* values[] = {scroll->getVScrollValue(), scroll->getHScrollValue()};
  for (UScrollValue* value : values) {
    ASSERT_NE(value, nullptr);
    auto* band =
        new URubberBand(content, URect(10, 10, 40, 40), UPoint(10, 10), URubberBand::kRight);
    band->draw();
    band->erase();
    ASSERT_FALSE(band->isOverlayDirty());
    const int32 before = value->getValue();
    value->setValue(before + 20);
    ASSERT_NE(value->getValue(), before);
    // The value's change reaches its dependents from the event loop.
    EXPECT_TRUE(runLoopUntil([&] { return band->isOverlayDirty(); }, 1000));
    band->dropReference();
    value->setValue(before);
    runLoopFor(30);
  }
}

// Without a view there is no window to lay an overlay on: the band tracks without drawing.
TEST_F(RubberBandMacTest, ABandWithoutAViewDrawsNothing) {
  URubberBand band(nullptr, URect(20, 20, 80, 80), UPoint(20, 20), URubberBand::kRight);
  EXPECT_EQ(band.getOverlay(), nullptr);
  band.draw();
  band.track(UPoint(90, 90));
  band.erase();
  EXPECT_FALSE(band.isDrawn());
}

TEST_F(RubberBandMacTest, ALineBandIsABlackLineInAWhiteHaloKeptNearTheLine) {
  URubberBand line(left, URect(20, 50, 20, 50), UPoint(20, 50), URubberBand::kLine);
  line.track(UPoint(120, 50));
  ASSERT_TRUE(line.isDrawn());
  struct Probe {
    const char* what;
    int32 y;
    uint32 colour;
  } const probes[] = {
      // The white stroke (3 wide) covers 48.5 to 51.5, the black one (1 wide, alpha 0.8)
      // 49.5 to 50.5; the drawing is clipped to the line's box grown by 1 (rows 49, 50).
      {"half the black line over the white", 49, 0x999999},
      {"the other half", 50, 0x999999},
      {"the white halo's clipped upper half", 48, kGreen},
      {"the white halo's clipped lower half", 51, kGreen},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    const uint32 got = pixel(left, 70, p.y);
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(static_cast<int32>((got >> shift) & 0xFF),
                  static_cast<int32>((p.colour >> shift) & 0xFF), 2)
          << std::hex << got;
  }
  windowtest::screenshotScreen(window->getFrame(), "rubber_band_line");
  line.erase();
  EXPECT_TRUE(shows(left, 70, 50, kGreen));
}
} // namespace
