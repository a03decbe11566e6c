// Animation step sequences: film strips forwards, back and forth and backwards, the number of
// steps of one turn, and the fade's alpha values; the view is told when an animation ends.
#include "FMessage.h"
#include "UAnimation.h"
#include "UDIBitmap.h"
#include "UFilmStrip.h"
#include "UView.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Counts the AnimationDone messages its animations send and keeps the object named in the latest
// one, leaving every other message to UView. The tests below start an animation, call tick() by
// hand in a bounded loop and then compare the frames, angle steps or alphas with this count. The
// view is declared before the animations that point to it, so it outlives them.
class RecordingView : public UView {
public:
  int32 handleMessage(FMessage& message) override {
    if (message.isMessage("AnimationDone")) {
      ++done;
      animation = message.getObject("Animation");
      return 1;
    }
    return UView::handleMessage(message);
  }
  int32 done = 0;
  // Only compared by address; no reference is taken.
  CmObject* animation = nullptr;
};

// The frames a film-strip animation shows, step by step, until it ends or max steps.
std::string framesShown(uint16 flags, int32 maxSteps, RecordingView* view) {
  auto* picture = new UBitmap(40, 10);
  auto* strip = new UFilmStrip(picture, 4, UFilmStrip::kSideBySide, 30, 0);
  picture->dropReference();
  UFilmStripAnimation animation(view, strip);
  strip->dropReference();
  EXPECT_EQ(animation.getInterval(), 30);
  animation.setFlags(flags);
  animation.start();
  std::string shown;
  for (int32 i = 0; i < maxSteps && animation.isRunning(); ++i) {
    // The direction is read after the tick because a tick may turn the strip. With 0x31, the fifth
    // tick turns, shows 2 and leaves frame 1 going backwards, so 1 - (-1) gives 2.
    animation.tick();
    // The step shows its frame, then moves one on.
    const int32 moved = animation.getDirection() == UFilmStripAnimation::kForwards ? 1 : -1;
    // The tick that ends the animation shows no frame, so it adds nothing.
    if (animation.isRunning()) shown += std::to_string(animation.getFrame() - moved);
  }
  if (!animation.isRunning()) shown += " end";
  return shown;
}

TEST(AnimationTest, FilmStripStepSequences) {
  struct Case {
    const char* name;
    uint16 flags;
    int32 steps;
    const char* shown;
  } cases[] = {
      {"forwards once", 0x00, 20, "0123 end"},      {"forwards repeating", 0x01, 10, "0123012301"},
      {"back and forth", 0x31, 12, "012321001232"}, {"backwards repeating", 0x21, 9, "321032103"},
      {"backwards once", 0x20, 9, "3210 end"},
  };
  for (const auto& c : cases) {
    // A fresh view for each case starts the count at 0; the expected count is 1 only where the
    // string holds "end".
    RecordingView view;
    EXPECT_EQ(framesShown(c.flags, c.steps, &view), c.shown) << c.name;
    EXPECT_EQ(view.done, std::string(c.shown).find("end") != std::string::npos ? 1 : 0) << c.name;
  }
}

TEST(AnimationTest, StopRequestsEndAFilmStripAtTheEndOfItsPassOrAtOnce) {
  auto* picture = new UBitmap(40, 10);
  auto* strip = new UFilmStrip(picture, 4, UFilmStrip::kSideBySide, 30, 0);
  picture->dropReference();
  RecordingView view;
  UFilmStripAnimation pass(&view, strip);
  pass.setFlags(0x01);
  pass.start();
  pass.tick();
  // Frame 0 has been shown by now, so a repeating strip still has the rest of its pass to go.
  pass.requestStop();
  int32 steps = 0;
  while (pass.isRunning() && steps < 20) pass.tick(), ++steps;
  EXPECT_EQ(steps, 4); // frames 1, 2, 3, then the end of the pass
  EXPECT_EQ(view.done, 1);
  EXPECT_EQ(view.animation, &pass);
  UFilmStripAnimation atOnce(&view, strip);
  // With these flags the single tick after the request ends the animation, in contrast to the four
  // above.
  atOnce.setFlags(0x41);
  atOnce.start();
  atOnce.tick();
  atOnce.requestStop();
  atOnce.tick();
  EXPECT_FALSE(atOnce.isRunning());
  strip->dropReference();
}

TEST(AnimationTest, OneTurnTakes63Steps) {
  auto* picture = new UBitmap(8, 8);
  UAnimatedBitmap animated(picture);
  picture->dropReference();
  RecordingView view;
  UAnimation* rotate = UAnimation::createForName("rotate", &view, &animated);
  ASSERT_NE(rotate, nullptr);
  EXPECT_EQ(rotate->getInterval(), 10);
  // The second run shows that start() begins a full turn again on the same object, while the
  // view's count carries on.
  for (int32 run = 0; run < 2; ++run) {
    rotate->start();
    int32 steps = 0;
    while (rotate->isRunning() && steps < 100) rotate->tick(), ++steps;
    EXPECT_EQ(steps, 64) << run; // 63 steps, then the one that ends the turn
    EXPECT_EQ(view.done, run + 1);
  }
  rotate->dropReference();
}

TEST(AnimationTest, FadePulsesUntilAStopThenEndsAtItsTarget) {
  auto* picture = new UDIBitmap(UPoint(4, 4), 24, nullptr);
  picture->setOpacity(-1);
  UAnimatedBitmap animated(picture);
  picture->dropReference();
  RecordingView view;
  // The name is matched by case, and the right name still gives nothing for a plain bitmap.
  EXPECT_EQ(UAnimation::createForName("Blend", &view, &animated), nullptr);
  auto* plain = new UBitmap(4, 4);
  EXPECT_EQ(UAnimation::createForName("blend", &view, plain), nullptr);
  plain->dropReference();
  auto* blend = static_cast<UBlendAnimation*>(UAnimation::createForName("blend", &view, &animated));
  ASSERT_NE(blend, nullptr);
  EXPECT_EQ(blend->getInterval(), 20);
  blend->start();
  std::vector<int32> alphas;
  // 70 ticks go past the second turn: the last alpha is 255 - 6 * 8 = 207, still falling when the
  // stop is requested.
  for (int32 i = 0; i < 70 && blend->isRunning(); ++i) {
    blend->tick();
    alphas.push_back(blend->getAlpha());
  }
  // 255 down by 8 to 7, then 0; up by 8 from 8 to 248, then 255; and down again.
  ASSERT_GE(alphas.size(), 66u);
  EXPECT_EQ(alphas[0], 247);
  EXPECT_EQ(alphas[30], 7);
  EXPECT_EQ(alphas[31], 0);
  EXPECT_EQ(alphas[32], 8);
  EXPECT_EQ(alphas[62], 248);
  EXPECT_EQ(alphas[63], 255);
  EXPECT_EQ(alphas[64], 247);
  EXPECT_TRUE(blend->isRunning());
  blend->requestStop();
  int32 steps = 0;
  while (blend->isRunning() && steps < 200) blend->tick(), ++steps;
  EXPECT_EQ(blend->getAlpha(), 255);
  EXPECT_EQ(view.done, 1);
  // Rising straight from 207 would take 6 steps; the climb from 0 to 255 alone takes 32.
  EXPECT_GT(steps, 31); // it reached 0 and came back
  blend->dropReference();
}
} // namespace
