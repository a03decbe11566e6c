// The batch of screens on a Mac window: while the batch runs, drawing outside an update
// goes through one screen of the window and reaches the display only when the batch is
// cleared, all at once; a window closed meanwhile takes its screen with it. Read back from
// the display.
#include "UColor.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "UScreen.h"
#include "WindowTestSupport.h"
#include "DrawTestSupport.h"
#include <gtest/gtest.h>

namespace {

class GreyView : public UView {
public:
  explicit GreyView(const URect& frame) : UView(frame, "grey") {}
  bool draw(const URect&) override {
    UDrawPort port(this);
    port.setBrush(UBrush(UColor(static_cast<int32>(kGrey))));
    port.fillRect(URect(0, 0, getWidth(), getHeight()));
    return true;
  }
};

class MacScreenBatch : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(120, 120, 280, 240), 0, "batch");
    window->addView(new GreyView(URect(0, 0, 160, 120)));
    window->show();
    ASSERT_TRUE(
        windowtest::runLoopUntil([&] { return windowtest::clientPixel(window, 5, 5) == kGrey; }));
  }
  void TearDown() override {
    UScreen::setBatchSwitch(false);
    UScreen::clearBatch();
    if (window) window->close();
    windowtest::runLoopFor(30);
    UController::get().reset();
  }
  // Fills the rectangle through the window's own draw device, as feedback that follows the
  // mouse does; answers the device drawn through.
  UDrawDevice* fill(const URect& r, uint32 colour) {
    UPoint offset;
    UDrawDevice* device = window->getDrawDevice(offset);
    EXPECT_NE(device, nullptr);
    if (!device) return nullptr;
    device->setBrush(UBrush(UColor(static_cast<int32>(colour))));
    device->fillRect(r);
    device->dropReference();
    return device;
  }
  UWindow* window = nullptr;
};

TEST_F(MacScreenBatch, DrawingReachesTheDisplayWhenTheBatchIsCleared) {
  UScreen::setBatchSwitch(true);
  UDrawDevice* first = fill(URect(10, 10, 40, 40), kRed);
  UDrawDevice* second = fill(URect(60, 10, 90, 40), kBlue);
  // One screen of the window, held by the batch, with its context open.
  EXPECT_EQ(first, second);
  EXPECT_EQ(UScreen::countBatch(), 1);
  EXPECT_EQ(windowtest::clientPixel(window, 20, 20), kGrey);
  EXPECT_EQ(windowtest::clientPixel(window, 70, 20), kGrey);
  UScreen::setBatchSwitch(false);
  UScreen::clearBatch();
  EXPECT_EQ(UScreen::countBatch(), 0);
  EXPECT_EQ(windowtest::clientPixel(window, 20, 20), kRed);
  EXPECT_EQ(windowtest::clientPixel(window, 70, 20), kBlue);
  EXPECT_EQ(windowtest::clientPixel(window, 120, 20), kGrey);
  windowtest::screenshot(window, "screen_batch_cleared");

  // Without the batch every drawing shows at once, through a screen of its own.
  fill(URect(10, 60, 40, 90), kBlue);
  EXPECT_EQ(windowtest::clientPixel(window, 20, 70), kBlue);
  EXPECT_EQ(UScreen::countBatch(), 0);
}

TEST_F(MacScreenBatch, AWindowClosedDuringTheBatchTakesItsScreen) {
  UScreen::setBatchSwitch(true);
  fill(URect(10, 10, 40, 40), kRed);
  ASSERT_EQ(UScreen::countBatch(), 1);
  window->close();
  window = nullptr;
  EXPECT_EQ(UScreen::countBatch(), 0);
  UScreen::setBatchSwitch(false);
  UScreen::clearBatch();
  windowtest::runLoopFor(30);
}
} // namespace
