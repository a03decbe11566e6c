/*
 * Checks animations from the timing curves up to the targets that alter a view. The curves are
 * asked for positions directly, while the animator runs in an open frame and is stepped by a 16 ms
 * timer on the fake clock. The first firing starts an animation and ticks it at position 0, so
 * progress lags the advanced time by one period. RecordingTarget writes its calls into the
 * fixture's list, which lets a test compare the whole sequence.
 */
#include "TestViews.h"
#include "animation/AnimationTargets.h"
#include "animation/Animator.h"
#include "animation/TimingFunctions.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

using namespace qxmgui::Animation;

TEST(TimingFunctions, Interpolation) {
  LinearTimingFunction linear(100);
  // The position is the elapsed share raised to the exponent: at 50 of 100 ms that is 0.5 squared,
  // or 0.25.
  PowerTimingFunction power(100, 2.f);
  InterpolationTimingFunction table(100, 0.f, 1.f);
  // Adds a bend at half the length, with straight lines on both sides: time 25 lies midway between
  // 0 and 0.8 and gives 0.4, time 75 midway between 0.8 and 1 and gives 0.9.
  table.addPoint(0.5f, 0.8f);
  InterpolationTimingFunction halfEnd(100, 0.f, 0.5f);
  // With no length there is no share to compute, so the result depends on time alone: 0 at time 0
  // and 1 afterwards.
  LinearTimingFunction zero(0);
  struct Case {
    const char* name;
    ITimingFunction* f;
    uint32_t t;
    float expected;
  } cases[] = {
      {"linear 0", &linear, 0, 0.f},
      {"linear 50", &linear, 50, 0.5f},
      {"linear 100", &linear, 100, 1.f},
      {"linear 150", &linear, 150, 1.f},
      {"power 50", &power, 50, 0.25f},
      {"table 25", &table, 25, 0.4f},
      {"table 50", &table, 50, 0.8f},
      {"table 75", &table, 75, 0.9f},
      {"table 100", &table, 100, 1.f},
      {"table 120", &table, 120, 1.f},
      {"half end at 100", &halfEnd, 100, 0.5f},
      // Past the end the curve used to jump to 1.0 whatever its end value.
      {"half end at 101", &halfEnd, 101, 0.5f},
      {"length 0 at 0", &zero, 0, 0.f},
      {"length 0 at 1", &zero, 1, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.f->getPosition(c.t), c.expected, 1e-6);
  }
  // The end itself counts as done: 99 of 100 ms is still running, 100 is not.
  EXPECT_FALSE(linear.isDone(99));
  EXPECT_TRUE(linear.isDone(100));
}

TEST(TimingFunctions, RepeatWithAutoReverse) {
  // Two runs of 100 ms, the second one backwards. Time 125 is 25 ms into the reversed run, so the
  // position is 1 - 0.25 = 0.75; time 175 gives 1 - 0.75 = 0.25.
  RepeatTimingFunction repeat(new LinearTimingFunction(100), 2, true);
  EXPECT_NEAR(repeat.getPosition(50), 0.5f, 1e-6);
  EXPECT_FALSE(repeat.isDone(50));
  EXPECT_NEAR(repeat.getPosition(100), 1.f, 1e-6);
  EXPECT_FALSE(repeat.isDone(100)); // first run completes
  EXPECT_NEAR(repeat.getPosition(125), 0.75f, 1e-6);
  EXPECT_NEAR(repeat.getPosition(175), 0.25f, 1e-6);
  EXPECT_TRUE(repeat.isDone(200));
}

struct RecordingTarget : IAnimationTarget, CBaseObject {
  void animationStart(CView*, const char*) override { events.push_back("start"); }
  void animationTick(CView*, const char*, float pos) override {
    events.push_back("tick " + std::to_string(pos));
    // The hook runs after the tick is logged, so the entry exists even when the hook removes the
    // animation.
    if (onTick) {
      onTick();
    }
  }
  void animationFinished(CView*, const char*, bool cancelled) override {
    events.push_back(cancelled ? "cancelled" : "finished");
  }
  // A reference to the test's own list, so the events can still be read after the target has been
  // released.
  std::vector<std::string>& events;
  std::function<void()> onTick;
  explicit RecordingTarget(std::vector<std::string>& e) : events(e) {}
};

// Counts only the finished message, and only when its sender is a FinishedMessage object rather
// than the view or the animator. The tests keep it on the stack, so it must outlive the animation
// that reports to it.
struct Notified : CBaseObject {
  CMessageResult notify(CBaseObject* sender, CMessage message) override {
    if (message == kMsgAnimationFinished && sender->isTypeOf("FinishedMessage")) {
      count++;
    }
    return kNotifyHandled;
  }
  int count = 0;
};

struct AnimatorTest : ::testing::Test {
  void SetUp() override { FakeClock::get().reset(); }
  void TearDown() override { FakeClock::get().reset(); }
  // As a member it is built before SetUp() and destroyed after TearDown(), so both clock resets
  // happen while the frame is open.
  FrameFixture f;
  std::vector<std::string> events;
};

