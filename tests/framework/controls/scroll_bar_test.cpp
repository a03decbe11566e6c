// The scroll bar without a display: the steps it takes from its value, the position each
// native scroll notification asks for, the wheel, and the thickness from the scheme.
#include "FClassRegistry.h"
#include "FMessage.h"
#include "UController.h"
#include "UScheme.h"
#include "UScrollBar.h"
#include "UScrollValue.h"
#include <gtest/gtest.h>

namespace {
// The caller owns the reference that new gives and drops it once the bar is built. The tests go on
// using the value after that drop, so they rely on the bar holding a reference of its own.
UScrollValue* scrollValue(int32 min, int32 max, int32 value, int32 visible, int32 line,
                          int32 page) {
  auto* v = new UScrollValue;
  v->setMin(min);
  v->setMax(max);
  v->setValue(value);
  v->setVisibleSize(visible);
  v->setLineStep(line);
  v->setPageStep(page);
  return v;
}

// Sends the bar a "Wheel" message with a signed distance, without any window, and returns what
// handleMessage() answers. The tests expect 1 even where the value must not move, so the result
// says the message was taken, not that something scrolled.
int32 wheelBar(UScrollBar& bar, int32 distance) {
  FMessage m("Wheel");
  m.setInt("Distance", distance);
  return bar.handleMessage(m);
}

TEST(ScrollBar, TakesItsThicknessFromTheSchemeAndItsClassFromTheRegistry) {
  const int32 thickness = UScheme::getCurrent()->getMetric(UScheme::kScrollBarWidth);
  // The rectangle is 190 wide and 280 high, far from a bar's shape, so the override shows: the
  // vertical bar keeps its left edge and its height and gets its right edge from the thickness.
  // The horizontal bar below does the same with its bottom edge.
  UScrollBar vertical(URect(10, 20, 200, 300), UScrollBar::kVertical, nullptr);
  EXPECT_EQ(vertical.getFrame(), URect(10, 20, 10 + thickness, 300));
  UScrollBar horizontal(URect(10, 20, 200, 300), UScrollBar::kHorizontal, nullptr);
  EXPECT_EQ(horizontal.getFrame(), URect(10, 20, 200, 20 + thickness));
  // A bar made without a value scrolls a value of its own class.
  EXPECT_TRUE(vertical.getValue()->isA("UScrollValue"));
  // An object made by name comes without constructor arguments, so this also pins the default
  // orientation. The caller owns it and must drop it.
  CmObject* made = FClassRegistry::instance()->createObject("UScrollBar");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isTypeOf("UControl"));
  EXPECT_EQ(static_cast<UScrollBar*>(made)->getOrientation(), UScrollBar::kHorizontal);
  made->dropReference();
}

// The bar cannot ask a plain UIntValue for steps, so it falls back to 1 and 5 with a visible size
// of 1. A page down from 50 therefore asks for 55.
TEST(ScrollBar, AValueOfAnotherClassScrollsByOneAndFive) {
  auto* plain = new UIntValue(0, 100);
  UScrollBar bar(URect(0, 0, 100, 16), UScrollBar::kHorizontal, plain);
  plain->dropReference();
  EXPECT_EQ(bar.getLineStep(), 1);
  EXPECT_EQ(bar.getPageStep(), 5);
  EXPECT_EQ(bar.getVisibleSize(), 1);
  plain->setValue(50);
  EXPECT_EQ(bar.positionForCode(UScrollBar::kPageDown, 0), 55);
}

TEST(ScrollBar, AScrollValueGivesItsOwnStepsAndTheirDefaults) {
  auto* fresh = new UScrollValue;
  UScrollBar bar(URect(0, 0, 100, 16), UScrollBar::kHorizontal, fresh);
  fresh->dropReference();
  // Never set: line and page step 0, visible size -1.
  EXPECT_EQ(bar.getLineStep(), 0);
  EXPECT_EQ(bar.getPageStep(), 0);
  EXPECT_EQ(bar.getVisibleSize(), -1);
  // Steps that were set are at least 1: both -4 and 0 read back as 1. That differs from the 0 of a
  // step that was never set.
  fresh->setLineStep(-4);
  fresh->setPageStep(0);
  EXPECT_EQ(bar.getLineStep(), 1);
  EXPECT_EQ(bar.getPageStep(), 1);
}

