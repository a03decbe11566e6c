// Overlay feedback on a window drawn into an offscreen: inverting frames and their erase,
// erase after erase, invalidation, the redrawing target, and transparent windows that
// follow a view's frame.
#include "FMessage.h"
#include "UDrawPort.h"
#include "UOverlayDrawing.h"
#include "UScheme.h"
#include <cstdlib>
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
// Channels of two pixels within a small distance of each other.
bool nearColour(uint32 a, uint32 b, int32 tolerance = 3) {
  for (int shift : {16, 8, 0}) {
    const int32 ca = static_cast<int32>((a >> shift) & 0xFF);
    const int32 cb = static_cast<int32>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

// One channel of a colour laid over another at an alpha.
uint32 over(uint32 top, uint32 under, float alpha) {
  uint32 out = 0;
  for (int shift : {16, 8, 0}) {
    const float t = static_cast<float>((top >> shift) & 0xFF);
    const float u = static_cast<float>((under >> shift) & 0xFF);
    out |= static_cast<uint32>(t * alpha + u * (1.0f - alpha) + 0.5f) << shift;
  }
  return out;
}

TEST_F(OverlayTest, TheNormalFillIsTranslucentWithAWhiterEdgeOnEachSide) {
  UOverlayDrawing overlay;
  overlay.setMode(UOverlayDrawing::kNormal);
  {
    UDrawPort port(probe);
    overlay.fillRect(port, URect(20, 20, 60, 40));
  }
  // The rectangle grown by one pixel left and right is recorded, in window coordinates.
  EXPECT_EQ(overlay.getTouched(), URect(39, 40, 81, 60));
  canvas->finish();
  // White at 0.8 on the green, black at 0.7 over that; devices without alpha (GDI) draw
  // both opaque.
  const uint32 green = 0x00FF00;
  const uint32 edge = kWindowsDevice ? 0xFFFFFFu : over(0xFFFFFF, green, 0.8f);
  const uint32 inside = kWindowsDevice ? 0x000000u : over(0x000000, edge, 0.7f);
  EXPECT_TRUE(nearColour(canvas->pixel(39, 50), edge)) << std::hex << canvas->pixel(39, 50);
  EXPECT_TRUE(nearColour(canvas->pixel(80, 50), edge)) << std::hex << canvas->pixel(80, 50);
  EXPECT_TRUE(nearColour(canvas->pixel(60, 50), inside)) << std::hex << canvas->pixel(60, 50);
  EXPECT_EQ(canvas->pixel(38, 50), green);
  EXPECT_EQ(canvas->pixel(81, 50), green);
}

// A scheme whose label font is red and italic.
class RedItalicLabels : public UScheme {
public:
  RedItalicLabels() : label_(UScheme::getFont(5)) {
    label_.setColor(UColor(0xFF0000));
    label_.setStyle(UFont::kItalic | UFont::kBold);
  }
  const UFont& getFont(int32 index) const override {
    return index == 5 ? label_ : UScheme::getFont(index);
  }

private:
  UFont label_;
};

TEST_F(OverlayTest, ALabelIsPlainBlackTextInAWhiteBoxBelowRightOfThePoint) {
  UScheme* saved = UScheme::getDefault();
  saved->addReference();
  auto* scheme = new RedItalicLabels;
  UScheme::setDefault(scheme);
  UOverlayDrawing overlay;
  overlay.setMode(UOverlayDrawing::kNormal);
  {
    UDrawPort port(probe);
    overlay.drawLabel(port, "Wmw", UPoint(10, 10));
  }
  UScheme::setDefault(saved);
  saved->dropReference();
  scheme->dropReference();
  const URect box = overlay.getTouched();
  // Placed 15 pixels right of the point (window 30, 30) and one text height and 2 below.
  EXPECT_EQ(box.left, 45);
  EXPECT_GT(box.top, 32);
  canvas->finish();
  int32 dark = 0, red = 0;
  for (int32 y = box.top + 1; y < box.bottom - 1; ++y)
    for (int32 x = box.left + 1; x < box.right - 1; ++x) {
      const uint32 p = canvas->pixel(x, y);
      const int32 r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (r < 128 && g < 128 && b < 128) ++dark;
      if (r - g > 60 && r - b > 60) ++red;
    }
  EXPECT_GT(dark, 10) << "the text is drawn in black";
  EXPECT_EQ(red, 0) << "the scheme's text colour is not used";
  // The box is white inside a black frame.
  EXPECT_EQ(canvas->pixel(box.left, box.top + 1), 0x000000u);
  EXPECT_EQ(canvas->pixel(box.left + 1, box.top + 1), 0xFFFFFFu);
}
} // namespace
