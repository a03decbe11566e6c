/*
 * Checks how a scrollbar derives its thumb from bar and content size, and how presses and wheel
 * turns change its value. Geometry and wheel tests use a bare bar and release it themselves. The
 * repeat test needs a frame to route the mouse, and moves the shared fake clock by hand.
 */
#include "CScrollbar.h"
#include "TestViews.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

TEST(Scrollbar, ThumbGeometry) {
  auto* bar = new CScrollbar(CRect(0, 0, 100, 10), nullptr, 0, CScrollbar::kScrollbarHorizontal,
                             CRect(0, 0, 400, 10));
  // The thumb's share of the bar is the visible share of the content: 100 * 100 / 400 = 25.
  EXPECT_EQ(bar->getScrollerLength(), 25);
  bar->setValue(0.5f);
  // With a 96 long track the thumb can travel 96 - 25 = 71, and half of that is 35.5.
  EXPECT_EQ(bar->getScrollerRect().left - bar->getScrollerArea().left, 35.5);
  auto* fits = new CScrollbar(CRect(0, 0, 100, 10), nullptr, 0, CScrollbar::kScrollbarHorizontal,
                              CRect(0, 0, 100, 10));
  EXPECT_EQ(fits->getScrollerLength(), 0);
  CPoint p(50, 5);
  EXPECT_EQ(fits->onMouseDown(p, kLButton), kMouseHandledNoMoreEvents);
  auto* context = new RecordingDrawContext(CRect(0, 0, 200, 200));
  fits->draw(context);
  EXPECT_EQ(context->callsOf("drawRect").size(), 1u); // no thumb
  context->forget();
  fits->forget();
  bar->forget();
}

TEST(Scrollbar, TrackPressStepsWithAutoRepeat) {
  FakeClock::get().reset();
  TestListener listener;
  FrameFixture f;
  auto* bar = new CScrollbar(CRect(0, 0, 100, 10), &listener, 0, CScrollbar::kScrollbarHorizontal,
                             CRect(0, 0, 1000, 10));
  f.frame->addView(bar);
  // One step is the thumb length over the track length; the thumb here is 100 * 100 / 1000 = 10.
  const float page = static_cast<float>(10. / 96.);
  CPoint nearEnd(97, 5);
  EXPECT_EQ(f.frame->onMouseDown(nearEnd, kLButton), kMouseHandled);
  EXPECT_NEAR(bar->getValue(), page, 1e-6);
  // The press steps at once, the first repeat comes after 250 ms and the next one 80 ms later.
  FakeClock::get().advance(249);
  EXPECT_NEAR(bar->getValue(), page, 1e-6);
  FakeClock::get().advance(1);
  EXPECT_NEAR(bar->getValue(), 2 * page, 1e-6);
  FakeClock::get().advance(80);
  EXPECT_NEAR(bar->getValue(), 3 * page, 1e-6);
  f.frame->onMouseUp(nearEnd, kLButton);
  EXPECT_FALSE(bar->isStepping());
  FakeClock::get().advance(500);
  EXPECT_NEAR(bar->getValue(), 3 * page, 1e-6);
  EXPECT_EQ(FakeClock::get().runningCount(), 0u);
  FakeClock::get().reset();
}

TEST(Scrollbar, WheelAndRefusedClicks) {
  auto* bar = new CScrollbar(CRect(0, 0, 10, 100), nullptr, 1, CScrollbar::kScrollbarVertical,
                             CRect(0, 0, 10, 400));
  bar->setValue(0.5f);
  bar->onWheel(CPoint(5, 5), kMouseWheelAxisY, 1.f, 0);
  // One wheel unit moves 0.05 towards the start; with Shift it moves a tenth of that.
  EXPECT_NEAR(bar->getValue(), 0.45f, 1e-6);
  bar->onWheel(CPoint(5, 5), kMouseWheelAxisY, 1.f, kShift);
  EXPECT_NEAR(bar->getValue(), 0.445f, 1e-6);
  CPoint p(5, 50);
  EXPECT_EQ(bar->onMouseDown(p, kLButton | kShift), kMouseHandledNoMoreEvents);
  EXPECT_EQ(bar->onMouseDown(p, kRButton), kMouseHandledNoMoreEvents);
  bar->forget();
}

} // namespace
} // namespace qxmtest
