// Value boxes, up/down boxes, rational and segmented value boxes on a test canvas: the
// layout and sizing figures, the steps of keys, wheel, arrows and drags, the repeat timing,
// the arrow glyphs and triangles as drawn, and the fraction the step boxes make.
#include "FClass.h"
#include "FClassRegistry.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "GPreference.h"
#include "GPreferenceManager.h"
#include "URationalValue.h"
#include "URationalValueBox.h"
#include "UScheme.h"
#include "USegmentedValueBox.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "UUpDownBox.h"
#include "UValueBox.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
// The mouse mode is set through a static call and holds for all value boxes, not for one box. A
// test that ended in mode 1 or 2 would change how boxes in the next test take focus and clicks, so
// the teardown puts text input back before the base class takes its window apart.
class ValueBoxTest : public WindowTest {
protected:
  void TearDown() override {
    UValueBox::setMouseMode(UValueBox::kTextInputMode);
    WindowTest::TearDown();
  }
  // The border width that the expected rectangles below are built from. It is read from the
  // current scheme on each call, so the figures follow the scheme instead of a fixed pixel count.
  static int32 metric() { return UScheme::getCurrent()->getMetric(5); }
};

// Passed to makeKey as its second argument, the modifiers, for the Ctrl cases of the key test.
constexpr int32 kValueBoxCtrl = 4;

// The values a command is told of, in order.
class RecordingCounter : public CmObject {
public:
  // The number is read while the notification runs, so a value that goes to 1 and back to 0 leaves
  // both entries. The cast is unchecked: attach this command only to objects that are a UValue.
  void update(CmObject* changed, int32 message) override {
    if (message == UValue::kChanged) values.push_back(static_cast<UValue*>(changed)->getValue());
  }
  std::vector<int32> values;
};

// Pixels of the area that differ from the colour.
int32 countOther(const TestCanvas& canvas, const URect& area, uint32 rgb) {
  int32 n = 0;
  // Right and bottom are exclusive, so URect(10, 10, 110, 30) covers 100 x 20 = 2000 pixels. The
  // colour must come without a top byte, which is why the caller masks it with 0xFFFFFF.
  for (int32 y = area.top; y < area.bottom; ++y)
    for (int32 x = area.left; x < area.right; ++x)
      if (canvas.pixel(x, y) != rgb) ++n;
  return n;
}

