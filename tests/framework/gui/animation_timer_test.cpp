// Animations run by the controller's timer in the real message loop: the step sequences of
// the film strips and the rotation's 63 steps, each step at least one interval after the
// previous timer start, and the timer gone once the animation ends or stops.
#include "FMessage.h"
#include "UAnimation.h"
#include "UController.h"
#include "UFilmStrip.h"
#include "UTimer.h"
#include "UView.h"
#include "WindowTestSupport.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using windowtest::runLoopUntil;

namespace {
class DoneView : public UView {
public:
  int32 handleMessage(FMessage& message) override {
    if (message.isMessage("AnimationDone")) {
      ++done;
      return 1;
    }
    return UView::handleMessage(message);
  }
  int32 done = 0;
};

// Records the frame each step shows and when the step ran.
class RecordedStrip : public UFilmStripAnimation {
public:
  using UFilmStripAnimation::UFilmStripAnimation;
  bool step() override {
    const bool going = UFilmStripAnimation::step();
    times.push_back(UController::getMilliseconds());
    // A step that turns shows the frame it turned to.
    if (going) shown += std::to_string(getFrame() - (getDirection() == kForwards ? 1 : -1));
    if (shown.size() == stopAfter) requestStop();
    return going;
  }
  // A stop is requested once this many frames were shown.
  size_t stopAfter = 0;
  std::string shown;
  std::vector<uint32> times;
};

class CountedRotation : public URotateAnimation {
public:
  using URotateAnimation::URotateAnimation;
  bool step() override {
    const bool going = URotateAnimation::step();
    if (going) ++steps;
    return going;
  }
  int32 steps = 0;
};

class AnimationTimerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override { UController::get().reset(); }
};
} // namespace

TEST_F(AnimationTimerTest, FilmStripsStepOnTheirTimer) {
  struct Case {
    const char* name;
    uint16 flags;
    size_t steps;
    const char* shown;
    bool ends;
  } cases[] = {
      {"forwards once", 0x00, 5, "0123", true},
      {"back and forth", 0x31, 12, "012321001232", false},
      {"backwards repeating", 0x21, 9, "321032103", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* picture = new UBitmap(40, 10);
    auto* strip = new UFilmStrip(picture, 4, UFilmStrip::kSideBySide, 15, 0);
    picture->dropReference();
    DoneView view;
    {
      RecordedStrip animation(&view, strip);
      animation.setFlags(c.flags);
      const uint32 start = UController::getMilliseconds();
      animation.start();
      ASSERT_TRUE(animation.isRunning());
      EXPECT_EQ(animation.getTimer()->getInterval(), 15);
      EXPECT_EQ(UController::get().countTimers(), 1);
      ASSERT_TRUE(runLoopUntil(
          [&] { return animation.times.size() >= c.steps || !animation.isRunning(); }, 5000));
      animation.shown.resize(std::min(animation.shown.size(), std::string(c.shown).size()));
      EXPECT_EQ(animation.shown, c.shown);
      // No step comes before its interval has passed since the start.
      for (size_t i = 0; i < animation.times.size(); ++i)
        EXPECT_GE(animation.times[i] - start, 15u * (i + 1) - 1) << "step " << i;
      if (c.ends) {
        EXPECT_FALSE(animation.isRunning());
        EXPECT_EQ(view.done, 1);
        EXPECT_EQ(UController::get().countTimers(), 0);
      } else {
        EXPECT_TRUE(animation.isRunning());
        animation.stop();
        EXPECT_EQ(UController::get().countTimers(), 0);
        EXPECT_EQ(view.done, 0);
      }
    }
    strip->dropReference();
  }
}

// A stop request lets a back-and-forth strip end at the end of its pass.
TEST_F(AnimationTimerTest, AStopRequestEndsThePass) {
  auto* picture = new UBitmap(40, 10);
  auto* strip = new UFilmStrip(picture, 4, UFilmStrip::kSideBySide, 10, 0);
  picture->dropReference();
  DoneView view;
  RecordedStrip animation(&view, strip);
  strip->dropReference();
  animation.setFlags(0x01);
  animation.stopAfter = 2;
  animation.start();
  ASSERT_TRUE(runLoopUntil([&] { return !animation.isRunning(); }));
  EXPECT_EQ(animation.shown, "0123");
  EXPECT_EQ(view.done, 1);
  EXPECT_EQ(UController::get().countTimers(), 0);
}

TEST_F(AnimationTimerTest, ARotationTakes63StepsAndStartsAgainAtZero) {
  auto* picture = new UBitmap(8, 8);
  auto* animated = new UAnimatedBitmap(picture);
  picture->dropReference();
  DoneView view;
  CountedRotation rotation(&view, animated);
  EXPECT_EQ(rotation.getInterval(), 10);
  for (int32 run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    rotation.start();
    EXPECT_EQ(rotation.getAngle(), 0.0f);
    ASSERT_TRUE(runLoopUntil([&] { return !rotation.isRunning(); }, 10000));
    EXPECT_EQ(rotation.steps, 63 * (run + 1));
    EXPECT_EQ(view.done, run + 1);
  }
  animated->dropReference();
}
