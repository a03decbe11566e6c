// Labels on a test canvas: sizing to the text by alignment, redraw only when needed, the
// opaque text background, and blinking through the controller's idle list.
#include "FMessage.h"
#include "ULabel.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

namespace {
using LabelTest = WindowTest;

// The system's tick count as the blink reads it: GetTickCount on Windows.
uint32 labelTestTicks() {
#ifdef _WIN32
  return GetTickCount();
#else
  return UController::tickCount();
#endif
}

struct SizeCase {
  const char* name;
  // The low hex digit places the text across (1 left, 2 right, 0 centred), the next digit down (1
  // top, 2 bottom, 0 centred). So 0x2 is right-aligned and centred in height.
  int32 alignment;
  // Which edges stay: 'l' left, 'r' right, 'c' the centre.
  char horizontal;
  // 't' top, 'b' bottom, otherwise the centre.
  char vertical;
};

class LabelSizeTest : public LabelTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(LabelSizeTest, SizesToTheText) {
  const SizeCase& k = GetParam();
  auto* label = new ULabel(URect(100, 100, 140, 160), "", k.alignment, ULabel::kSizeToText);
  window->addView(label);
  // Taken after addView and not from the constructor's rectangle, because a label that sizes to
  // its text may already have changed its frame for the first title.
  const URect before = label->getFrame();
  label->setTitle("A much longer text");
  URect measured;
  UFont::measureText(label->getFont(), "A much longer text", measured);
  const URect& f = label->getFrame();
  EXPECT_EQ(f.getWidth(), measured.getWidth() + 2);
  EXPECT_EQ(f.getHeight(), measured.getHeight());
  switch (k.horizontal) {
    case 'l': EXPECT_EQ(f.left, before.left); break;
    case 'r': EXPECT_EQ(f.right, before.right); break;
    // The centre stays, in whole pixels: for edges 100 and 140 and a new width of 90, left is (240
    // - 90) / 2 = 75 and right 165, still around 120.
    default: EXPECT_EQ(f.left, (before.right + before.left - f.getWidth()) / 2);
  }
  switch (k.vertical) {
    case 't': EXPECT_EQ(f.top, before.top); break;
    case 'b': EXPECT_EQ(f.bottom, before.bottom); break;
    default: EXPECT_EQ(f.top, (before.bottom - f.getHeight() + before.top) / 2);
  }
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelSizeTest,
    ::testing::Values(SizeCase{"Centred", 0, 'c', 'c'}, SizeCase{"LeftTop", 0x11, 'l', 't'},
                      SizeCase{"RightBottom", 0x22, 'r', 'b'}, SizeCase{"Right", 0x2, 'r', 'c'}),
    [](const ::testing::TestParamInfo<SizeCase>& p) { return std::string(p.param.name); });

TEST_F(LabelTest, TheSameTextAgainNeitherResizesNorInvalidates) {
  auto* label = new ULabel(URect(10, 10, 20, 20), "Text", 0, ULabel::kSizeToText);
  window->addView(label);
  const URect frame = label->getFrame();
  // Adding the label may have invalidated the window already; without clearing that, the check for
  // an empty update rectangle would see it.
  window->clearUpdate();
  label->setTitle("Text");
  EXPECT_TRUE(window->getUpdateRect().isEmpty());
  EXPECT_EQ(label->getFrame(), frame);
  label->setTitle("Other");
  EXPECT_FALSE(window->getUpdateRect().isEmpty());
}

struct ResizeCase {
  const char* name;
  int32 alignment;
  URect newFrame;
  bool invalidates;
};

class LabelResizeTest : public LabelTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(LabelResizeTest, InvalidatesWhenTheTextMoves) {
  const ResizeCase& k = GetParam();
  auto* label = new ULabel(URect(10, 10, 110, 30), "Text", k.alignment, 0);
  window->addView(label);
  window->clearUpdate();
  label->setFrame(k.newFrame, false);
  EXPECT_EQ(!window->getUpdateRect().isEmpty(), k.invalidates);
}

// Only text tied to both the left and the top edge stays put when the right or the bottom edge
// moves. Widening by 40 shifts right-aligned text by 40 and centred text by 20; growing 20 taller
// shifts bottom-aligned text by 20 and centred text by 10. One axis that moves is enough, as
// TopOnlyWider and LeftOnlyTaller show.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelResizeTest,
    ::testing::Values(ResizeCase{"LeftTopWider", 0x11, URect(10, 10, 150, 30), false},
                      ResizeCase{"LeftTopTaller", 0x11, URect(10, 10, 110, 50), false},
                      ResizeCase{"CentredAlways", 0, URect(10, 10, 150, 30), true},
                      ResizeCase{"RightWider", 0x12, URect(10, 10, 150, 30), true},
                      ResizeCase{"TopOnlyWider", 0x10, URect(10, 10, 150, 30), true},
                      ResizeCase{"LeftOnlyTaller", 0x1, URect(10, 10, 110, 50), true},
                      ResizeCase{"BottomTaller", 0x21, URect(10, 10, 110, 50), true}),
    [](const ::testing::TestParamInfo<ResizeCase>& p) { return std::string(p.param.name); });

