// The bitmap scroll bar without a display: the thumb arithmetic, the fill cases, a bar
// without room, the steps and the wheel.
#include "FMessage.h"
#include "UBitmap.h"
#include "UBitmapCollection.h"
#include "FClass.h"
#include "UBitmapScrollBar.h"
#include "UScrollValue.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
// A vertical set: arrows 16 wide with two 16-pixel states, caps 4 high, and the
// horizontal set of the same sizes turned.
UBitmapCollection* makeBitmaps() {
  UBitmapCollection* c = new UBitmapCollection;
  // The order counts, because the bar finds its bitmaps by their place in the collection: the
  // first six serve the vertical bar, the last six are the same sizes with width and height
  // exchanged. An arrow of 16 by 32 holds its two states one below the other.
  const int32 sizes[12][2] = {{16, 32}, {16, 32}, {16, 8}, {16, 2}, {16, 4}, {16, 4},
                              {32, 16}, {32, 16}, {8, 16}, {2, 16}, {4, 16}, {4, 16}};
  for (const auto& s : sizes) c->add(new UBitmap(s[0], s[1]));
  return c;
}

// The bitmaps and the scroll value are shared by all the bars of one test. A test that loops over
// cases must therefore set the value again for each case, since the last bar's changes stay in it.
class BitmapScrollBarTest : public ViewTest {
protected:
  void SetUp() override {
    ViewTest::SetUp();
    bitmaps = makeBitmaps();
    value = new UScrollValue;
    value->setMax(1000);
    value->setVisibleSize(100);
  }
  void TearDown() override {
    // By now each test has dropped its bars, so nothing made from the value and the bitmaps is
    // left when they go.
    value->dropReference();
    bitmaps->dropReference();
    ViewTest::TearDown();
  }
  // A vertical bar with a 200-pixel track (arrows 16 at each end).
  UBitmapScrollBar* makeBar(int32 minimumMiddle, int32 height = 232) {
    // The 1 selects the vertical orientation; the wheel test passes 0 for a horizontal bar. The
    // default height of 232 less two arrows of 16 leaves the track of 200.
    return new UBitmapScrollBar(URect(0, 0, 50, height), bitmaps, 1, value, false, minimumMiddle,
                                4);
  }
  UBitmapCollection* bitmaps = nullptr;
  UScrollValue* value = nullptr;
};

// The frame is 50 wide, but the bar narrows itself to the 16 of its arrow bitmap. The page step of
// 25 comes to five line steps of 5.
TEST_F(BitmapScrollBarTest, TheConstructorTakesItsSizesFromTheArrowBitmap) {
  UBitmapScrollBar* bar = makeBar(10);
  EXPECT_EQ(bar->getWidth(), 16) << "the thickness of the arrow bitmap";
  EXPECT_EQ(bar->getArrowLength(), 16);
  EXPECT_EQ(bar->getTrackLength(), 200);
  EXPECT_EQ(bar->getLineStep(), 5) << "1000 / 200";
  EXPECT_EQ(bar->getPageStep(), 25);
  bar->dropReference();
}

// Reset clears the press and takes the line step from the range again; the page step the
// scroll value gave stays unless it is below 5.
TEST_F(BitmapScrollBarTest, ResetKeepsAPageStepOfFiveOrMore) {
  struct Case {
    int32 givenPage, pageAfterReset;
  };
  // The cases lie on both sides of the limit: 7 and 5 survive the reset, 4 and 1 are replaced by
  // 25.
  for (const Case c : {Case{7, 7}, Case{5, 5}, Case{4, 25}, Case{1, 25}}) {
    SCOPED_TRACE(c.givenPage);
    UBitmapScrollBar* bar = makeBar(10);
    value->setLineStep(3);
    value->setPageStep(c.givenPage);
    // The update replaces the steps the constructor worked out with those of the scroll value.
    // Without it the line step would already be 5 and the reset would have nothing to show.
    bar->update(value, UValue::kChanged);
    EXPECT_EQ(bar->getLineStep(), 3) << "taken from the scroll value";
    EXPECT_EQ(bar->getPageStep(), c.givenPage);
    bar->reset();
    EXPECT_EQ(bar->getLineStep(), 5) << "1000 / 200 again";
    EXPECT_EQ(bar->getPageStep(), c.pageAfterReset);
    bar->dropReference();
  }
}

