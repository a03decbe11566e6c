/*
 * Runs timers, idle callbacks and tooltips on a fake clock, so each delay can be checked to the
 * millisecond. The clock is shared by the whole process, hence the reset before and after each
 * test. Idle views are served by one updater, which exists while at least one attached view wants
 * idle calls. Tooltips pass through states as the mouse moves and time runs, and the fake platform
 * records what was shown and how often it was hidden.
 */
#include "CQXMGUITimer.h"
#include "CTooltipSupport.h"
#include "TestViews.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qxmtest {
namespace {

struct TimerTarget : CBaseObject {
  CMessageResult notify(CBaseObject*, CMessage message) override {
    if (message == CQXMGUITimer::kMsgTimer) {
      // Stores the time and not just a count, so a test can check when the timer fired.
      fired.push_back(FakeClock::get().now());
    }
    return kNotifyHandled;
  }
  std::vector<uint32_t> fired;
};

struct TimerTest : ::testing::Test {
  void SetUp() override { FakeClock::get().reset(); }
  void TearDown() override { FakeClock::get().reset(); }
};

TEST_F(TimerTest, StartStopAndFireTime) {
  TimerTarget target;
  auto* timer = new CQXMGUITimer(&target, 50);
  EXPECT_TRUE(timer->start());
  // Starting a running timer succeeds but must not add a second one.
  EXPECT_TRUE(timer->start());
  EXPECT_EQ(FakeClock::get().runningCount(), 1u);
  const uint32_t t0 = FakeClock::get().now();
  FakeClock::get().advance(49);
  EXPECT_TRUE(target.fired.empty());
  FakeClock::get().advance(1);
  ASSERT_EQ(target.fired.size(), 1u);
  EXPECT_EQ(target.fired[0], t0 + 50);
  // The same period changes nothing and returns false; a new one is taken over by the running
  // timer.
  EXPECT_FALSE(timer->setFireTime(50));
  EXPECT_TRUE(timer->setFireTime(20));
  EXPECT_EQ(FakeClock::get().periods(), std::vector<uint32_t>{20});
  EXPECT_TRUE(timer->stop());
  EXPECT_FALSE(timer->stop());
  // A stopped timer accepts a new period but is not started by it.
  EXPECT_TRUE(timer->setFireTime(30));
  EXPECT_FALSE(timer->isRunning());
  timer->forget();
}

TEST_F(TimerTest, IdleViewsShareOneTimer) {
  FrameFixture f;
  auto* a = new ProbeView(CRect(0, 0, 10, 10));
  auto* b = new ProbeView(CRect(0, 0, 10, 10));
  a->setWantsIdle(true);
  b->setWantsIdle(true);
  FakeClock::get().advance(100);
  EXPECT_EQ(a->idleCount, 0); // not attached yet
  f.frame->addView(a);
  f.frame->addView(b);
  // Two views, one entry: both hang on the same 33 ms timer, which fires three times in 99 ms.
  EXPECT_EQ(FakeClock::get().periods(), std::vector<uint32_t>{33});
  FakeClock::get().advance(99);
  EXPECT_EQ(a->idleCount, 3);
  EXPECT_EQ(b->idleCount, 3);
  // Held by the test so that both views survive their removal from the frame.
  a->remember();
  b->remember();
  f.frame->removeView(a);
  f.frame->removeView(b);
  // The last view to leave takes the updater and its timer with it; adding a view creates a new
  // one.
  EXPECT_EQ(IdleViewUpdater::gInstance, nullptr);
  EXPECT_EQ(FakeClock::get().runningCount(), 0u);
  f.frame->addView(a);
  EXPECT_NE(IdleViewUpdater::gInstance, nullptr);
  b->forget(); // a belongs to the frame again
}

// The updater used to walk its list while views removed themselves, and could be freed
// during its own pass.
TEST_F(TimerTest, ViewsLeavingDuringTheirOwnIdleAreSafe) {
  FrameFixture f;
  auto* a = new ProbeView(CRect(0, 0, 10, 10));
  auto* b = new ProbeView(CRect(0, 0, 10, 10));
  auto* c = new ProbeView(CRect(0, 0, 10, 10));
  a->onIdleHook = [](ProbeView* v) { v->setWantsIdle(false); };
  // Removes a view whose turn has not come yet, so the running pass must not call it any more.
  b->onIdleHook = [&](ProbeView*) { f.frame->removeView(c, true); };
  c->onIdleHook = [](ProbeView* v) { v->setWantsIdle(false); };
  for (ProbeView* v : {a, b, c}) {
    v->setWantsIdle(true);
    f.frame->addView(v);
  }
  FakeClock::get().advance(33);
  EXPECT_EQ(a->idleCount, 1);
  EXPECT_EQ(b->idleCount, 1);
  ASSERT_NE(IdleViewUpdater::gInstance, nullptr);
  // a took itself out and b removed c, which leaves b.
  EXPECT_EQ(IdleViewUpdater::gInstance->getViewCount(), 1u);
  // Now the last view leaves in the middle of a pass, so the updater has to finish that pass
  // before it goes away.
  b->onIdleHook = [](ProbeView* v) { v->setWantsIdle(false); };
  FakeClock::get().advance(33);
  EXPECT_EQ(IdleViewUpdater::gInstance, nullptr);
  EXPECT_EQ(FakeClock::get().runningCount(), 0u);
  FakeClock::get().advance(100);
  EXPECT_EQ(b->idleCount, 2);
}

struct TooltipTest : TimerTest {
  void SetUp() override {
    TimerTest::SetUp();
    // Built after the clock reset and deleted before the next one, so the frame's timers start and
    // end on the same clock run.
    f = new FrameFixture();
    f->frame->enableTooltips(true);
    for (int i = 0; i < 2; i++) {
      // The views span x 10 to 50 and 60 to 100, with a gap of 10 between them.
      views[i] = new ProbeView(CRect(10 + 50. * i, 10, 50 + 50. * i, 30));
      const char* text = i == 0 ? "first" : "second";
      // The length leaves out the terminating zero.
      views[i]->setAttribute(kCViewTooltipAttribute, static_cast<int32_t>(std::strlen(text)), text);
      f->frame->addView(views[i]);
    }
    // Has no tooltip attribute, so hovering over it must not start a timer.
    empty = new ProbeView(CRect(200, 200, 220, 220));
    f->frame->addView(empty);
  }
  void TearDown() override {
    delete f;
    TimerTest::TearDown();
  }
  void move(double x, double y) {
    CPoint p(x, y);
    f->frame->onMouseMoved(p, 0);
  }
  CTooltipSupport* tips() { return f->frame->getTooltipSupport(); }
  FrameFixture* f = nullptr;
  ProbeView* views[2] = {};
  ProbeView* empty = nullptr;
};

TEST_F(TooltipTest, ShowsAfterTheDelayAndHidesOnMovement) {
  move(20, 20);
  EXPECT_EQ(tips()->getState(), CTooltipSupport::kShowing);
  FakeClock::get().advance(999);
  EXPECT_TRUE(f->platform->tooltipsShown.empty());
  FakeClock::get().advance(1);
  ASSERT_EQ(f->platform->tooltipsShown.size(), 1u);
  EXPECT_EQ(f->platform->tooltipsShown[0].first, CRect(10, 10, 50, 30));
  EXPECT_EQ(f->platform->tooltipsShown[0].second, "first");
  move(21, 20);
  FakeClock::get().advance(50);
  // A fresh tip is held for 100 ms, and the one pixel move does not hide it.
  EXPECT_EQ(tips()->getState(), CTooltipSupport::kForceVisible);
  FakeClock::get().advance(50);
  EXPECT_EQ(tips()->getState(), CTooltipSupport::kVisible);
  move(24, 20);
  EXPECT_EQ(tips()->getState(), CTooltipSupport::kHiding);
  // Taken after the move, so the extra hide is proved to come when the 200 ms have run out.
  const int hides = f->platform->hideCount;
  FakeClock::get().advance(200);
  EXPECT_EQ(tips()->getState(), CTooltipSupport::kHidden);
  EXPECT_EQ(f->platform->hideCount, hides + 1);
}

TEST_F(TooltipTest, LeavingEarlyShowsNothingAndEmptyTipsNeverStart) {
  move(20, 20);
  FakeClock::get().advance(500);
  // Neither a tip nor a view lies at this point, so the wait that was half over is dropped.
  move(150, 150);
  FakeClock::get().advance(2000);
  EXPECT_TRUE(f->platform->tooltipsShown.empty());
  move(210, 210);
  EXPECT_EQ(FakeClock::get().runningCount(), 0u);
}

TEST_F(TooltipTest, MovingToTheNextTipSwitchesQuickly) {
  move(20, 20);
  // Covers the 1000 ms delay and the 100 ms during which the tip is held.
  FakeClock::get().advance(1100);
  EXPECT_EQ(tips()->getState(), CTooltipSupport::kVisible);
  move(70, 20);
  EXPECT_EQ(tips()->getState(), CTooltipSupport::kShowing);
  // With a tip already open the next one needs 50 ms instead of the full second.
  FakeClock::get().advance(50);
  ASSERT_EQ(f->platform->tooltipsShown.size(), 2u);
  EXPECT_EQ(f->platform->tooltipsShown[1].second, "second");
}

TEST_F(TooltipTest, PressCancelsAPendingTip) {
  move(20, 20);
  CPoint p(20, 20);
  // Makes the view claim the press, so the tip must be cancelled even when the click is consumed.
  views[0]->downResult = kMouseHandledNoMoreEvents;
  f->frame->onMouseDown(p, kLButton);
  EXPECT_EQ(tips()->getState(), CTooltipSupport::kHidden);
  FakeClock::get().advance(2000);
  EXPECT_TRUE(f->platform->tooltipsShown.empty());
}

} // namespace
} // namespace qxmtest