TEST_F(ValueBoxTest, TheArrowColumnAndTheValueBarLieOutsideTheBounds) {
  struct Case {
    const char* name;
    int32 style;
    URect bounds;
  };
  const int32 m = metric();
  // Each part takes its room from the 100 x 20 frame: the arrows 10 or 7 pixels on the right, the
  // value bar 5 at the bottom, the border m on all four sides. With border, bar and no arrows the
  // right edge is therefore 100 - m and the bottom edge 20 - m - 5.
  const Case cases[] = {{"plain: 10-pixel arrows", 0, URect(0, 0, 90, 20)},
                        {"led: 7-pixel arrows", UTextDisplay::kLed, URect(0, 0, 93, 20)},
                        {"no-updown", UValueBox::kNoUpDown, URect(0, 0, 100, 20)},
                        {"value bar", UValueBox::kHorizValueBar, URect(0, 0, 90, 15)},
                        {"border", UTextDisplay::kBorder, URect(m, m, 100 - m - 10, 20 - m)},
                        {"border, value bar, no-updown",
                         UTextDisplay::kBorder | UValueBox::kHorizValueBar | UValueBox::kNoUpDown,
                         URect(m, m, 100 - m, 20 - m - 5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UValueBox box(URect(0, 0, 100, 20), c.style, nullptr, "", 0);
    EXPECT_EQ(box.getBounds(), c.bounds) << rectText(box.getBounds());
    EXPECT_EQ(box.getFrame(), URect(0, 0, 100, 20)) << "untitled: not sized";
  }
}

TEST_F(ValueBoxTest, ATitledBoxIsSizedToTitleFieldAndArrows) {
  const int32 m = metric();
  // The title is measured with the scheme's own fonts, font 1 for the plain look and font 2 for
  // led, so the expected widths hold whatever font the machine supplies.
  const int32 gain = UFont::getStringWidth(UScheme::getCurrent()->getFont(1), "Gain");
  const int32 ledGain = UFont::getStringWidth(UScheme::getCurrent()->getFont(2), "Gain");
  struct Case {
    const char* name;
    int32 style, valueWidth;
    int32 width, height;
  };
  // Width = title + bounds + 4, plus twice the border metric and 10 (led: plus 7); the
  // bounds are the value width less the arrows.
  const Case cases[] = {{"border", UTextDisplay::kBorder, 40, gain + 30 + 4 + 2 * m + 10, 20},
                        {"border and value bar", UTextDisplay::kBorder | UValueBox::kHorizValueBar,
                         40, gain + 30 + 4 + 2 * m + 10, 25},
                        {"led", UTextDisplay::kLed, 40, ledGain + 33 + 4 + 7, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The frame passed in is 190 x 20. Sizing keeps its top left corner and replaces the width;
    // the height stays 20 unless the value bar adds its 5 pixels. A value width of 40 leaves
    // bounds of 40 - 10 = 30, or 40 - 7 = 33 with led.
    UValueBox box(URect(10, 10, 200, 30), c.style, nullptr, "Gain", c.valueWidth);
    EXPECT_EQ(box.getFrame().left, 10);
    EXPECT_EQ(box.getFrame().top, 10);
    EXPECT_EQ(box.getFrame().getWidth(), c.width);
    EXPECT_EQ(box.getFrame().getHeight(), c.height);
    // Sizing again keeps the figures (the value bar's 5 pixels are added once).
    box.sizeToFit(0, 0);
    EXPECT_EQ(box.getFrame().getHeight(), c.height);
  }
  UValueBox fixed(URect(10, 10, 200, 30), UValueBox::kSizeDisplay, nullptr, "Gain", 40);
  EXPECT_EQ(fixed.getFrame(), URect(10, 10, 200, 30)) << "size-display: not sized";
}

TEST_F(ValueBoxTest, StepsMoveByOnePercentOnWideRangesElseByTheValuesOwnStep) {
  struct Case {
    const char* name;
    int32 minimum, maximum, start;
    bool stepped;
    int32 n;
    int32 expected;
  };
  // One percent of 0..1000 is 10, so three steps make 30, and of 0..200 it is 2. For 0..149 it
  // would be 1.49, and there the value's own step of 1 counts, so four down from 50 give 46.
  // Marking the value as stepped turns the 10 into 1 as well. A step past the maximum stays at the
  // maximum.
  const Case cases[] = {{"0..1000 up", 0, 1000, 500, false, 1, 510},
                        {"0..1000 down", 0, 1000, 500, false, -1, 490},
                        {"0..1000 three up", 0, 1000, 500, false, 3, 530},
                        {"0..1000 at the top", 0, 1000, 1000, false, 1, 1000},
                        {"0..1000 stepped", 0, 1000, 500, true, 1, 501},
                        {"0..149 up", 0, 149, 50, false, 1, 51},
                        {"0..149 four down", 0, 149, 50, false, -4, 46},
                        {"0..200 up", 0, 200, 0, false, 1, 2},
                        {"empty range", 5, 5, 5, false, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* v = new UIntValue(c.minimum, c.maximum);
    v->setValue(c.start);
    v->setStepped(c.stepped);
    UValueBox box(URect(0, 0, 60, 20), 0, v, "", 0);
    box.step(c.n);
    EXPECT_EQ(v->getValue(), c.expected);
    // Gives up the test's own reference while the box is still alive, since the box is destroyed
    // only at the end of the loop pass. This relies on the box holding a reference of its own.
    v->dropReference();
  }
}

TEST_F(ValueBoxTest, KeysStepByTheValuesOwnStep) {
  struct Case {
    const char* name;
    int32 key;
    bool handled;
    int32 expected;
  };
  // The plain keys tell the two kinds of step apart: one percent of this range would lead to 510
  // and 490 instead of 501 and 499. The page keys move by 10, which equals one percent here, so
  // their figures alone would not show the difference.
  const Case cases[] = {{"Up", UView::makeKey(12), true, 501},
                        {"Down", UView::makeKey(14), true, 499},
                        {"Page Up", UView::makeKey(15), true, 510},
                        {"Page Down", UView::makeKey(16), true, 490},
                        {"Ctrl +", UView::makeKey(0, kValueBoxCtrl) | '+', true, 501},
                        {"Ctrl -", UView::makeKey(0, kValueBoxCtrl) | '-', true, 499}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A wide range: the keys still use increment and decrement, not 1 % steps.
    UIntValue* v = new UIntValue(0, 1000);
    v->setValue(500);
    UValueBox box(URect(0, 0, 60, 20), 0, v, "", 0);
    EXPECT_EQ(box.onKeyDown(c.key), c.handled);
    EXPECT_EQ(v->getValue(), c.expected);
    v->dropReference();
  }
}

TEST_F(ValueBoxTest, TheWheelStepsAndTheReversedStyleTurnsItAround) {
  struct Case {
    const char* name;
    int32 style;
    int64 distance;
    bool enabled;
    int32 expected;
  };
  // Only the sign of the distance picks the direction, and just a positive one counts as up. The
  // wheel takes the one percent step, 10 on this range, unlike the keys and arrows.
  const Case cases[] = {{"one notch up", 0, 1, true, 510},
                        {"one notch down", 0, -1, true, 490},
                        {"reversed up", UValue::kReversed, 1, true, 490},
                        {"zero counts as down", 0, 0, true, 490},
                        {"disabled: taken, no change", 0, 1, false, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* v = new UIntValue(0, 1000);
    v->setValue(500);
    // Reversing is a style of the value, not of the box. For 0 the call is left out, so that the
    // value keeps the style it was made with.
    if (c.style) v->setStyle(c.style);
    v->setEnabled(c.enabled);
    UValueBox box(URect(0, 0, 60, 20), 0, v, "", 0);
    FMessage wheel("Wheel");
    wheel.setInt("Distance", c.distance);
    // The answer is 1 for the disabled value too: the box takes the wheel message and merely
    // leaves the number alone.
    EXPECT_EQ(box.handleMessage(wheel), 1);
    EXPECT_EQ(v->getValue(), c.expected);
    v->dropReference();
  }
}

TEST_F(ValueBoxTest, ADragStepsOnceForTheFirstPixelThenEveryThreePixels) {
  struct Case {
    const char* name;
    std::vector<int32> moves; // upward pixels per movement
    int32 steps;
  };
  // Ten single pixels: the first movement steps once and leaves 1 pixel counted, then the count
  // reaches 3 at pixels 3, 6 and 9, which makes 1 + 3 = 4. A first move of 7 also steps once but
  // leaves all 7 counted, so 6 more give 13, that is 4 steps of 3 with 1 left over. Going up 1 and
  // down 1 brings the count back to 0 without a second step.
  const Case cases[] = {{"ten single pixels up", std::vector<int32>(10, 1), 4},
                        {"ten single pixels down", std::vector<int32>(10, -1), -4},
                        {"one move of 7 up", {7}, 1},
                        // The first movement does not use up its distance.
                        {"then 6 more", {7, 6}, 1 + 4},
                        {"up 1 then down 1", {1, -1}, 1},
                        {"nothing", {}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, because the first movement after its creation is treated
    // differently from the later ones.
    UValueBox::DragSteps drag;
    int32 total = 0;
    for (int32 d : c.moves) total += drag.move(d);
    EXPECT_EQ(total, c.steps);
  }
}

TEST_F(ValueBoxTest, HeldStepsComeAtThePartsTimes) {
  // Arrows and up/down boxes: at once, 200 ms later, then every 50 ms; click steps of mouse
  // mode 1: at once, 300, 100, then every 30 ms.
  const uint32 arrowTimes[] = {0, 200, 250, 300, 350};
  const uint32 clickTimes[] = {0, 300, 400, 430, 460};
  // The delay functions give the wait before step n, counted from 1, so the running sums are the
  // moments of the steps: 0 + 200 + 50 + 50 + 50 = 350 for the arrows and 0 + 300 + 100 + 30 + 30
  // = 460 for the clicks.
  uint32 arrow = 0, click = 0;
  for (int32 n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    arrow += UValueBox::arrowStepDelayMs(n);
    click += UValueBox::clickStepDelayMs(n);
    EXPECT_EQ(arrow, arrowTimes[n - 1]);
    EXPECT_EQ(click, clickTimes[n - 1]);
    EXPECT_EQ(UUpDownBox::stepDelayMs(n), UValueBox::arrowStepDelayMs(n));
  }
}

TEST_F(ValueBoxTest, ArrowZonesAndTheValueBarMarker) {
  UIntValue* v = new UIntValue(0, 100);
  v->setValue(50);
  UValueBox box(URect(0, 0, 103, 30), UValueBox::kHorizValueBar, v, "", 0);
  // Bounds (0, 0, 93, 25): the arrows at 93 to 103 split at half the frame's height.
  EXPECT_EQ(box.upZone(), URect(93, 0, 103, 15));
  EXPECT_EQ(box.downZone(), URect(93, 15, 103, 30));
  struct Zone {
    UPoint p;
    int32 zone;
  };
  // Zone 1 is the up arrow, 2 the down arrow and 0 neither. The left and top edges belong to a
  // zone, the right and bottom ones do not: y 14 is still up, y 15 already down, and x 103 is
  // outside.
  for (const Zone& z : {Zone{UPoint(95, 2), 1}, Zone{UPoint(102, 14), 1}, Zone{UPoint(95, 15), 2},
                        Zone{UPoint(92, 5), 0}, Zone{UPoint(103, 5), 0}})
    EXPECT_EQ(box.zoneAt(z.p), z.zone) << z.p.h << "," << z.p.v;
  // The bar fills the 5 rows below the bounds and ends at x 93, so it does not run under the arrow
  // column.
  const URect bar = box.valueBarRect();
  EXPECT_EQ(bar, URect(0, 25, 93, 30));
  struct Marker {
    int32 value, left;
  };
  // left = bar left + integer part of (normalised x (width - 3) + 0.5).
  for (const Marker& mk : {Marker{0, 0}, Marker{50, 45}, Marker{100, 90}, Marker{33, 30}}) {
    // With a bar 93 wide the marker has 90 pixels to travel: 33 gives 0.33 x 90 + 0.5 = 30.2, cut
    // to 30, and 50 gives 45.5, cut to 45. At 100 the marker covers 90 to 93 and so ends exactly
    // at the bar's right edge.
    v->setValue(mk.value);
    EXPECT_EQ(box.markerRect(bar), URect(mk.left, 25, mk.left + 3, 30)) << mk.value;
  }
  // An empty range never gives a NaN position.
  UIntValue* flat = new UIntValue(3, 3);
  // The range 3..3 has no width, so normalising the value by it would divide zero by zero. The
  // marker has to stay at the left end instead.
  box.bindValue(flat);
  EXPECT_EQ(box.markerRect(bar).left, 0);
  flat->dropReference();
  v->dropReference();
}

TEST_F(ValueBoxTest, AClickOnAnArrowStepsOnceAndTheReversedStyleTurnsItAround) {
  struct Case {
    const char* name;
    UPoint p; // frame coordinates
    bool reversed, enabled;
    bool handled;
    int32 expected;
  };
  // Frame 60 x 20: the arrows at x 50 to 60, split at y 10. A click released at once makes
  // the first step only; a wide range still steps by the value's own step.
  const Case cases[] = {{"up", UPoint(55, 3), false, true, true, 501},
                        {"down", UPoint(55, 15), false, true, true, 499},
                        {"up, reversed", UPoint(55, 3), true, true, true, 499},
                        {"down, reversed", UPoint(55, 15), true, true, true, 501},
                        {"disabled: taken, no step", UPoint(55, 3), false, false, true, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* v = new UIntValue(0, 1000);
    v->setValue(500);
    if (c.reversed) v->setStyle(UValue::kReversed);
    v->setEnabled(c.enabled);
    auto* box = new UValueBox(URect(10, 10, 70, 30), 0, v, "", 0);
    window->addView(box);
    // The point is in frame coordinates because the arrow column lies outside the bounds: x 55 is
    // beyond the 50 pixels that the bounds leave in this 60 pixel frame.
    EXPECT_EQ(box->onFrameMouseDown(c.p), c.handled);
    EXPECT_EQ(v->getValue(), c.expected);
    // The window took over the box in addView. Once removed, the box is the test's to drop, and
    // the next case starts without it.
    window->removeView(box);
    box->dropReference();
    v->dropReference();
  }
}

TEST_F(ValueBoxTest, ASingleUpDownButtonHoldsTheMaximumOnlyWhilePressed) {
  UIntValue* v = new UIntValue(0, 1);
  RecordingCounter told;
  v->setCommand(&told, 1, false);
  auto* box = new UUpDownBox(URect(10, 10, 30, 30), UUpDownBox::kUp, v, nullptr);
  window->addView(box);
  // Released at once: the maximum on the press, the minimum on the release.
  EXPECT_TRUE(box->onMouseDown(UPoint(5, 5)));
  EXPECT_EQ(told.values, (std::vector<int32>{1, 0}));
  // The window keeps the box, and the box the value, until the teardown, which runs after the
  // local command object is gone. Detaching it here keeps the value from calling a dead object.
  v->setCommand(nullptr, 0, false);
  v->dropReference();
}

TEST_F(ValueBoxTest, TheArrowGlyphsAreThreeRowsOneThreeAndFivePixelsWide) {
  auto* box = new UValueBox(URect(0, 0, 60, 20), 0, nullptr, "", 0);
  window->addView(box);
  window->paint();
  closeWindow();
  canvas->finish();
  // Column (50, 0, 60, 20), x = 55; the up arrow from y = 0 + 10 / 2 - 2 = 3, the down
  // arrow from y = 10 + 10 / 2 - 1 = 14.
  const uint32 black = 0x000000;
  struct Row {
    int32 y, from, to;
  };
  // The up glyph widens downwards over rows 3 to 5 and the down glyph is its mirror image over
  // rows 14 to 16, both centred on x 55.
  for (const Row& r : {Row{3, 55, 55}, Row{4, 54, 56}, Row{5, 53, 57}, Row{14, 53, 57},
                       Row{15, 54, 56}, Row{16, 55, 55}}) {
    SCOPED_TRACE(canvas->row(r.y, 50, 60));
    // Comparing the two conditions checks both sides at once: pixels inside the row's span must be
    // black and those beside it must not. The outermost columns 50 and 59 are left out.
    for (int32 x = 51; x < 59; ++x)
      EXPECT_EQ(canvas->pixel(x, r.y) == black, x >= r.from && x <= r.to) << x << "," << r.y;
  }
}

TEST_F(ValueBoxTest, MouseModeZeroLeavesARightClickAloneUnlessAPopupStyleIsSet) {
  // onMouseDown receives only a point, so the button it reacts to has to be set in the controller
  // beforehand.
  UController::get().setLastMouseButtons(UController::kRightButton);
  auto* plain = new UValueBox(URect(10, 10, 70, 30), 0, nullptr, "", 0);
  window->addView(plain);
  EXPECT_FALSE(plain->onMouseDown(UPoint(5, 5)));
  auto* popup = new UValueBox(URect(10, 40, 70, 60), UValueBox::kPopupSlider, nullptr, "", 0);
  window->addView(popup);
  EXPECT_TRUE(popup->onMouseDown(UPoint(5, 5))) << "text entry";
  EXPECT_EQ(UController::get().getFocusView(), popup);
  UController::get().setLastMouseButtons(UController::kLeftButton);
  popup->getValue()->setEnabled(false);
  EXPECT_TRUE(popup->onMouseDown(UPoint(5, 5))) << "a disabled value takes the click";
}

TEST_F(ValueBoxTest, FocusIsTakenOnlyInTextInputModeWithoutPopupStyles) {
  struct Case {
    const char* name;
    int32 mode, style;
    bool focusable;
  };
  const Case cases[] = {{"mode 0", 0, 0, true},
                        {"mode 1", 1, 0, false},
                        {"mode 2", 2, 0, false},
                        {"popup-slider", 0, UValueBox::kPopupSlider, false},
                        {"popup-verti-slider", 0, UValueBox::kPopupVertiSlider, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UValueBox::setMouseMode(c.mode);
    UValueBox box(URect(0, 0, 60, 20), c.style, nullptr, "", 0);
    EXPECT_EQ(box.wantsFocus(), c.focusable);
  }
  UValueBox::setMouseMode(UValueBox::kTextInputMode);
  // With the value bar, a left click in the bounds' bottom 5 rows does not focus the box.
  auto* bar = new UValueBox(URect(10, 10, 70, 35), UValueBox::kHorizValueBar, nullptr, "", 0);
  window->addView(bar);
  // Guards the row numbers below: the frame is 25 high, the bar takes 5, and so rows 15 to 19 are
  // the last five of the bounds.
  ASSERT_EQ(bar->getHeight(), 20);
  struct Row {
    int32 y;
    bool focusable;
  };
  for (const Row& r : {Row{5, true}, Row{14, true}, Row{15, false}, Row{19, false}}) {
    UPoint p(5, r.y);
    bar->localToScreen(p);
    // wantsFocus has no point argument and goes by the controller's mouse position, which is in
    // screen coordinates. The local point is therefore converted first.
    UController::get().setMousePosition(p);
    EXPECT_EQ(bar->wantsFocus(), r.focusable) << r.y;
  }
}

TEST_F(ValueBoxTest, ClassRecordsAndTheOwnValueForms) {
  UValueBox ranged(URect(0, 0, 60, 20), 0, 7, 5, 9, "", 0);
  EXPECT_EQ(ranged.getValue()->getValue(), 7);
  EXPECT_EQ(ranged.getValue()->getMin(), 5);
  EXPECT_EQ(ranged.getValue()->getMax(), 9);
  EXPECT_EQ(ranged.getValue()->getRefCount(), 1) << "the box holds the only reference";
  // Without a value the box makes its own, with a maximum of 100.
  UValueBox own(URect(0, 0, 60, 20), 0, nullptr, "", 0);
  EXPECT_EQ(own.getValue()->getMax(), 100);
  EXPECT_TRUE(own.offersValueUnderMouse());
  EXPECT_TRUE(own.isTypeOf("UTextDisplay"));
  EXPECT_TRUE(own.isTypeOf("UControl"));
  CmObject* copy = ranged.clone();
  EXPECT_STREQ(copy->getClassName(), "UValueBox");
  // The pointers are compared, not the numbers: a clone shares the value object with its original,
  // so a change through one box shows in both.
  EXPECT_EQ(static_cast<UValueBox*>(copy)->getValue(), ranged.getValue());
  copy->dropReference();
  for (const char* name : {"UValueBox", "UUpDownBox", "URationalValueBox", "USegmentedValueBox"}) {
    SCOPED_TRACE(name);
    FClass* record = FClassRegistry::instance() ? FClassRegistry::instance()->find(name) : nullptr;
    ASSERT_NE(record, nullptr);
    CmObject* made = record->createInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getClassName(), name);
    made->dropReference();
  }
}

TEST_F(ValueBoxTest, TheMouseModePreferenceFollowsAndSetsTheMode) {
  EXPECT_FALSE(UValueBox::registerMouseModePreference(nullptr)) << "no manager";
  GPreferenceManager* manager = new GPreferenceManager;
  // Mode 1 is set before registering, so that the later check for 1 can tell a value taken from
  // the current mode from one that merely starts at 0.
  UValueBox::setMouseMode(UValueBox::kClickStepMode);
  ASSERT_TRUE(UValueBox::registerMouseModePreference(manager));
  // The page is a path of names that ends with a null pointer.
  const char* page[] = {"Editing", "Controls", nullptr};
  CmTArray<GPreference*> found;
  ASSERT_TRUE(manager->getPreferences(page, found));
  ASSERT_EQ(found.count(), 1);
  ASSERT_TRUE(found.at(0)->isTypeOf("GPreferenceValue"));
  auto* preference = static_cast<GPreferenceValue*>(found.at(0));
  EXPECT_STREQ(preference->getName().text(), "Valuebox/TimeControl Mode");
  UValue* v = preference->getValue();
  ASSERT_TRUE(v->isTypeOf("UStringListValue"));
  auto* list = static_cast<UStringListValue*>(v);
  ASSERT_EQ(list->countStrings(), 3);
  EXPECT_STREQ(list->getString(0), "Textinput on Left-Click");
  EXPECT_STREQ(list->getString(1), "Increment/Decrement on Left/Right-Click");
  EXPECT_STREQ(list->getString(2), "Increment/Decrement on Left-Click and Drag");
  EXPECT_EQ(v->getTag(), 123);
  EXPECT_EQ(v->getValue(), 1) << "the value starts from the mode";
  // The mode changes during this call; no delivery of pending changes is needed in between.
  v->getInterface()->setValue(2);
  EXPECT_EQ(UValueBox::getMouseMode(), 2) << "the mode follows the value";
  UValueBox::setMouseMode(7);
  EXPECT_EQ(UValueBox::getMouseMode(), 2) << "an unknown mode is refused";
  manager->dropReference();
  FDefaultPool::get().reset(); // the defaults group the preference made
}

// Up/down boxes ----------------------------------------------------------------------------

TEST_F(ValueBoxTest, UpDownHalvesStepTheirWay) {
  struct Case {
    const char* name;
    int32 style;
    UPoint p;
    int32 half;
  };
  // The sign is the direction of the step: upper and right give 1, lower and left give -1. Zero
  // stands for a point outside, such as x 20 in a box 15 wide, and also for a single button, which
  // has no halves.
  const Case cases[] = {{"updown upper", UUpDownBox::kUpDown, UPoint(5, 3), 1},
                        {"updown lower", UUpDownBox::kUpDown, UPoint(5, 15), -1},
                        {"updown outside", UUpDownBox::kUpDown, UPoint(20, 3), 0},
                        {"leftright right", UUpDownBox::kLeftRight, UPoint(12, 5), 1},
                        {"leftright left", UUpDownBox::kLeftRight, UPoint(2, 5), -1},
                        {"single button", UUpDownBox::kUp, UPoint(5, 5), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UUpDownBox box(URect(0, 0, 15, 20), c.style, nullptr, nullptr);
    EXPECT_EQ(box.halfAt(c.p), c.half);
  }
}

TEST_F(ValueBoxTest, UpDownTrianglesHaveThePartsCorners) {
  // 15 x 20 "updown": f = 3; the up triangle (6, 2), (9, 5), (3, 5); with the flat look one
  // pixel further right and down.
  struct Case {
    const char* name;
    int32 style;
    UPoint apex, right, left;
  };
  const Case cases[] = {
      {"raised", UUpDownBox::kUpDown, UPoint(6, 2), UPoint(9, 5), UPoint(3, 5)},
      {"flat", UUpDownBox::kUpDown | UUpDownBox::kFlat, UPoint(7, 3), UPoint(10, 6), UPoint(4, 6)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each look gets a canvas and a window of its own, so that one triangle cannot hide or
    // complete the other's.
    TestCanvas local(40, 40, "updown");
    UWindow* w = newShownWindow(local, 40, 40);
    auto* box = new UUpDownBox(URect(0, 0, 15, 20), c.style, nullptr, nullptr);
    w->addView(box);
    w->paint();
    // The window lets go of the canvas and is dropped before the canvas is finished, so the pixels
    // are read only after all drawing has ended.
    w->setDrawDevice(nullptr);
    w->dropReference();
    local.finish();
    // The flat look draws its triangle in standard colour 1 and the raised one in colour 0. The
    // mask leaves the 24 colour bits that the canvas pixels are compared with.
    const uint32 arrow = (c.style & UUpDownBox::kFlat) ? (UColor::standard(1).getRGB() & 0xFFFFFF)
                                                       : (UColor::standard(0).getRGB() & 0xFFFFFF);
    for (const UPoint& corner : {c.apex, c.right, c.left})
      EXPECT_EQ(local.pixel(corner.h, corner.v), arrow) << corner.h << "," << corner.v << "\n"
                                                        << local.row(corner.v, 0, 15);
    // Just outside: above the apex and beyond the base corners.
    EXPECT_NE(local.pixel(c.apex.h, c.apex.v - 1), arrow);
    EXPECT_NE(local.pixel(c.right.h + 1, c.right.v), arrow);
    EXPECT_NE(local.pixel(c.left.h - 1, c.left.v), arrow);
  }
}

TEST_F(ValueBoxTest, ATransparentUpDownBoxDrawsNothingButSteps) {
  // The same window painted with a transparent box and with a plain empty view.
  TestCanvas reference(40, 40, "empty");
  {
    // Comparing with a window painted in the same way, rather than with a fixed colour, cancels
    // out whatever the window itself draws behind the box.
    UWindow* w = newShownWindow(reference, 40, 40);
    w->addView(new UView(URect(0, 0, 15, 20), nullptr));
    w->paint();
    w->setDrawDevice(nullptr);
    w->dropReference();
    reference.finish();
  }
  TestCanvas local(40, 40, "transparent");
  UWindow* w = newShownWindow(local, 40, 40);
  auto* box = new UUpDownBox(URect(0, 0, 15, 20), UUpDownBox::kUpDown | UUpDownBox::kTransparent,
                             nullptr, nullptr);
  w->addView(box);
  w->paint();
  box->increment();
  box->increment();
  box->decrement();
  // Two up and one down from 0 leave 1, so the box works on its value although it shows nothing.
  EXPECT_EQ(box->getControlValue(), 1);
  w->setDrawDevice(nullptr);
  w->dropReference();
  local.finish();
  int32 differ = 0;
  for (int32 y = 0; y < 20; ++y)
    for (int32 x = 0; x < 15; ++x)
      if (local.pixel(x, y) != reference.pixel(x, y)) ++differ;
  EXPECT_EQ(differ, 0);
}

// Rational and segmented value boxes -----------------------------------------------------

TEST_F(ValueBoxTest, TheStepBoxesMakeTheFraction) {
  URationalValue* fraction = new URationalValue;
  fraction->set(1, 4);
  auto* box = new URationalValueBox(URect(10, 10, 110, 30), 0, "", fraction);
  window->addView(box);
  UUpDownBox* num = box->getNumeratorBox();
  UUpDownBox* den = box->getDenominatorBox();
  ASSERT_NE(num, nullptr);
  ASSERT_NE(den, nullptr);
  // The step boxes are 21 high in a box of 20, and the denominator's reaches one pixel past the
  // width of 100. The text field starts at 9, one pixel under the numerator box, and ends at 91
  // where the denominator box begins.
  EXPECT_EQ(num->getFrame(), URect(0, 0, 10, 21));
  EXPECT_EQ(den->getFrame(), URect(91, 0, 101, 21));
  EXPECT_EQ(box->getTextField()->getFrame(), URect(9, 0, 91, 20));
  EXPECT_EQ(num->getTag(), 6);
  EXPECT_EQ(den->getTag(), 7);
  EXPECT_EQ(num->getControlValue(), 1);
  EXPECT_EQ(den->getControlValue(), 4);
  // The step boxes hold plain numbers of their own. Two increments take the numerator from 1 to 3,
  // and the fraction follows at once, without a call to deliverChanges.
  num->increment();
  num->increment();
  EXPECT_EQ(fraction->getNumerator(), 3);
  EXPECT_EQ(fraction->getDenominator(), 4) << "3/4";
  // Three of the ten decrements go from 4 to 1 and the other seven change nothing, which keeps a
  // zero out of the denominator.
  for (int32 i = 0; i < 10; ++i) den->decrement();
  EXPECT_EQ(den->getControlValue(), 1) << "the denominator never goes below 1";
  EXPECT_EQ(fraction->getDenominator(), 1);
  den->setControlValue(10000);
  den->increment();
  EXPECT_EQ(den->getControlValue(), 10000) << "nor above 10000";
  fraction->dropReference();
}

TEST_F(ValueBoxTest, ADisabledFractionDisablesTheBoxAndEnablingRefreshesTheSteps) {
  URationalValue* fraction = new URationalValue;
  fraction->set(2, 3);
  auto* box = new URationalValueBox(URect(10, 10, 110, 30), 0, "", fraction);
  window->addView(box);
  fraction->setEnabled(false);
  // The box learns of the fraction's state only through delivered notifications, so each change
  // must be delivered before the box is checked.
  deliverChanges();
  EXPECT_FALSE(box->isEnabled());
  // Set while the fraction is still disabled: the step boxes must show 5 and 7 after the enabling,
  // not the 2 and 3 they started with.
  fraction->set(5, 7);
  fraction->setEnabled(true);
  deliverChanges();
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(box->getNumeratorBox()->getControlValue(), 5);
  EXPECT_EQ(box->getDenominatorBox()->getControlValue(), 7);
  fraction->dropReference();
}

TEST_F(ValueBoxTest, ARationalBoxMakesItsOwnFraction) {
  URationalValueBox box(URect(0, 0, 80, 20), UTextDisplay::kLed | UTextDisplay::kBorder, "",
                        nullptr);
  EXPECT_TRUE(box.getValue()->isTypeOf("URationalValue"));
  // With led the step boxes are 7 wide instead of 10 and keep to the frame: 0 to 7 and 73 to 80,
  // both 20 high.
  EXPECT_EQ(box.getNumeratorBox()->getFrame(), URect(0, 0, 7, 20));
  EXPECT_EQ(box.getDenominatorBox()->getFrame(), URect(73, 0, 80, 20));
  // The outer box keeps the border style while its inner text field is made without it, so the
  // border is not drawn a second time around the field.
  EXPECT_EQ(box.getTextField()->getStyle() & UTextDisplay::kBorder, 0) << "no border on the field";
  EXPECT_NE(box.getStyle() & UTextDisplay::kBorder, 0);
  EXPECT_TRUE(box.wantsFocus());
}

TEST_F(ValueBoxTest, ASegmentedBoxTakesEveryKeyAndDrawsOnlyItsBackground) {
  UStringValue* text = new UStringValue("12:00");
  auto* box = new USegmentedValueBox(URect(10, 10, 110, 30), 0, "", text);
  window->addView(box);
  // The box reports both keys as handled although the text stays 12:00, so they are used up here
  // without an effect.
  EXPECT_TRUE(box->onKeyDown(UView::makeKey(12)));
  EXPECT_TRUE(box->onKeyDown(UView::makeKey(0) | 'a'));
  EXPECT_STREQ(text->getString().text(), "12:00");
  EXPECT_TRUE(box->wantsFocus());
  window->paint();
  closeWindow();
  canvas->finish();
  const uint32 brush = UScheme::getCurrent()->getBrush(12).getColor().getRGB() & 0xFFFFFF;
  // The whole frame must show the colour of the scheme's brush 12; a single pixel of text would
  // raise the count above zero.
  EXPECT_EQ(countOther(*canvas, URect(10, 10, 110, 30), brush), 0) << "no text drawn";
  text->dropReference();
  USegmentedValueBox titled(URect(0, 0, 80, 20), 0, "Time", nullptr);
  EXPECT_EQ(titled.getValueWidth(), 80) << "100, limited to the view width";
}
} // namespace