TEST_F(AnimatorTest, LifecycleAndSharedTimer) {
  auto* view = new CView(CRect(0, 0, 10, 10));
  f.frame->addView(view);
  Notified notified;
  view->addAnimation("fade", new RecordingTarget(events), new LinearTimingFunction(32), &notified);
  ASSERT_NE(Timer::gInstance, nullptr);
  EXPECT_EQ(FakeClock::get().periods(), std::vector<uint32_t>{16});
  // Four firings for a 32 ms animation: the first ticks at 0, the second at 16/32 = 0.5, the third
  // at 32/32 = 1 and finishes. The fourth period shows that nothing follows the end.
  FakeClock::get().advance(16 * 4);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "tick 0.000000", "tick 0.500000",
                                              "tick 1.000000", "finished"}));
  EXPECT_EQ(notified.count, 1);
  // The timer exists only while something is animating; once the last animation ends, both the
  // shared instance and its clock entry are gone.
  EXPECT_EQ(Timer::gInstance, nullptr);
  EXPECT_EQ(FakeClock::get().runningCount(), 0u);
}

TEST_F(AnimatorTest, SameNameCancelsTheRunningOne) {
  auto* view = new CView(CRect(0, 0, 10, 10));
  f.frame->addView(view);
  Notified notified;
  view->addAnimation("a", new RecordingTarget(events), new LinearTimingFunction(1000), &notified);
  view->addAnimation("a", new RecordingTarget(events), new LinearTimingFunction(1000));
  // There is no "start" entry because the clock has not moved: the first animation is cancelled
  // before its first firing, yet its listener is still notified.
  EXPECT_EQ(events, (std::vector<std::string>{"cancelled"}));
  EXPECT_EQ(notified.count, 1);
  view->removeAnimation("missing");
  f.frame->removeView(view); // stops the rest
  EXPECT_EQ(events.back(), "cancelled");
}

TEST_F(AnimatorTest, LengthZeroStartsTicksAndFinishesInOneStep) {
  auto* view = new CView(CRect(0, 0, 10, 10));
  f.frame->addView(view);
  view->addAnimation("now", new RecordingTarget(events), new LinearTimingFunction(0));
  FakeClock::get().advance(16);
  // The single tick is at 0 and not at 1, as no time has passed since the start and a zero-length
  // linear curve gives 0 at time 0.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "tick 0.000000", "finished"}));
}

TEST_F(AnimatorTest, RemovalFromInsideATickIsDeferred) {
  auto* view = new CView(CRect(0, 0, 10, 10));
  f.frame->addView(view);
  auto* target = new RecordingTarget(events);
  // With length 0 this tick is also the last one, so the removal from the hook and the natural end
  // fall into the same step.
  target->onTick = [view] { view->removeAnimation("self"); };
  view->addAnimation("self", target, new LinearTimingFunction(0));
  FakeClock::get().advance(16);
  // Adds up both kinds of ending: the target must be told exactly once, and the test leaves open
  // which of the two it is.
  EXPECT_EQ(std::count(events.begin(), events.end(), "cancelled") +
                std::count(events.begin(), events.end(), "finished"),
            1);
  EXPECT_EQ(f.frame->getAnimator()->getAnimationCount(), 0u);
}

TEST_F(AnimatorTest, Targets) {
  auto* view = new CView(CRect(0, 0, 10, 10));
  f.frame->addView(view);
  view->addAnimation("alpha", new AlphaValueAnimation(0.f, false), new LinearTimingFunction(32));
  // Two firings, at 0 and 16 of 32 ms, take alpha halfway from 1 to 0.
  FakeClock::get().advance(32);
  EXPECT_NEAR(view->getAlphaValue(), 0.5f, 1e-6);
  view->removeAnimation("alpha");
  EXPECT_NEAR(view->getAlphaValue(), 0.5f, 1e-6); // cancelled without force
  view->addAnimation("alpha", new AlphaValueAnimation(0.f, true), new LinearTimingFunction(1000));
  FakeClock::get().advance(16);
  view->removeAnimation("alpha");
  // Only the tick at position 0 has run, so the 0 comes from the forced end value applied on
  // cancelling and not from progress.
  EXPECT_EQ(view->getAlphaValue(), 0.f);
  view->addAnimation("size", new ViewSizeAnimation(CRect(0, 0, 21, 21)),
                     new LinearTimingFunction(32));
  FakeClock::get().advance(32);
  // Halfway from 10 to 21 is 15.5; the expected 15 shows that the fraction is dropped.
  EXPECT_EQ(view->getViewSize(), CRect(0, 0, 15, 15));
  FakeClock::get().advance(16);
  EXPECT_EQ(view->getViewSize(), CRect(0, 0, 21, 21));
}

TEST_F(AnimatorTest, ExchangeWithoutParentAddsAndRemovesNothing) {
  auto* oldView = new CView(CRect(0, 0, 10, 10));
  auto* newView = new CView(CRect(0, 0, 10, 10));
  {
    ExchangeViewAnimation* exchange = new ExchangeViewAnimation(oldView, newView);
    EXPECT_EQ(newView->getParentView(), nullptr);
    // The target is driven by hand, since views without a parent have no frame and so no animator
    // to do it.
    exchange->animationStart(oldView, "x");
    exchange->animationFinished(oldView, "x", true);
    EXPECT_EQ(newView->getAlphaValue(), 1.f);
    exchange->forget();
  }
  // A count of 1 shows that the exchange has given up its hold on the old view. No parent took
  // either view, so the test releases both.
  EXPECT_EQ(oldView->getNbReference(), 1);
  oldView->forget();
  newView->forget();
}

} // namespace
} // namespace qxmtest
