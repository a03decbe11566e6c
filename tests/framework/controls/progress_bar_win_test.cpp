// The drawn progress bar of the Windows build on a test canvas: the filled part and the busy
// block with its animation.
#include "UProgressAnimation.h"
#include "UProgressBar.h"
#include "UProgressEvents.h"
#include "UScheme.h"
#include "USchemeDrawing.h"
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
  // The scheme's bar colours: the filled part, the empty rest, and an empty bar's face.
  static uint32 fillColour() {
    return static_cast<uint32>(UColor::standard(schemedraw::kValueBarColor).getRGB());
  }
  static uint32 restColour(UScheme* scheme) {
    return static_cast<uint32>(scheme->getColor(schemedraw::kDataFieldBack).getRGB());
  }
};

TEST_F(DrawnProgressBarTest, DrawsTheFilledPart) {
  auto* bar = new UProgressBar(URect(0, 0, 200, 20), UProgressBar::kNoPercentage);
  window->addView(bar);
  bar->setMaximum(100);
  bar->setControlValue(50);
  window->paint();
  UScheme* scheme = bar->getScheme();
  closeWindow();
  canvas->finish();
  auto at = [&](int32 x, int32 y) { return canvas->pixel(x, y); };
  EXPECT_EQ(at(10, 10), fillColour());
  EXPECT_EQ(at(99, 10), fillColour());
  EXPECT_EQ(at(100, 10), restColour(scheme));
  EXPECT_EQ(at(190, 10), restColour(scheme));
}

// A bar whose minimum equals its maximum is the scheme's empty bar, its text left out; a
// framed bar has the scheme's sunken bevel around its area.
TEST_F(DrawnProgressBarTest, AnEmptyRangeDrawsTheEmptyBarAndAFramedBarItsBevel) {
  auto* empty = new UProgressBar(URect(0, 0, 200, 20), 0);
  empty->setText("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  empty->setMinimum(5);
  empty->setMaximum(5);
  window->addView(empty);
  auto* framed =
      new UProgressBar(URect(0, 30, 200, 50), UProgressBar::kFramed | UProgressBar::kNoPercentage);
  framed->setMaximum(100);
  framed->setControlValue(0);
  window->addView(framed);
  window->paint();
  UScheme* scheme = framed->getScheme();
  closeWindow();
  canvas->finish();
  const uint32 face = static_cast<uint32>(scheme->getColor(UScheme::kWindowBack).getRGB());
  for (int32 x = 0; x < 200; x += 3)
    ASSERT_EQ(canvas->pixel(x, 10), face) << "no text in an empty bar, at " << x;
  EXPECT_EQ(canvas->pixel(0, 40), static_cast<uint32>(scheme->getColor(8).getRGB()))
      << "the sunken bevel's left edge";
  EXPECT_EQ(canvas->pixel(199, 40), static_cast<uint32>(scheme->getColor(7).getRGB()))
      << "the sunken bevel's right edge";
  EXPECT_EQ(canvas->pixel(100, 40), restColour(scheme));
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
  // The dialog scheme draws the busy bar.
  UScheme* dialog = UScheme::getDialogScheme();
  EXPECT_EQ(canvas->pixel(60, 10), fillColour());
  EXPECT_EQ(canvas->pixel(140, 10), fillColour());
  EXPECT_EQ(canvas->pixel(40, 10), restColour(dialog));
  EXPECT_EQ(canvas->pixel(160, 10), restColour(dialog));
}
} // namespace