// positionForCode() only computes the position and leaves the value alone, which is why one bar
// serves all the cases. Line and page codes work from the value (40 - 3 = 37, 40 + 20 = 60), the
// two thumb codes return the track position, and an unknown code ignores the track position 55 and
// answers the current 40.
TEST(ScrollBar, EachNotificationAsksForItsPosition) {
  struct Case {
    const char* name;
    int32 code;
    int32 track;
    int32 expected;
  };
  // Value 40 in 0..100, line step 3, page step 20.
  const Case cases[] = {
      {"line up", UScrollBar::kLineUp, 0, 37},
      {"line down", UScrollBar::kLineDown, 0, 43},
      {"page up", UScrollBar::kPageUp, 0, 20},
      {"page down", UScrollBar::kPageDown, 0, 60},
      {"top", UScrollBar::kTop, 0, 0},
      {"bottom", UScrollBar::kBottom, 0, 100},
      {"thumb position", UScrollBar::kThumbPosition, 77, 77},
      {"thumb track", UScrollBar::kThumbTrack, 12, 12},
      {"unknown code", 9, 55, 40},
  };
  UScrollValue* v = scrollValue(0, 100, 40, 10, 3, 20);
  UScrollBar bar(URect(0, 0, 16, 100), UScrollBar::kVertical, v);
  v->dropReference();
  for (const Case& c : cases) EXPECT_EQ(bar.positionForCode(c.code, c.track), c.expected) << c.name;
  // Steps beyond the 32-bit range stay in it.
  v->setMin(-2147483647 - 1);
  // With the value one below the 32-bit maximum, a page step of 100 would overflow a plain int32
  // addition. The result has to stop at 2147483647 rather than wrap to a negative position.
  v->setMax(2147483647);
  v->setValue(2147483647 - 1);
  v->setPageStep(100);
  EXPECT_EQ(bar.positionForCode(UScrollBar::kPageDown, 0), 2147483647);
}

// From 40 with a line step of 3 the code alone would ask for 43. Without a window scrollByCode()
// must neither apply that nor leave kScrolling set, as if a gesture had begun.
TEST(ScrollBar, WithoutAWindowNotificationsChangeNothing) {
  UScrollValue* v = scrollValue(0, 100, 40, 10, 3, 20);
  UScrollBar bar(URect(0, 0, 16, 100), UScrollBar::kVertical, v);
  v->dropReference();
  bar.scrollByCode(UScrollBar::kLineDown, 0);
  EXPECT_EQ(v->getValue(), 40);
  EXPECT_EQ(bar.getFlags() & UScrollBar::kScrolling, 0u);
}

// A small range moves by one however many notches arrive, so three notches from 50 give 51. A wide
// range moves by a hundredth for each notch: 1000 / 100 = 10, so two notches on a vertical bar go
// from 500 to 480, and 80 notches would reach 1300 but stop at 1000. A vertical bar turns the
// direction round, and kReversed turns it back.
TEST(ScrollBar, TheWheelStepsSmallRangesAndMovesWideOnesByAHundredth) {
  struct Case {
    const char* name;
    int32 orientation;
    int32 max;
    int32 style;
    int32 distance;
    int32 expected;
  };
  // Every value starts at max / 2.
  const Case cases[] = {
      {"horizontal small range, notch up", UScrollBar::kHorizontal, 100, 0, 1, 51},
      {"horizontal small range, three notches", UScrollBar::kHorizontal, 100, 0, 3, 51},
      {"vertical runs the other way", UScrollBar::kVertical, 100, 0, 1, 49},
      {"reversed vertical", UScrollBar::kVertical, 100, UValue::kReversed, 1, 51},
      {"distance 0 increments", UScrollBar::kHorizontal, 100, 0, 0, 51},
      {"range of 149 still steps", UScrollBar::kHorizontal, 149, 0, -1, 73},
      {"wide range, one notch", UScrollBar::kHorizontal, 1000, 0, 1, 510},
      {"wide range, vertical", UScrollBar::kVertical, 1000, 0, 2, 480},
      {"wide range clamps at the end", UScrollBar::kHorizontal, 1000, 0, 80, 1000},
  };
  for (const Case& c : cases) {
    auto* v = new UIntValue(0, c.max);
    // Integer division: the range of 149 starts at 74, so one step down gives 73.
    v->setValue(c.max / 2);
    if (c.style) v->setStyle(c.style);
    UScrollBar bar(URect(0, 0, 100, 100), c.orientation, v);
    v->dropReference();
    EXPECT_EQ(wheelBar(bar, c.distance), 1) << c.name;
    EXPECT_EQ(v->getValue(), c.expected) << c.name;
  }
}

TEST(ScrollBar, TheWheelOverADisabledOrToggleBarIsSwallowed) {
  auto* v = new UIntValue(0, 100);
  v->setValue(50);
  UScrollBar bar(URect(0, 0, 100, 16), UScrollBar::kHorizontal, v);
  v->dropReference();
  v->setEnabled(false);
  EXPECT_EQ(wheelBar(bar, 1), 1);
  EXPECT_EQ(v->getValue(), 50);
  // Enabled again first, so that the toggle style alone is what keeps the value at 50 in the
  // second half.
  v->setEnabled(true);
  v->setStyle(UValue::kToggle);
  EXPECT_EQ(wheelBar(bar, 1), 1);
  EXPECT_EQ(v->getValue(), 50);
}

// Minimum and maximum are both 5, so a hundredth of the range is 0. The wheel is still taken and
// the value stays. The last check shows that positionForCode() does not limit a page step to the
// range: 5 + 5 gives 10 although the maximum is 5.
TEST(ScrollBar, AZeroRangeTakesTheWheelWithoutADivisionByIt) {
  auto* v = new UIntValue(5, 5);
  UScrollBar bar(URect(0, 0, 100, 16), UScrollBar::kHorizontal, v);
  v->dropReference();
  EXPECT_EQ(wheelBar(bar, 1), 1);
  EXPECT_EQ(v->getValue(), 5);
  EXPECT_EQ(bar.positionForCode(UScrollBar::kPageDown, 0), 10);
}
} // namespace
