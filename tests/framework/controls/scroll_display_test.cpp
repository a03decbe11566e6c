// The scrolling text display without a display: the ticker layout (the repetition one gap
// after the text, or at the right edge for a short text), the timer steps of both modes and
// their intervals, and a new text starting over.
#include "FClassRegistry.h"
#include "UController.h"
#include "UScrollDisplay.h"
#include "UScrollView.h"
#include "UStringValue.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
using ScrollDisplayTest = WindowTest;

struct LayoutCase {
  const char* name;
  const char* text;
  int32 width;
};

// The repetition starts at r, the larger of the text width plus a gap of 10 and the view's width.
// For a text 300 wide in a view of 80, r is 310, the second display spans 310 to 610, and the
// position's maximum is 610. An empty text in a view of 120 gives r = 120 and two displays of
// width 0.
TEST_F(ScrollDisplayTest, LaysOutTheTextAndItsRepetition) {
  const LayoutCase cases[] = {
      {"a text longer than the view", "A ticker text that is far too long for the view", 80},
      {"a text shorter than the view: the repetition enters at the right edge", "Hi", 200},
      {"an empty text", "", 120},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* text = new UStringValue(c.text);
    UScrollDisplay d(URect(0, 0, c.width, 20), text, 0, nullptr, nullptr, nullptr);
    const int32 w = d.getFirstDisplay()->getFrame().getWidth();
    // The exact width depends on the font, so only its sign is checked here. All later
    // expectations are derived from the measured w.
    if (*c.text)
      EXPECT_GT(w, 0);
    else
      EXPECT_EQ(w, 0);
    const int32 r = w + 10 > c.width ? w + 10 : c.width;
    EXPECT_EQ(d.repeatOffset(), r);
    EXPECT_EQ(rectText(d.getFirstDisplay()->getFrame()), rectText(URect(0, 0, w, 20)));
    EXPECT_EQ(rectText(d.getSecondDisplay()->getFrame()), rectText(URect(r, 0, r + w, 20)));
    // Both displays lie in a common parent that must reach to the end of the repetition, or the
    // second copy would be cut off.
    EXPECT_EQ(d.getSecondDisplay()->getParent()->getFrame().getWidth(), r + w);
    EXPECT_EQ(d.getPositionValue()->getMax(), r + w);
    EXPECT_TRUE(d.isRunning());
    EXPECT_EQ(d.getPosition(), 0);
    text->dropReference();
  }
}

TEST_F(ScrollDisplayTest, ALongerTextMeasuresWider) {
  auto* text = new UStringValue("abc");
  UScrollDisplay d(URect(0, 0, 50, 20), text, 0, nullptr, nullptr, nullptr);
  const int32 before = d.getFirstDisplay()->getFrame().getWidth();
  // Moves away from the start, so that the 0 expected below can only come from the new text.
  d.getPositionValue()->setValue(7);
  text->changeText("abcabcabc");
  deliverChanges();
  EXPECT_GT(d.getFirstDisplay()->getFrame().getWidth(), before);
  EXPECT_EQ(d.getPosition(), 0) << "a new text starts at the beginning";
  text->dropReference();
}

// In mode 0 the timer runs at the period and each tick moves by the step. In mode 1 it runs at a
// tenth of the period, 150 / 10 = 15 ms, and a tick moves 3 pixels with the step left at 1.
TEST_F(ScrollDisplayTest, TicksAdvanceAndWrapAtTheRepetition) {
  struct Case {
    const char* name;
    int32 mode;
    int32 step;
    int32 interval; // the timer's, for the period 150
    int32 perTick;  // pixels per tick
    bool stopsAtStart;
  };
  const Case cases[] = {
      {"endless ticker", 0, 1, 150, 1, false},
      {"endless ticker, step 4", 0, 4, 150, 4, false},
      {"run out once: every 15 ms by 3", 1, 1, 15, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* text = new UStringValue("A text longer than the view is wide");
    auto* mode = new UIntValue(0, 1);
    mode->setValue(c.mode);
    UScrollDisplay d(URect(0, 0, 60, 20), text, 0, nullptr, mode, nullptr);
    d.setStep(c.step);
    EXPECT_EQ(d.timerInterval(), c.interval);
    d.getPositionValue()->setValue(0);
    d.tick();
    EXPECT_EQ(d.getPosition(), c.perTick);
    const int32 r = d.repeatOffset();
    // Placed so that one tick lands on r - 1, the last position before the wrap, and the next one
    // reaches or passes r. With a step of 4 that is r - 5, r - 1, then r + 3, which becomes 0 and
    // not 3: the overshoot is dropped.
    d.getPositionValue()->setValue(r - c.perTick - 1);
    d.tick();
    EXPECT_EQ(d.getPosition(), r - 1) << "still before the repetition";
    d.tick();
    EXPECT_EQ(d.getPosition(), 0) << "at the repetition the text starts over";
    // Reaching the repetition ends the run in mode 1, while the endless ticker keeps its timer.
    EXPECT_EQ(d.isRunning(), !c.stopsAtStart);
    text->dropReference();
    mode->dropReference();
  }
}

TEST_F(ScrollDisplayTest, ModeOneStartsWithTheTextRunOut) {
  auto* text = new UStringValue("A text longer than the view is wide");
  UScrollDisplay d(URect(0, 0, 60, 20), text, 0, nullptr, nullptr, nullptr);
  const int32 w = d.getFirstDisplay()->getFrame().getWidth();
  d.setMode(1);
  deliverChanges();
  // This is the repetition's offset, w + 10, less the view's width of 60. For a w of 200 the
  // position is 150, so the view covers 150 to 210 and the repetition, starting at 210, is just
  // about to enter at the right edge.
  EXPECT_EQ(d.getPosition(), 10 + w - 60);
  EXPECT_EQ(d.timerInterval(), 15);
  EXPECT_TRUE(d.isRunning());
  // A new period takes effect in the current mode: 300 / 10 = 30.
  d.setPeriod(300);
  EXPECT_EQ(d.timerInterval(), 30);
  text->dropReference();
}

// The display also has to accept a null text here, and it still counts as running.
TEST_F(ScrollDisplayTest, AZeroPeriodStillGivesATimer) {
  // A period of 0 (or below 10 in mode 1) gives the shortest timer, not a division by zero.
  UScrollDisplay d(URect(0, 0, 60, 20), nullptr, 0, nullptr, nullptr, nullptr);
  d.setPeriod(0);
  EXPECT_EQ(d.timerInterval(), 1);
  EXPECT_TRUE(d.isRunning());
}
// The classes of the bitmap ticker and the popup slider are made by name, of their kinds.
TEST_F(ScrollDisplayTest, TheBitmapTickerClassesAndThePopupSliderAreMadeByName) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  struct Case {
    const char* name;
    const char* kind;
  };
  // Each row pairs a registered name with a base class. The object must report exactly the first
  // and count as a kind of the second, so a name registered for the wrong class fails.
  const Case cases[] = {{"UBitmapTextDisplay", "UTextDisplay"},
                        {"UBitmapScrollDisplayDef", "UScrollDisplayDef"},
                        {"UPopupSlider", "UPopupWindow"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmObject* o = registry->createObject(c.name);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->getClassName(), c.name);
    EXPECT_TRUE(o->isTypeOf(c.kind));
    o->dropReference();
  }
}
} // namespace
