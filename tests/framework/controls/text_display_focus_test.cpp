// The text display's focus look on a test canvas: a dotted rectangle around the title
// (right of the field, or left of it with "title-right"), erased again when the look goes
// off; none for "led" displays or without a title.
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextDisplay.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
using TextDisplayFocusTest = ViewTest;

struct FocusCase {
  const char* name;
  int32 style;
  const char* title;
  bool drawn;
};

class TextDisplayFocusLookTest : public TextDisplayFocusTest,
                                 public ::testing::WithParamInterface<FocusCase> {};

// Pixels of the canvas row that differ from the window's background.
int32 marked(TestCanvas& canvas, int32 y, int32 from, int32 to, uint32 back) {
  int32 n = 0;
  for (int32 x = from; x < to; ++x)
    if (canvas.pixel(x, y) != back) ++n;
  return n;
}

TEST_P(TextDisplayFocusLookTest, FramesTheTitleOnlyWhileOn) {
  const FocusCase& k = GetParam();
  UScheme* scheme = UScheme::getCurrent();
  const URect frame(100, 40, 290, 64);
  const int32 m = scheme->getMetric(5);
  const int32 titleW = UFont::getStringWidth(scheme->getFont(1), k.title);
  // The Part's figures: the bounds grown by metric 5; the title rectangle from -1 to the
  // title width + 1, three pixels right of them, or two left of them with "title-right".
  auto rectFor = [&](const URect& bounds) {
    const int32 width = titleW + 2;
    const int32 left =
        (k.style & UTextDisplay::kTitleRight) ? bounds.left - m - width - 2 : bounds.right + m + 3;
    return URect(left, 0, left + width, frame.getHeight() - 1);
  };
  struct Shot {
    const char* state;
    bool on;
  };
  for (const Shot& shot : {Shot{"on", true}, Shot{"off again", false}}) {
    SCOPED_TRACE(shot.state);
    TestCanvas canvas(300, 100, "focus");
    UWindow* w = newShownWindow(canvas, 300, 100);
    auto* d = new UTextDisplay(frame, k.style | UTextDisplay::kBorder, nullptr, k.title, 60);
    w->addView(d);
    w->paint();
    const uint32 back = w->getBackgroundBrush().getColor().getRGB() & 0xFFFFFF;
    const URect t = rectFor(d->getBounds());
    if (k.drawn) {
      EXPECT_EQ(rectText(d->focusRect()), rectText(t));
    }
    d->setFocusLook(true);
    if (!shot.on) d->setFocusLook(false);
    w->setDrawDevice(nullptr);
    w->dropReference();
    canvas.finish();
    const int32 top = frame.top + t.top;
    const int32 n = marked(canvas, top, frame.left + t.left + 1, frame.left + t.right - 1, back);
    if (k.drawn && shot.on)
      EXPECT_GT(n, titleW / 4) << canvas.row(top, frame.left + t.left, frame.left + t.right);
    else
      EXPECT_EQ(n, 0) << canvas.row(top, frame.left + t.left, frame.left + t.right);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextDisplayFocusLookTest,
    ::testing::Values(FocusCase{"TitleRightOfTheField", 0, "Name", true},
                      FocusCase{"TitleLeftOfTheField", UTextDisplay::kTitleRight, "Name", true},
                      FocusCase{"LedDisplaysHaveNone", UTextDisplay::kLed, "Name", false},
                      FocusCase{"NoTitleNoLook", 0, "", false}),
    [](const ::testing::TestParamInfo<FocusCase>& p) { return std::string(p.param.name); });
} // namespace
