// Overlay feedback on a window drawn into an offscreen: inverting frames and their erase,
// erase after erase, invalidation, the redrawing target, and transparent windows that
// follow a view's frame.
#include "FMessage.h"
#include "UDrawPort.h"
#include "UOverlayDrawing.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
class RedrawTarget : public CmObject, public IOverlayTarget {
public:
  void redraw(UDrawPort&, const URect& r) override { areas.push_back(r); }
  std::vector<URect> areas;
};

class OverlayTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    probe = new ProbeView(URect(20, 20, 220, 220), "probe", nullptr, 0x00FF00);
    window->addView(probe);
    window->paint();
  }
  // Whether the device inverts at all (the Mac devices draw no inversion).
  bool deviceInverts() {
    UDrawPort port(probe);
    const URect spot(150, 150, 151, 151);
    const bool inverts = port.invertRect(spot);
    port.invertRect(spot);
    return inverts;
  }
  ProbeView* probe = nullptr;
};

TEST_F(OverlayTest, EraseInvertsTheRecordedAreaOnceMore) {
  if (!deviceInverts()) GTEST_SKIP() << "this device draws no inversion";
  UOverlayDrawing overlay;
  overlay.setMode(UOverlayDrawing::kInvert);
  {
    UDrawPort port(probe);
    overlay.frameRect(port, URect(10, 10, 60, 40));
    overlay.frameRect(port, URect(10, 10, 60, 40));
  }
  EXPECT_EQ(overlay.getTouched(), URect(10, 10, 60, 40));
  // Erase inverts the recorded area once more; erase right after erase does nothing.
  overlay.erase(probe, false);
  EXPECT_TRUE(overlay.getTouched().isEmpty());
  overlay.erase(probe, false);
  canvas->finish();
  // Inverted green is magenta, inside the area (window coordinates 30..80, 30..60) only.
  EXPECT_EQ(canvas->pixel(30, 30), 0xFF00FFu);
  EXPECT_EQ(canvas->pixel(79, 59), 0xFF00FFu);
  EXPECT_EQ(canvas->pixel(80, 60), 0x00FF00u);
  EXPECT_EQ(canvas->pixel(100, 100), 0x00FF00u);
}

TEST_F(OverlayTest, AnInvertedFrameDrawnTwiceLeavesTheView) {
  if (!deviceInverts()) GTEST_SKIP() << "this device draws no inversion";
  UOverlayDrawing overlay;
  overlay.setMode(UOverlayDrawing::kInvert);
  {
    UDrawPort port(probe);
    overlay.frameRect(port, URect(10, 10, 60, 40));
    overlay.frameRect(port, URect(10, 10, 60, 40));
  }
  canvas->finish();
  EXPECT_EQ(canvas->pixel(30, 30), 0x00FF00u);
}

TEST_F(OverlayTest, TheInvalidatingModeInvalidatesTheTouchedArea) {
  UOverlayDrawing overlay;
  EXPECT_EQ(overlay.getMode(), UOverlayDrawing::kInvalidate);
  {
    UDrawPort port(probe);
    overlay.fillRect(port, URect(5, 5, 25, 15));
  }
  window->clearUpdate();
  overlay.erase(probe, false);
  // The window's update rectangle is the area in window coordinates.
  EXPECT_EQ(window->getUpdateRect(), URect(25, 25, 45, 35));
}

TEST_F(OverlayTest, TheNormalModeHasItsTargetRedrawTheAreaInViewCoordinates) {
  UOverlayDrawing overlay;
  overlay.setMode(UOverlayDrawing::kNormal);
  auto* target = new RedrawTarget;
  overlay.setTarget(target);
  EXPECT_EQ(target->getRefCount(), 2);
  {
    UDrawPort port(probe);
    overlay.frameRect(port, URect(10, 10, 30, 30));
  }
  // Recorded in window coordinates.
  EXPECT_EQ(overlay.getTouched(), URect(30, 30, 50, 50));
  overlay.erase(probe, false);
  ASSERT_EQ(target->areas.size(), 1u);
  EXPECT_EQ(target->areas[0], URect(10, 10, 30, 30));
  overlay.setTarget(nullptr);
  EXPECT_EQ(target->getRefCount(), 1);
  target->dropReference();
}

TEST_F(OverlayTest, ATransparentWindowFollowsItsViewAndAFreeOneIgnoresSizeChecks) {
  auto* over = new UTransparentWindow(probe, 0);
  EXPECT_EQ(over->getFollowFlag(), 1);
  UPoint corner;
  probe->frameToScreen(corner);
  EXPECT_EQ(over->getFrame().getTopLeft(), corner);
  EXPECT_EQ(over->getFrame().getWidth(), 200);
  // Without a native window (Windows, or a Mac build without a display) and without a
  // device it cannot be shown.
  EXPECT_EQ(over->show(), over->getNativeHandle() != nullptr);
  probe->setFrame(URect(40, 30, 140, 90), true);
  EXPECT_EQ(over->getFrame().getWidth(), 100);
  EXPECT_EQ(over->getFrame().getHeight(), 60);
  FMessage check(UTransparentWindow::kSizeCheck);
  EXPECT_EQ(over->handleMessage(check), 1);
  over->dropReference();

  auto* free = new UTransparentWindow(URect(0, 0, 50, 50), 0, 0);
  EXPECT_FALSE(free->checkSize(true));
  EXPECT_EQ(free->getFrame(), URect(0, 0, 50, 50));
  free->dropReference();
}
} // namespace
