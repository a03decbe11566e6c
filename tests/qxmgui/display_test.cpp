/*
 * Exercises the value-showing controls without a real window: each test builds a view, feeds it
 * values, then checks the draw calls captured by a recording context or the view's own getters. A
 * view made with new is released by the test through forget(), unless a frame has taken it over.
 * Bitmaps belong to a local holder declared ahead of the views, which therefore outlives them.
 */
#include "CBitmap.h"
#include "TestViews.h"
#include "controls/CMovieBitmap.h"
#include "controls/CParamDisplay.h"
#include "controls/CVuMeter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qxmtest {
namespace {

// Holds the creation reference of each bitmap it makes and gives it up in the destructor. Callers
// only borrow the returned pointer and must not forget() it themselves.
struct Bitmaps {
  CBitmap* make(double w, double h) {
    auto* b = new CBitmap(w, h);
    list.push_back(b);
    return b;
  }
  ~Bitmaps() {
    for (CBitmap* b : list) {
      b->forget();
    }
  }
  std::vector<CBitmap*> list;
};

// Calls draw() directly on a fresh context, so no frame or dirty check stands in between. The call
// list is copied out before forget(), because that may destroy the context together with its list.
std::vector<DrawCall> drawOnce(CView* view) {
  auto* context = new RecordingDrawContext(CRect(0, 0, 500, 500));
  view->draw(context);
  std::vector<DrawCall> calls = context->calls;
  context->forget();
  return calls;
}

TEST(VuMeter, VerticalSegmentsAndDecay) {
  Bitmaps bitmaps;
  auto* meter =
      new CVuMeter(CRect(0, 0, 10, 100), bitmaps.make(10, 100), bitmaps.make(10, 100), 10);
  // Ten LEDs over 100 units are 10 units each. 0.46 * 10 = 4.6 counts as five lit LEDs, so the
  // split between the two bitmaps lies at y = 50.
  meter->setValue(0.46f);
  auto calls = drawOnce(meter);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].rect, CRect(0, 0, 10, 50)); // five dark LEDs on top
  EXPECT_EQ(calls[1].rect, CRect(0, 50, 10, 100));
  // The lit bitmap is read from the same offset at which it is drawn, so its segments line up with
  // those of the dark one.
  EXPECT_EQ(calls[1].offsetArg, CPoint(0, 50));

  meter->setValue(1.f);
  // This draw at full level makes 1.0 the starting point of the fall. Each later draw lowers the
  // old value by 0.1 until it meets the new value; the repeated 0.2 at the end shows that it stops
  // there.
  drawOnce(meter);
  meter->setValue(0.2f);
  const float expected[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.2f};
  for (float e : expected) {
    drawOnce(meter);
    EXPECT_NEAR(meter->getOldValue(), e, 1e-5);
  }
  meter->forget();
}

TEST(VuMeter, WithoutOnBitmapOrLedsItIsSafe) {
  Bitmaps bitmaps;
  // A missing on bitmap suppresses all drawing, even though an off bitmap is supplied.
  auto* none = new CVuMeter(CRect(0, 0, 10, 100), nullptr, bitmaps.make(10, 100), 10);
  EXPECT_TRUE(drawOnce(none).empty());
  none->forget();
  // No LEDs used to divide by zero.
  auto* noLeds =
      new CVuMeter(CRect(0, 0, 100, 10), bitmaps.make(100, 10), nullptr, 0, CVuMeter::kHorizontal);
  noLeds->setValue(0.5f);
  EXPECT_EQ(drawOnce(noLeds).size(), 1u);
  noLeds->forget();
}

TEST(VuMeter, DecaysOnIdleTicks) {
  // The clock is shared between tests, so it is reset both here and at the end.
  FakeClock::get().reset();
  Bitmaps bitmaps;
  FrameFixture f;
  auto* meter = new CVuMeter(CRect(0, 0, 10, 100), bitmaps.make(10, 100), nullptr, 10);
  f.frame->addView(meter);
  meter->setValue(1.f);
  // Forget the invalidations caused by adding the view and setting its value, so that only the one
  // from the clock is counted.
  f.platform->invalidRects.clear();
  FakeClock::get().advance(33);
  EXPECT_EQ(f.platform->invalidRects.size(), 1u);
  auto* copy = static_cast<CVuMeter*>(meter->newCopy());
  EXPECT_TRUE(copy->wantsIdle());
  copy->forget();
  FakeClock::get().reset();
}