// The thumb's length is the track's share for the visible size, but at least both caps and the
// least middle. Its start moves over what the thumb leaves free of the track, so that at the
// maximum it ends exactly at the second arrow.
TEST_F(BitmapScrollBarTest, ThumbLengthAndPositionFollowTheValue) {
  struct Case {
    const char* name;
    int32 visible, minimumMiddle, position;
    int32 length, start;
    bool fills;
  };
  // With a least middle of 50 the length is 4 + 50 + 4 = 58, which leaves 142 free, and 500 x 142
  // / 1000 = 71. With 195 the sum is 203, more than the track of 200, so the thumb fills.
  const Case cases[] = {
      // 200 x 100 / 1100 = 18, also the least length 4 + 10 + 4; at 500 the thumb starts at
      // A + 91 (500 x 182 / 1000, plus 0.5, truncated).
      {"visible 100 at 500", 100, 10, 500, 18, 16 + 91, false},
      {"visible 100 at the start", 100, 10, 0, 18, 16, false},
      {"visible 100 at the end", 100, 10, 1000, 18, 16 + 182, false},
      {"a long least middle", 100, 50, 500, 58, 16 + 71, false},
      {"caps and middle longer than the track: fills", 100, 195, 500, 200, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    value->setVisibleSize(c.visible);
    value->setValue(c.position);
    UBitmapScrollBar* bar = makeBar(c.minimumMiddle);
    const URect thumb = bar->computeThumb();
    EXPECT_EQ(bar->getThumbLength(), c.length);
    EXPECT_EQ(bar->thumbFills(), c.fills);
    EXPECT_EQ(thumb.top, c.start);
    if (c.fills) {
      // A filling thumb reports the track's 200 as its length, yet its rectangle is the whole bar,
      // arrows included.
      EXPECT_EQ(rectText(thumb), rectText(bar->getSizeRect()));
    }
    bar->dropReference();
  }
}

// The press lies where the first arrow would be, which would otherwise step a line back from 100
// to 95. The result of 500 shows that a filling thumb comes before the arrows.
TEST_F(BitmapScrollBarTest, AFilledThumbTakesEveryPressAsADragToTheMiddle) {
  value->setValue(100);
  UBitmapScrollBar* bar = makeBar(195);
  // No button is held here: one pass of the press.
  EXPECT_TRUE(bar->onMouseDown(UPoint(5, 3))) << "on the first arrow";
  EXPECT_EQ(value->getValue(), 500) << "minimum + range / 2";
  EXPECT_EQ(bar->getPressedPart(), UBitmapScrollBar::kNone);
  bar->dropReference();
}

// With maximum and minimum both 0 there is nothing to scroll, so the thumb counts as filling and
// the press, though it lies on the track, is taken and leaves the value at 0.
TEST_F(BitmapScrollBarTest, ARangeOfZeroHasNoThumbAndAPressChangesNothing) {
  value->setMax(0);
  UBitmapScrollBar* bar = makeBar(10);
  bar->computeThumb();
  EXPECT_TRUE(bar->thumbFills());
  EXPECT_TRUE(bar->onMouseDown(UPoint(5, 150)));
  EXPECT_EQ(value->getValue(), 0);
  bar->dropReference();
}

TEST_F(BitmapScrollBarTest, ABarWithoutRoomShowsHalfArrowsAndNeverDividesByZero) {
  // 32 is just the two arrows with a track of 0, 20 is less than the arrows need, and 0 is no bar
  // at all.
  for (int32 height : {32, 20, 0}) {
    SCOPED_TRACE(height);
    UBitmapScrollBar* bar = makeBar(10, height);
    bar->drawSubviews(bar->getSizeRect());
    EXPECT_TRUE(bar->arrowsOnly());
    // The arrows share the height, the first taking the half rounded up: 16, 10 and 0 here.
    EXPECT_EQ(bar->firstArrowRect().getHeight(), (height + 1) / 2);
    bar->computeThumb();
    EXPECT_TRUE(bar->thumbFills());
    EXPECT_TRUE(bar->onMouseDown(UPoint(5, height / 2)));
    bar->dropReference();
  }
}

TEST_F(BitmapScrollBarTest, ArrowsAndTrackStepByLineAndPage) {
  struct Case {
    const char* name;
    UPoint press;
    int32 expected;
  };
  // At 500 the thumb covers 107 to 125 and the track 16 to 216. So 225 and 3 hit the arrows, which
  // move by the line step of 5, while 200 and 30 hit the track on either side of the thumb and
  // move by the page step of 25.
  const Case cases[] = {
      {"second arrow: a line on", UPoint(5, 225), 505},
      {"first arrow: a line back", UPoint(5, 3), 495},
      {"track below the thumb: a page on", UPoint(5, 200), 525},
      {"track above the thumb: a page back", UPoint(5, 30), 475},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The value is shared, so it is put back to 500 before each press.
    value->setValue(500);
    UBitmapScrollBar* bar = makeBar(10);
    EXPECT_TRUE(bar->onMouseDown(c.press));
    EXPECT_EQ(value->getValue(), c.expected);
    bar->dropReference();
  }
}

TEST_F(BitmapScrollBarTest, TheWheelRunsTheOtherWayOnAVerticalBar) {
  struct Case {
    const char* name;
    int32 orientation, maximum, distance;
    int32 expected;
  };
  // A narrow range moves by 1 for each unit of the wheel, a wide one by a hundredth of the range:
  // 1000 / 100 = 10, so 500 becomes 490 or 510.
  const Case cases[] = {
      {"vertical, narrow range: one step back", 1, 100, 1, 49},
      {"horizontal, narrow range: one step on", 0, 100, 1, 51},
      {"vertical, wide range: 1 % back", 1, 1000, 1, 490},
      {"horizontal, wide range: 1 % on", 0, 1000, 1, 510},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    value->setMax(c.maximum);
    value->setValue(c.maximum / 2);
    // The frame is square, so that either orientation has the same length of 232 and the same
    // track of 200.
    UBitmapScrollBar* bar =
        new UBitmapScrollBar(URect(0, 0, 232, 232), bitmaps, c.orientation, value, false, 10, 4);
    FMessage wheel("Wheel");
    wheel.setInt("Distance", c.distance);
    EXPECT_EQ(bar->handleMessage(wheel), 1);
    EXPECT_EQ(value->getValue(), c.expected);
    bar->dropReference();
  }
  value->setEnabled(false);
  UBitmapScrollBar* bar = makeBar(10);
  FMessage wheel("Wheel");
  wheel.setInt("Distance", 1);
  // The loop has left the value at its last result, so the check compares with what is there now
  // instead of a fixed number.
  const int32 before = value->getValue();
  EXPECT_EQ(bar->handleMessage(wheel), 1) << "disabled: taken without effect";
  EXPECT_EQ(value->getValue(), before);
  bar->dropReference();
}

TEST_F(BitmapScrollBarTest, TheClassRecordMakesTheBarByName) {
  // The record makes the bar without any arguments, so a bar without value or bitmaps must be able
  // to exist and to be dropped again.
  CmObject* o = UBitmapScrollBar::classRecord.createInstance();
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->getClassName(), "UBitmapScrollBar");
  EXPECT_TRUE(o->isTypeOf("UControl"));
  o->dropReference();
}
} // namespace