TEST_F(LabelTest, AnOpaqueFontPaintsTheBackgroundBrush) {
  auto* label = new ULabel(URect(10, 10, 110, 40), "o", 0x11, 0);
  UFont font = label->getFont();
  font.setMode(UFont::kModeOpaque);
  font.setColor(UColor(0));
  label->setFont(font);
  window->addView(label);
  window->paint();
  // Read while the window still exists, and cut to 24 bits so that it compares with the canvas's
  // pixels.
  const uint32 brush = window->getBackgroundBrush().getColor().getRGB() & 0xFFFFFF;
  closeWindow();
  canvas->finish();
  // The text's cell starts at the label's corner: the brush there, the glyph further in.
  EXPECT_EQ(canvas->pixel(10, 10), brush);
  // Counts the pixels that are not the brush in the 30 x 30 square at the label's corner; one is
  // enough to show that the text was drawn over its background.
  int32 glyph = 0;
  for (int32 y = 10; y < 40; ++y)
    for (int32 x = 10; x < 40; ++x)
      if (canvas->pixel(x, y) != brush) ++glyph;
  EXPECT_GT(glyph, 0);
}

struct BlinkCase {
  uint32 time;
  bool shown;
};

class BlinkTimeTest : public ::testing::TestWithParam<BlinkCase> {};

TEST_P(BlinkTimeTest, ShownInTheSecondHalfOfThePeriod) {
  EXPECT_EQ(UBlinkLabel::shownAt(GetParam().time, 500), GetParam().shown);
}

// Shown when the time modulo 500 is above 250. Exactly 250 is still hidden, 500 starts a new
// period at 0, and 1751 is 251 into its period.
INSTANTIATE_TEST_SUITE_P(Cases, BlinkTimeTest,
                         ::testing::Values(BlinkCase{0, false}, BlinkCase{250, false},
                                           BlinkCase{251, true}, BlinkCase{499, true},
                                           BlinkCase{500, false}, BlinkCase{1751, true}));

TEST_F(LabelTest, BlinkingJoinsTheIdleListOnceAndShowsAgainWhenStopped) {
  auto* label = new UBlinkLabel(URect(10, 10, 110, 30), "Blink", 0, 0);
  window->addView(label);
  // A blinking label reports its base class's name, and its clone below does the same.
  EXPECT_STREQ(label->getClassName(), "ULabel");
  label->setBlinking(true);
  // The second call must not enter the label twice, or the single removal below would leave one
  // entry behind.
  label->setBlinking(true);
  EXPECT_TRUE(UController::get().isIdleHandler(label));
  label->setBlinking(false);
  EXPECT_FALSE(UController::get().isIdleHandler(label)) << "registered once, removed once";

  label->setBlinking(true);
  // Stands for the dark half of a blink: stopping there must bring the label back, or it would
  // stay invisible.
  label->hide();
  label->setBlinking(false);
  EXPECT_TRUE(label->isVisible());
  FMessage other("Other");
  EXPECT_EQ(label->handleMessage(other), 0);
  // Blinking is switched off by now, yet the label still answers an idle message handed to it
  // directly; the handler does not depend on the idle list.
  FMessage idle(static_cast<uint32>(UController::kIdleMessage));
  // The blink follows the system's tick count; a pass that crosses a half period is
  // measured again.
  bool measured = false;
  for (int32 pass = 0; pass < 50 && !measured; ++pass) {
    const uint32 before = labelTestTicks();
    EXPECT_EQ(label->handleMessage(idle), 1);
    const uint32 after = labelTestTicks();
    // The label reads the ticks somewhere between the two readings. If they fall in different
    // halves, the test cannot know which one the label saw, so the pass does not count.
    if (UBlinkLabel::shownAt(before, 500) != UBlinkLabel::shownAt(after, 500)) continue;
    measured = true;
    EXPECT_EQ(label->isVisible(), UBlinkLabel::shownAt(before, 500)) << before;
  }
  // Without this, a run in which all 50 passes were skipped would succeed with no visibility
  // checked.
  EXPECT_TRUE(measured);

  CmObject* copy = label->clone();
  EXPECT_STREQ(copy->getClassName(), "ULabel");
  EXPECT_STREQ(static_cast<ULabel*>(copy)->titleString().text(), "Blink");
  copy->dropReference();
}
} // namespace