// The bitmap stacks ten cells of height 10, so digit d is read from y = d * 10. Three digits hold
// at most 999, which is why 1234.5 shows as 9, 9, 9, and 42 is padded to 0, 4, 2. Without position
// tables the digits sit side by side, 10 units apart.
TEST(SpecialDigit, DigitsOfValues) {
  Bitmaps bitmaps;
  struct Case {
    const char* name;
    int32_t initial;
    float set;
    bool doSet;
    int32_t digits[3];
  } cases[] = {
      {"42", 0, 42, true, {0, 4, 2}},
      {"above the range", 0, 1234.5f, true, {9, 9, 9}},
      {"below the range", 0, -3, true, {0, 0, 0}},
      {"initial value", 123, 0, false, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* digit = new CSpecialDigit(CRect(0, 0, 30, 10), nullptr, 0, c.initial, 3, nullptr, nullptr,
                                    10, 10, bitmaps.make(10, 100));
    // The last case skips setValue() so that the value given to the constructor is what gets
    // drawn.
    if (c.doSet) {
      digit->setValue(c.set);
    }
    const auto calls = drawOnce(digit);
    ASSERT_EQ(calls.size(), 3u);
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(calls[i].offsetArg.y, c.digits[i] * 10.);
      EXPECT_EQ(calls[i].rect.left, i * 10.);
    }
    digit->forget();
  }
}

// More than seven digits overran the position tables; a lowered maximum divided by zero.
TEST(SpecialDigit, TooManyDigitsAndALoweredMaximumAreSafe) {
  Bitmaps bitmaps;
  int32_t xs[7] = {0, 10, 20, 30, 40, 50, 60}, ys[7] = {};
  // Nine digits are requested but seven are kept, matching the seven entries in each table. The
  // maximum becomes 9999999, which a float still holds exactly.
  auto* digit = new CSpecialDigit(CRect(0, 0, 90, 10), nullptr, 0, 5, 9, xs, ys, 10, 10,
                                  bitmaps.make(10, 100));
  EXPECT_EQ(digit->getNumbers(), 7);
  EXPECT_EQ(digit->getMax(), 9999999.f);
  digit->setMax(5);
  digit->setValue(5);
  EXPECT_EQ(drawOnce(digit).size(), 7u);
  digit->forget();
}

// Five images leave four steps, so the index is value * 4 rounded to nearest: 0.12 gives 0.48 and
// image 0, 0.125 gives 0.5 and image 1, 0.874 gives 3.496 and image 3, 0.875 gives 3.5 and image
// 4.
TEST(MovieBitmap, ImageIndexRounds) {
  Bitmaps bitmaps;
  auto* movie = new CMovieBitmap(CRect(0, 0, 10, 10), nullptr, 0, 5, 10, bitmaps.make(10, 50));
  struct Case {
    float value;
    int32_t index;
  } cases[] = {{0.12f, 0}, {0.125f, 1}, {0.874f, 3}, {0.875f, 4}};
  for (const Case& c : cases) {
    movie->setValue(c.value);
    EXPECT_EQ(movie->getImageIndex(), c.index);
  }
  movie->forget();
}

TEST(AutoAnimation, StepsAndWrap) {
  Bitmaps bitmaps;
  auto* anim = new CAutoAnimation(CRect(0, 0, 10, 20), nullptr, 0, 10, 20, bitmaps.make(10, 200));
  // The value is a pixel offset into the bitmap here, so the maximum is raised before offsets such
  // as 140 are set.
  anim->setMax(1000);
  anim->setValue(140);
  anim->nextPixmap();
  EXPECT_EQ(anim->getValue(), 160);
  anim->nextPixmap();
  EXPECT_EQ(anim->getValue(), 0);
  anim->previousPixmap();
  EXPECT_EQ(anim->getValue(), 180);
  EXPECT_TRUE(drawOnce(anim).empty()); // closed
  anim->forget();
}

