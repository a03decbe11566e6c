// The Vicinor editor's texts and controls without a display: distance and gain texts, the
// spinner, the dragged label, the left-right switch, and the shared custom controls.
#include "CustomControls.h"
#include "MacSupport.h"
#include "VicinorControls.h"
#include "VicinorGUI2.h"

#include "CBitmap.h"
#include "CQXMGUITimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace qxmgui;

namespace {

// One row of the distance table. The value is in metres even where the expected text is in feet
// and inches.
struct DistanceCase {
  const char* name;
  double value;
  bool precise;
  bool imperial;
  const char* text;
};

TEST(VicinorTexts, Distances) {
  // The imperial rows follow the value in inches: 1 m is 39.37, so 3 feet and 3.37, shown as 3.4.
  // 0.305 m is 12.008, leaving 0.008 past the foot, which one decimal would show as 0.0, so two
  // are used. 0.3047 m is 11.996, which rounds to 12.0 and has to become 1' 0.0", not 0' 12.0".
  const DistanceCase cases[] = {
      {"metric", 1.5, false, false, "1.50 m"},
      {"metric precise", 1.5, true, false, "1.500 m"},
      {"metric negative", -0.25, true, false, "-0.250 m"},
      {"one metre", 1, false, true, "3' 3.4\""},
      {"minus half a metre", -0.5, true, true, "-1' 7.7\""},
      {"hundredths between 0.005 and 0.1 inches", 0.305, true, true, "1' 0.01\""},
      {"inches rounding to a foot carry into the feet", 0.3047, true, true, "1' 0.0\""},
      {"the same above a foot", 0.6095, true, true, "2' 0.0\""},
      {"zero", 0, true, true, "0' 0.0\""},
      {"not a number", NAN, true, false, "--"},
      {"infinite", INFINITY, true, true, "--"},
  };
  for (const DistanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    char text[128];
    VicinorGUI2::getStringDistance(c.value, text, sizeof text, c.precise, c.imperial);
    EXPECT_STREQ(text, c.text);
  }
  // Four bytes hold three characters and the terminator, so the text is cut short but still ends
  // properly.
  char small[4];
  VicinorGUI2::getStringDistance(123.456, small, sizeof small, true, false);
  EXPECT_STREQ(small, "123");
}

TEST(VicinorTexts, GainRatios) {
  // The larger side carries the number: 0.5 gives 1 / 0.5 = 2.00 on the right. Exactly 1 takes the
  // form used below one, and a gain that is zero, negative or not a number has no ratio.
  const std::pair<double, const char*> cases[] = {
      {0.5, "1 : 2.00"}, {2, "2.00 : 1"}, {1, "1 : 1.00"}, {0, "--"}, {-1, "--"}, {NAN, "--"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    char text[128];
    VicinorGUI2::getStringGain(c.first, text, sizeof text);
    EXPECT_STREQ(text, c.second);
  }
}

// Counts notifications and keeps the latest sender. The pointer is only compared, never owned.
class Counter : public CControlListener {
public:
  void valueChanged(CControl* c) override {
    ++changes;
    last = c;
  }
  int changes = 0;
  CControl* last = nullptr;
};

// The listener is a fixture member, so each test starts from a zero count and the listener
// outlives the controls that the test body releases.
class Controls : public ::testing::Test {
protected:
  void SetUp() override { installMacPlatform(); }
  Counter listener;
};

TEST_F(Controls, ANonWrappingSpinStopsAtTheTop) {
  CUpDownSpin* spin = new CUpDownSpin(CRect(0, 0, 82, 25), &listener, 11, nullptr, 24, false);
  spin->setWheelInc(0.1f);
  // One step would reach 0.95 + 0.1 = 1.05, which is held at 1.
  spin->setValue(0.95f);
  CPoint up(70, 3);
  EXPECT_EQ(spin->onMouseDown(up, CButtonState(kLButton)), kMouseHandled);
  EXPECT_FLOAT_EQ(spin->getValue(), 1.f);
  EXPECT_EQ(listener.changes, 1);
  ASSERT_TRUE(spin->hasTimer());
  // The timer message is sent by hand, so the test needs no waiting. With the value already at the
  // top, the repeat ends the spinning and drops the timer.
  spin->notify(nullptr, CQXMGUITimer::kMsgTimer); // held: the repeat
  EXPECT_FLOAT_EQ(spin->getValue(), 1.f);
  EXPECT_FALSE(spin->isSpinning());
  EXPECT_FALSE(spin->hasTimer());
  spin->forget();
}

TEST_F(Controls, AWrappingSpinWrapsWithoutRepeating) {
  CUpDownSpin* spin = new CUpDownSpin(CRect(0, 0, 82, 25), &listener, 10, nullptr, 24, true);
  spin->setWheelInc(0.1f);
  spin->setValue(0.95f);
  CPoint up(70, 3);
  spin->onMouseDown(up, CButtonState(kLButton));
  // Passing the top lands on 0 exactly; the excess of 0.05 is not carried over.
  EXPECT_FLOAT_EQ(spin->getValue(), 0.f);
  EXPECT_FALSE(spin->hasTimer());
  spin->forget();
}

TEST_F(Controls, APressOnTheSpinsMiddleStepsDownAndOutsideTheArrowsIsIgnored) {
  CUpDownSpin* spin = new CUpDownSpin(CRect(0, 0, 82, 25), &listener, 12, nullptr, 24, false);
  spin->setWheelInc(0.1f);
  spin->setValue(0.5f);
  // Half of the 25 pixel height already counts as the lower arrow. Shift cuts the step to a tenth,
  // so 0.5 goes to 0.49.
  CPoint middle(70, 12.5);
  spin->onMouseDown(middle, CButtonState(kLButton | kShift));
  EXPECT_FLOAT_EQ(spin->getValue(), 0.49f);
  // Leaving the arrows with the button held sets the step to zero.
  CPoint outside(100, 40);
  spin->onMouseMoved(outside, CButtonState(kLButton));
  EXPECT_EQ(spin->getStep(), 0.f);
  spin->onMouseUp(outside, CButtonState(kLButton));
  EXPECT_FALSE(spin->hasTimer());
  CPoint right(5, 5);
  // The arrows take the rightmost 24 of 82 pixels, so they begin at 58 and a press at x = 5 misses
  // them.
  EXPECT_EQ(spin->getMouseableArea().left, 58);
  EXPECT_FALSE(spin->getMouseableArea().pointInside(right));
  spin->forget();
}

TEST_F(Controls, DraggingALabelMovesItsSlave) {
  CUpDownSpin* slave = new CUpDownSpin(CRect(0, 0, 82, 25), &listener, 2, nullptr, 24, false);
  CTextLabelScroll* label = new CTextLabelScroll(CRect(0, 0, 50, 17), &listener);
  CPoint p(10, 300);
  EXPECT_EQ(label->onMouseDown(p, CButtonState(kLButton)), kMouseNotHandled); // no slave yet
  label->setSlaveControl(slave);
  slave->setValue(0.2f);
  label->onMouseDown(p, CButtonState(kLButton));
  // From y = 300 to 50 is 250 pixels up, which adds 0.5 to the 0.2 held at the press.
  CPoint upwards(10, 50);
  label->onMouseMoved(upwards, CButtonState(kLButton));
  EXPECT_NEAR(slave->getValue(), 0.7f, 1e-6);
  EXPECT_EQ(listener.last, slave);
  // Same point, now with shift: 0.2 + 0.05, a tenth of the travel. It is counted from the value at
  // the press, not from the 0.7 just reached.
  label->onMouseMoved(upwards, CButtonState(kLButton | kShift));
  EXPECT_NEAR(slave->getValue(), 0.25f, 1e-6);
  CPoint far(10, -1000);
  label->onMouseMoved(far, CButtonState(kLButton));
  EXPECT_FLOAT_EQ(slave->getValue(), 1.f);
  EXPECT_EQ(label->onMouseUp(far, CButtonState(kLButton)), kMouseHandledNoMoreEvents);
  label->forget();
  slave->forget();
}

TEST_F(Controls, TheLeftRightSwitchStepsByTheHalfClicked) {
  CHorizontalLRSwitch* sw =
      new CHorizontalLRSwitch(CRect(0, 0, 60, 24), &listener, 0, 3, 24, nullptr);
  // The three positions are 0, 0.5 and 1. The left half steps up and the right half steps down.
  CPoint left(10, 10), right(50, 10), middle(30, 10);
  sw->setValue(0.5f);
  sw->onMouseDown(left, CButtonState(kLButton));
  EXPECT_FLOAT_EQ(sw->getValue(), 1.f);
  sw->setValue(0.5f);
  sw->onMouseDown(right, CButtonState(kLButton));
  EXPECT_FLOAT_EQ(sw->getValue(), 0.f);
  sw->setValue(1.f);
  // The exact middle belongs to the left half: stepping up from 1 wraps to 0, while a step down
  // would have given 0.5.
  sw->onMouseDown(middle, CButtonState(kLButton));
  EXPECT_FLOAT_EQ(sw->getValue(), 0.f);
  QxmKeyCode key{};
  EXPECT_EQ(sw->onKeyDown(key), -1);
  sw->forget();
}

TEST_F(Controls, AFourStateButtonStepsBothWays) {
  // A strip 80 pixels high holds four images at the button's height of 20, giving the values 0,
  // 1/3, 2/3 and 1.
  CBitmap* strip = new CBitmap(20, 80);
  CNButton* b = new CNButton(CRect(0, 0, 20, 20), &listener, 1, strip, 0);
  EXPECT_EQ(b->getStateCount(), 4);
  CPoint p(5, 5);
  const float lefts[] = {1.f / 3, 2.f / 3, 1.f, 0.f};
  for (float expected : lefts) {
    b->onMouseDown(p, CButtonState(kLButton));
    EXPECT_NEAR(b->getValue(), expected, 1e-6);
  }
  // The right button steps down and wraps from 0 to 1.
  b->onMouseDown(p, CButtonState(kRButton));
  EXPECT_FLOAT_EQ(b->getValue(), 1.f);
  b->onMouseDown(p, CButtonState(kRButton));
  EXPECT_NEAR(b->getValue(), 2.f / 3, 1e-6);
  // Unlike clicks, the wheel stops at both ends.
  b->setValue(1);
  b->onWheel(p, 1.f, CButtonState());
  EXPECT_FLOAT_EQ(b->getValue(), 1.f);
  b->setValue(0);
  b->onWheel(p, -1.f, CButtonState());
  EXPECT_FLOAT_EQ(b->getValue(), 0.f);
  EXPECT_TRUE(b->isTypeOf("CNButton"));
  b->forget();
  strip->forget();
}

TEST_F(Controls, KnobImagesRoundToTheNearest) {
  // With 100 images the last index is 99, so 0.5 gives 49.5 and rounds up to 50. Values below 0
  // stay on the first image.
  EXPECT_EQ(CAnimKnob2::imageIndex(0.5f, 100), 50);
  EXPECT_EQ(CAnimKnob2::imageIndex(1.f, 100), 99);
  EXPECT_EQ(CAnimKnob2::imageIndex(0.f, 100), 0);
  EXPECT_EQ(CAnimKnob2::imageIndex(-0.2f, 100), 0);
}

TEST_F(Controls, AnOnOffButtonFollowsTheWheel) {
  COnOffButton2* b = new COnOffButton2(CRect(0, 0, 20, 20), &listener, 3);
  CPoint p(5, 5);
  b->setValue(1);
  // The wheel's direction sets the state instead of toggling it, so turning up while on changes
  // nothing.
  b->onWheel(p, 1.f, CButtonState());
  EXPECT_FLOAT_EQ(b->getValue(), 1.f);
  b->onWheel(p, -1.f, CButtonState());
  EXPECT_FLOAT_EQ(b->getValue(), 0.f);
  b->onWheel(p, 1.f, CButtonState());
  EXPECT_FLOAT_EQ(b->getValue(), 1.f);
  b->forget();
}

} // namespace
