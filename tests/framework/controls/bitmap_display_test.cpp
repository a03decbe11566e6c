// Bitmap display and bitmap scale without a display: the frame shown for a value (ranges
// that run backwards included), the lit, unlit and peak parts, the mouse mapping of an
// editable scale and the wheel.
#include "FClassRegistry.h"
#include "FMessage.h"
#include "UBitmap.h"
#include "UBitmapDisplay.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
// The fixture adds no state of its own, so each test makes its own values, bitmaps and views and
// drops its references to them before it ends.
class BitmapDisplayTest : public ViewTest {};

TEST_F(BitmapDisplayTest, EachValueShowsItsFrame) {
  struct Case {
    const char* name;
    int32 minimum, maximum, value;
    // The first bitmap row that the display should copy for this value.
    int32 top;
  };
  // The frame is counted from the minimum, not from 0: with 10 to 13 there are four frames, and 12
  // is 2 above the minimum, so the source starts at row 2 x 40 = 80. A range of one value, or one
  // that runs backwards, has a single frame, which starts at row 0.
  const Case cases[] = {
      // Values 0 to 3 over a 4-frame bitmap of height 160: rows 40 x value on.
      {"first frame", 0, 3, 0, 0},
      {"second frame", 0, 3, 1, 40},
      {"last frame", 0, 3, 3, 120},
      {"an offset range", 10, 13, 12, 80},
      {"maximum below minimum: one frame", 5, 2, 5, 0},
      {"a single value", 7, 7, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* v = new UIntValue(c.minimum, c.maximum);
    v->setValue(c.value);
    UBitmap* bitmap = new UBitmap(20, 160);
    UBitmapDisplay* d = new UBitmapDisplay(URect(0, 0, 20, 40), v, bitmap);
    const URect source = d->sourceRect();
    EXPECT_EQ(source.top, c.top);
    // The height stays 40 in the single-frame cases too, although the one frame could then span
    // all 160 rows: the source is no higher than the 40-pixel view.
    EXPECT_EQ(source.getHeight(), 40);
    EXPECT_FALSE(d->offersValueUnderMouse());
    d->dropReference();
    bitmap->dropReference();
    v->dropReference();
  }
}

// The lit length is the level times the bar's length, truncated and then cut down to a multiple of
// the segment. Lit and unlit parts meet at that edge and together cover the bar. A vertical bar
// fills from the bottom, a horizontal one from the left.
TEST_F(BitmapDisplayTest, TheScaleLightsWholeSegments) {
  struct Case {
    const char* name;
    int32 options, segment, barW, barH;
    int32 value; // of 0..100
    URect lit, unlit;
  };
  // Horizontal, 0.37 x 50 = 18.5 gives 18; with segment 5 the remainder 3 goes and 15 pixels are
  // lit, while a segment of 0 leaves all 18. An empty part still keeps its place: at value 0 the
  // lit rectangle lies at the bottom edge, 32 to 32, so a plain empty rectangle would not match.
  const Case cases[] = {
      // Segment 4, level 0.5, bar 30 high: e = 15, 15 mod 4 = 3, 12 pixels lit.
      {"vertical half", UBitmapScale::kVertical, 4, 10, 30, 50, URect(0, 18, 10, 30),
       URect(0, 0, 10, 18)},
      {"vertical empty", UBitmapScale::kVertical, 4, 10, 32, 0, URect(0, 32, 10, 32),
       URect(0, 0, 10, 32)},
      {"vertical full", UBitmapScale::kVertical, 4, 10, 32, 100, URect(0, 0, 10, 32),
       URect(0, 0, 10, 0)},
      {"horizontal 0.37 of 50", 0, 5, 50, 8, 37, URect(0, 0, 15, 8), URect(15, 0, 50, 8)},
      {"a segment of 0 counts as 1", 0, 0, 50, 8, 37, URect(0, 0, 18, 8), URect(18, 0, 50, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* v = new UIntValue(0, 100);
    v->setValue(c.value);
    UBitmap* bar = new UBitmap(c.barW, c.barH);
    UBitmap* back = new UBitmap(c.barW, c.barH);
    UBitmapScale* s =
        new UBitmapScale(URect(0, 0, c.barW, c.barH), v, c.options, bar, back, UPoint(0, 0));
    s->setSegment(c.segment);
    // The rectangles are compared as text, so a failure prints the coordinates of both.
    EXPECT_EQ(rectText(s->litRect()), rectText(c.lit));
    EXPECT_EQ(rectText(s->unlitRect()), rectText(c.unlit));
    EXPECT_TRUE(s->peakRect().isEmpty()) << "no model, no peak";
    s->dropReference();
    bar->dropReference();
    back->dropReference();
    v->dropReference();
  }
}

// The peak's position is cut down to a segment boundary like the lit length, but the result is one
// segment, not a run from the start of the bar.
TEST_F(BitmapDisplayTest, ThePeakIsOneSegmentCutToTheBar) {
  struct Case {
    const char* name;
    int32 options, peak; // of 0..100
    URect rect;
  };
  // At 0.5 of 30 the position is 15, less 15 mod 4 = 3, so the peak runs from 12 to 16. At the
  // end, 30 becomes 28 and the segment would reach 32, so it is cut at 30. Vertically, 20 of 40 is
  // already a boundary, and the peak takes rows 20 to 24.
  const Case cases[] = {
      {"no peak at 0", 0, 0, URect()},
      {"horizontal at 0.5", 0, 50, URect(12, 0, 16, 8)},
      {"horizontal at the end: cut", 0, 100, URect(28, 0, 30, 8)},
      {"vertical at 0.5", UBitmapScale::kVertical, 50, URect(0, 20, 30, 24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This value is left as constructed and only the model is set, so the peak rectangle must come
    // from the model.
    UIntValue* v = new UIntValue(0, 100);
    UIntValue* model = new UIntValue(0, 100);
    model->setValue(c.peak);
    const bool vertical = (c.options & UBitmapScale::kVertical) != 0;
    UBitmap* bar = new UBitmap(30, vertical ? 40 : 8);
    UBitmap* back = new UBitmap(30, vertical ? 40 : 8);
    UBitmapScale* s = new UBitmapScale(URect(0, 0, 30, vertical ? 40 : 8), v, model, c.options, bar,
                                       back, UPoint(0, 0));
    s->setSegment(4);
    EXPECT_EQ(rectText(s->peakRect()), rectText(c.rect));
    s->dropReference();
    model->dropReference();
    bar->dropReference();
    back->dropReference();
    v->dropReference();
  }
}

// The scale does not keep its model alive: when the test drops its reference, the scale must clear
// its pointer, or getModel and getPeak would go on using a deleted object.
TEST_F(BitmapDisplayTest, AScaleForgetsAModelThatGoesAway) {
  UIntValue* v = new UIntValue(0, 100);
  UIntValue* model = new UIntValue(0, 100);
  UBitmapScale* s =
      new UBitmapScale(URect(0, 0, 30, 8), v, model, 0, nullptr, nullptr, UPoint(0, 0));
  EXPECT_EQ(s->getModel(), model);
  // The other tests drop the scale first; here the model goes while the scale still exists, which
  // is the case under test.
  model->dropReference();
  EXPECT_EQ(s->getModel(), nullptr);
  EXPECT_EQ(s->getPeak(), 0.f);
  s->dropReference();
  v->dropReference();
}

// A position along the bar becomes a value rounded to the nearest step: the share of the length is
// taken times twice the range, plus 1, truncated and halved. On a vertical bar the share is
// measured from the bottom, unless the value is reversed.
TEST_F(BitmapDisplayTest, AnEditableScaleMapsTheMouseAlongTheBar) {
  struct Case {
    const char* name;
    int32 options, valueStyle, width, height, maximum;
    UPoint p;
    bool fine;
    // Fine mode starts from last and goes a tenth of the way to the value under the mouse: from 30
    // towards 80 is 50, a tenth is 5, so 35.
    int32 last, expected;
  };
  const Case cases[] = {
      // Width 100, range 10: at x 48, 48 / 100 x 20 + 1 = 10.6, 10, halved 5.
      {"horizontal at 48", UBitmapScale::kEditable, 0, 100, 10, 10, UPoint(48, 5), false, 0, 5},
      {"horizontal, value reversed", UBitmapScale::kEditable, UValue::kReversed, 100, 10, 10,
       UPoint(48, 5), false, 0, 5},
      {"horizontal at 80", UBitmapScale::kEditable, 0, 100, 10, 10, UPoint(80, 5), false, 0, 8},
      {"fine: a tenth of the way", UBitmapScale::kEditable, 0, 100, 10, 100, UPoint(80, 5), true,
       30, 35},
      {"vertical: the bottom is the minimum", UBitmapScale::kEditable | UBitmapScale::kVertical, 0,
       10, 100, 10, UPoint(5, 100), false, 0, 0},
      {"vertical a quarter up", UBitmapScale::kEditable | UBitmapScale::kVertical, 0, 10, 100, 100,
       UPoint(5, 75), false, 0, 25},
      {"vertical reversed", UBitmapScale::kEditable | UBitmapScale::kVertical, UValue::kReversed,
       10, 100, 100, UPoint(5, 24), false, 0, 25},
      {"beyond the end: clamped", UBitmapScale::kEditable, 0, 100, 10, 10, UPoint(500, 5), false, 0,
       10},
      {"a bar without length keeps the value", UBitmapScale::kEditable, 0, 0, 10, 10, UPoint(5, 5),
       false, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* v = new UIntValue(0, c.maximum);
    // The bar without length has to return this 3. It differs from that case's last, 0, so the
    // test shows that the current value is kept, not the last one.
    v->setValue(3);
    v->setStyle(c.valueStyle);
    UBitmapScale* s = new UBitmapScale(URect(0, 0, c.width, c.height), v, c.options, nullptr,
                                       nullptr, UPoint(0, 0));
    EXPECT_EQ(s->pointToValue(c.p, c.fine, c.last), c.expected);
    s->dropReference();
    v->dropReference();
  }
}

// Both scales share one value. The fixed one is pressed first, while the value is still 0, so the
// later 5 can only come from the editable one.
TEST_F(BitmapDisplayTest, AClickOnAnEditableScaleSetsTheValue) {
  UIntValue* v = new UIntValue(0, 10);
  UBitmapScale* editable = new UBitmapScale(URect(0, 0, 100, 10), v, UBitmapScale::kEditable,
                                            nullptr, nullptr, UPoint(0, 0));
  UBitmapScale* fixed =
      new UBitmapScale(URect(0, 0, 100, 10), v, 0, nullptr, nullptr, UPoint(0, 0));
  // The press counts as handled even though the scale is not editable; only the value shows the
  // difference.
  EXPECT_TRUE(fixed->onMouseDown(UPoint(48, 5)));
  EXPECT_EQ(v->getValue(), 0) << "not editable";
  EXPECT_TRUE(editable->onMouseDown(UPoint(48, 5)));
  EXPECT_EQ(v->getValue(), 5);
  editable->dropReference();
  fixed->dropReference();
  v->dropReference();
}

TEST_F(BitmapDisplayTest, TheWheelOverAScaleIsTakenAndChangesNothing) {
  UIntValue* v = new UIntValue(0, 10);
  // 4 lies away from both ends of the range, so a step in either direction would show and could
  // not be hidden by clamping.
  v->setValue(4);
  UBitmapScale* s = new UBitmapScale(URect(0, 0, 100, 10), v, UBitmapScale::kEditable, nullptr,
                                     nullptr, UPoint(0, 0));
  FMessage wheel("Wheel");
  wheel.setInt("Distance", 2);
  // The result 1 means that the scale took the message, although it does nothing with it.
  EXPECT_EQ(s->handleMessage(wheel), 1);
  EXPECT_EQ(v->getValue(), 4);
  s->dropReference();
  v->dropReference();
}

TEST_F(BitmapDisplayTest, ClassRecordsMakeTheDisplaysByName) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  // Each object is made from its name alone, without frame, value or bitmap, and must report the
  // same name back. The test owns the object and drops it.
  for (const char* name : {"UBitmapDisplay", "UBitmapScale"}) {
    SCOPED_TRACE(name);
    CmObject* o = registry->createObject(name);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->getClassName(), name);
    o->dropReference();
  }
}
} // namespace