// Writes text but returns false, so the display has to discard that text and format the number
// itself.
bool writeAndDecline(float, char* text, void*) {
  std::strcpy(text, "mine");
  return false;
}

// Fills the whole buffer and leaves no terminator, so the terminator has to come from the display.
bool writeUnterminated(float, char* text, int32_t size, void*) {
  std::memset(text, 'x', size);
  return true;
}

TEST(ParamDisplay, ValueTexts) {
  auto* display = new CParamDisplay(CRect(0, 0, 50, 20));
  char text[CParamDisplay::kTextBufferSize];
  struct Case {
    float value;
    const char* expected;
  } cases[] = {{0.5f, "0.50"}, {-3.25f, "-3.25"}, {1234.5f, "1234.50"}};
  display->setMin(-10000);
  display->setMax(10000);
  for (const Case& c : cases) {
    display->setValue(c.value);
    display->getValueText(text);
    EXPECT_STREQ(text, c.expected);
  }
  // The value is still 1234.5 from the last case, hence the expected fallback text.
  display->setValueToStringProc(writeAndDecline);
  display->getValueText(text);
  EXPECT_STREQ(text, "1234.50");
  // The sized form knows the buffer; what it writes always ends inside it.
  display->setValueToStringProc(writeUnterminated);
  display->getValueText(text);
  EXPECT_EQ(std::strlen(text), static_cast<size_t>(CParamDisplay::kTextBufferSize - 1));
  display->forget();
}

TEST(ParamDisplay, StylesAndDirtiness) {
  Bitmaps bitmaps;
  auto* noDraw = new CParamDisplay(CRect(0, 0, 50, 20), nullptr, kNoDrawStyle);
  EXPECT_FALSE(noDraw->isDirty());
  EXPECT_TRUE(drawOnce(noDraw).empty());
  noDraw->forget();

  // With a bitmap as background no rectangle is filled; the four lines form the 3D edge.
  auto* edged = new CParamDisplay(CRect(0, 0, 50, 20), bitmaps.make(50, 20), k3DIn);
  auto calls = drawOnce(edged);
  EXPECT_EQ(calls[0].op, "drawBitmap");
  EXPECT_EQ(
      std::count_if(calls.begin(), calls.end(), [](const DrawCall& c) { return c.op == "lineTo"; }),
      4);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const DrawCall& c) { return c.op == "drawRect"; }),
            0);
  edged->forget();

  auto* noFrame = new CParamDisplay(CRect(0, 0, 50, 20), nullptr, kNoFrame);
  calls = drawOnce(noFrame);
  ASSERT_GE(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, "drawRect");
  EXPECT_EQ(calls[0].mode, kDrawFilled);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const DrawCall& c) { return c.op == "drawRect"; }),
            1);
  noFrame->setBackColor(kBlackCColor);
  EXPECT_FALSE(noFrame->isDirty());
  // Setting a font marks the display dirty even if it is the font already in use.
  noFrame->setFont(noFrame->getFont());
  EXPECT_TRUE(noFrame->isDirty());
  noFrame->forget();
}

TEST(TextLabel, TextAndSizeToFit) {
  auto* label = new CTextLabel(CRect(10, 0, 20, 20), "abc");
  // Drawing first clears the dirty flag, so the check after setText() shows that an equal text
  // does not set it again.
  drawOnce(label);
  label->setText("abc");
  EXPECT_FALSE(label->isDirty());
  label->setTextInset(CPoint(4, 0));
  EXPECT_TRUE(label->sizeToFit());
  // Three characters of 6 units give 18, and the inset of 4 on both sides adds 8. The left edge
  // stays at 10, so the right one moves to 36.
  EXPECT_EQ(label->getViewSize(), CRect(10, 0, 10 + 18 + 8, 20));
  label->setText(nullptr);
  EXPECT_STREQ(label->getText(), "");
  EXPECT_FALSE(label->sizeToFit());
  label->forget();
}

} // namespace
} // namespace qxmtest
