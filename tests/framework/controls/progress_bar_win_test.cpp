// The drawn progress bar of the Windows build on a test canvas: the filled part and the busy
// block with its animation.
#include "UProgressAnimation.h"
#include "UProgressBar.h"
#include "UProgressEvents.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
class DrawnProgressBarTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    setProgressSteps(&noStep, &noStep);
  }
  void TearDown() override {
    setProgressSteps(nullptr, nullptr);
    WindowTest::TearDown();
  }
  static void noStep() {}
};

TEST_F(DrawnProgressBarTest, DrawsTheFilledPart) {
  auto* bar = new UProgressBar(URect(0, 0, 200, 20), UProgressBar::kNoPercentage);
  window->addView(bar);
  bar->setMaximum(100);
  bar->setControlValue(50);
  window->paint();
  closeWindow();
  canvas->finish();
  auto at = [&](int32 x, int32 y) { return canvas->pixel(x, y); };
  EXPECT_EQ(at(10, 10), static_cast<uint32>(UProgressBar::kFillColor));
  EXPECT_EQ(at(99, 10), static_cast<uint32>(UProgressBar::kFillColor));
  EXPECT_EQ(at(100, 10), static_cast<uint32>(UProgressBar::kEmptyColor));
  EXPECT_EQ(at(190, 10), static_cast<uint32>(UProgressBar::kEmptyColor));
}
TEST_F(DrawnProgressBarTest, ABusyBarDrawsTheBlockAndAnimates) {
  auto* bar = new UProgressBar(URect(0, 0, 200, 20), UProgressBar::kBusy);
  window->addView(bar);
  window->paint();
  ASSERT_NE(bar->getAnimation(), nullptr);
  EXPECT_TRUE(bar->getAnimation()->isRunning());
  EXPECT_EQ(bar->getAnimation()->getInterval(), 40);
  for (int32 i = 0; i < 15; ++i) bar->getAnimation()->step();
  window->paint();
  bar->removeStyle(UProgressBar::kBusy);
  window->paint();
  EXPECT_EQ(bar->getAnimation(), nullptr) << "a bar that is no longer busy stops it";
  bar->addStyle(UProgressBar::kBusy);
  window->paint();
  ASSERT_NE(bar->getAnimation(), nullptr);
  // Position 150 after 15 ticks: the block covers 50 to 150.
  for (int32 i = 0; i < 15; ++i) bar->getAnimation()->step();
  window->paint();
  closeWindow();
  canvas->finish();
  EXPECT_EQ(canvas->pixel(60, 10), static_cast<uint32>(UProgressBar::kFillColor));
  EXPECT_EQ(canvas->pixel(140, 10), static_cast<uint32>(UProgressBar::kFillColor));
  EXPECT_EQ(canvas->pixel(40, 10), static_cast<uint32>(UProgressBar::kEmptyColor));
  EXPECT_EQ(canvas->pixel(160, 10), static_cast<uint32>(UProgressBar::kEmptyColor));
}
} // namespace
