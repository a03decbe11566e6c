// Knobs without a display: the angle mapping both ways, the gap, the full-circle dial, a
// range of 0, the hit test and the class records.
#include "FClassRegistry.h"
#include "UBitmap.h"
#include "UKnob.h"
#include "ValueTestSupport.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace {
class KnobTest : public ViewTest {};

TEST_F(KnobTest, ValuesPointAroundTheCircle) {
  struct Case {
    const char* name;
    int32 style, minimum, maximum, value;
    UPoint expected;
  };
  // A standard knob sweeps 270 degrees clockwise and leaves a gap of 90 at the bottom. Its minimum
  // therefore lies 45 degrees left of straight down: 20 - 20 * 0.707 = 5.9 across and 20 + 14.1 =
  // 34.1 down. The dial uses all 360 degrees, so 90 of 360 is a quarter turn from the bottom, at
  // the left edge.
  const Case cases[] = {
      // A standard knob 0..100 of 40 x 40 (radius 20).
      {"minimum lower left", 0, 0, 100, 0, UPoint(5, 34)},
      {"middle straight up", 0, 0, 100, 50, UPoint(20, 0)},
      {"maximum lower right", 0, 0, 100, 100, UPoint(34, 34)},
      // The full circle starts at the bottom and turns clockwise.
      {"dial at its start: the bottom", UKnob::kAlphaDial, 0, 360, 0, UPoint(20, 40)},
      {"dial a quarter on: the left", UKnob::kAlphaDial, 0, 360, 90, UPoint(0, 20)},
      {"dial half way: the top", UKnob::kAlphaDial, 0, 360, 180, UPoint(20, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UKnob* k = new UKnob(URect(0, 0, 40, 40), c.style, c.value, c.minimum, c.maximum);
    UPoint p;
    ASSERT_TRUE(k->indicatorFor(c.value, p));
    // One pixel of tolerance leaves room for the rounding of the sine and cosine.
    EXPECT_NEAR(p.h, c.expected.h, 1);
    EXPECT_NEAR(p.v, c.expected.v, 1);
    k->dropReference();
  }
}

TEST_F(KnobTest, PointsGiveValuesAndTheGapHoldsTheEnds) {
  struct Case {
    const char* name;
    int32 style, maximum;
    UPoint p;
    int32 expected;
  };
  // The inverse mapping, with the fraction cut off. From the lower left, the left edge is 45 of
  // 270 degrees, 16.7 and so 16; the right edge is 225 of 270, 83.3 and so 83. Points in the gap
  // go to the end on their side of the middle line. The dial has no gap, so its right edge is
  // simply 270 of 360.
  const Case cases[] = {
      {"top: the middle", 0, 100, UPoint(20, 0), 50},
      {"right: five sixths", 0, 100, UPoint(40, 20), 83},
      {"left: one sixth", 0, 100, UPoint(0, 20), 16},
      {"the centre counts as left", 0, 100, UPoint(20, 20), 16},
      {"left half of the gap: the minimum", 0, 100, UPoint(15, 39), 0},
      {"right half of the gap: the maximum", 0, 100, UPoint(25, 39), 100},
      {"dial: the left is a quarter", UKnob::kAlphaDial, 360, UPoint(0, 20), 90},
      {"dial: the right is three quarters", UKnob::kAlphaDial, 360, UPoint(40, 20), 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UKnob* k = new UKnob(URect(0, 0, 40, 40), c.style, 0, 0, c.maximum);
    EXPECT_EQ(k->valueAt(c.p), c.expected);
    k->dropReference();
  }
}

TEST_F(KnobTest, ARangeOfZeroComputesNothing) {
  // The arguments after the style are value, minimum and maximum, all 5 here, so a division by the
  // range would divide by zero.
  UKnob* k = new UKnob(URect(0, 0, 40, 40), 0, 5, 5, 5);
  // A position the knob would not produce, so that a write to the point shows even though the call
  // answers false.
  UPoint p(-7, -7);
  EXPECT_FALSE(k->indicatorFor(5, p));
  EXPECT_EQ(p.h, -7) << "left where it was";
  // The inverse of a range of 0 is the minimum everywhere, never a division by zero.
  EXPECT_EQ(k->valueAt(UPoint(3, 30)), 5);
  k->dropReference();
}

// The centre is (20, 20) and the radius 20. (20, 1) is 19 away and hits; (1, 1) is about 26.9 away
// and (39, 38) about 26.2, so both miss although they lie inside the frame.
TEST_F(KnobTest, OnlyTheCircleIsHit) {
  UKnob* k = new UKnob(URect(0, 0, 40, 40), 0, 0, 0, 100);
  EXPECT_TRUE(k->hitTest(UPoint(20, 20)));
  EXPECT_TRUE(k->hitTest(UPoint(20, 1)));
  EXPECT_FALSE(k->hitTest(UPoint(1, 1))) << "a corner of the square";
  EXPECT_FALSE(k->hitTest(UPoint(39, 38)));
  k->dropReference();
}

TEST_F(KnobTest, ABitmapHandleShrinksTheTravelCircle) {
  UBitmap* background = new UBitmap(60, 60);
  UBitmap* handle = new UBitmap(10, 10);
  UBitmapKnob* k =
      new UBitmapKnob(URect(0, 0, 60, 60), 0, 0, 0, 100, handle, background, UPoint(0, 0));
  // The handle has to stay inside the frame, so the circle its centre travels on loses half the
  // handle's width: (60 - 10) / 2 = 25.
  EXPECT_EQ(k->getRadius(), 25);
  UPoint p;
  ASSERT_TRUE(k->indicatorFor(50, p));
  // Value 50 points straight up. The handle's centre is then at (30, 5), and half its size less in
  // both directions gives the corner (25, 0).
  EXPECT_EQ(p.h, 25) << "the handle's top-left corner, the handle centred on the knob";
  EXPECT_EQ(p.v, 0);
  k->dropReference();
  handle->dropReference();
  background->dropReference();
}

// With view flag 0x800 a bitmap knob's normal paints leave its background out; the direct
// redraw of a value change still repaints it.
TEST_F(KnobTest, ABitmapKnobFlaggedToLeaveItsBackgroundDrawsItOnlyOnDirectRedraws) {
  constexpr uint32 kRed = 0xFF0000;
  struct Case {
    const char* name;
    bool flagged, direct;
    bool drawn;
  };
  const Case cases[] = {{"normal paint", false, false, true},
                        {"flagged, normal paint", true, false, false},
                        {"flagged, direct redraw", true, true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UBitmap* background = new UBitmap(40, 40);
    background->fill(UColor(static_cast<int32>(kRed)));
    TestCanvas canvas(40, 40, "bitmap knob");
    UWindow* w = newShownWindow(canvas, 40, 40);
    auto* knob =
        new UBitmapKnob(URect(0, 0, 40, 40), 0, 0, 0, 100, nullptr, background, UPoint(0, 0));
    if (k.flagged) knob->setAttachment(0x800);
    w->addView(knob);
    // The two ways of drawing under test: redrawRect calls the knob directly, while paint goes
    // through the window and reaches the knob as one of its views.
    if (k.direct)
      knob->redrawRect(knob->getSizeRect());
    else
      w->paint();
    // The canvas is a local of this pass, so the window lets go of it before it is dropped. The
    // pixels are read only after finish().
    w->setDrawDevice(nullptr);
    w->dropReference();
    canvas.finish();
    // The top-right corner lies far from the line indicator of value 0.
    EXPECT_EQ(canvas.pixel(35, 5) == kRed, k.drawn);
    background->dropReference();
  }
}

TEST_F(KnobTest, ResetAndPopUpClicksStartNoDrag) {
  ASSERT_TRUE(UControl::addEditModifiers());
  struct Case {
    const char* name;
    int32 style, modifiers;
    int32 expected;
    bool edit;
  };
  // The value starts at 70 and its default is 25, so a reset shows as 25 while the pop-up gestures
  // and the start of a drag leave 70. The plain click hits the centre, for which valueAt gives 16
  // on this range; that the value stays 70 shows that a drag begins without a jump.
  const Case cases[] = {
      {"the reset modifier: the default", 0, UController::kCtrl, 25, false},
      {"Alt alone: the pop-up slider's gesture", 0, UController::kAlt, 70, false},
      {"the pop-up style with a plain click", UKnob::kPopupSlider, 0, 70, false},
      {"a plain click drags", 0, 0, 70, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntDefValue* v = new UIntDefValue(0, 100, 25);
    v->setValue(70);
    RecordingCommand command;
    v->setCommand(&command, 1, false);
    v->setSendsEdits(true);
    UKnob* k = new UKnob(URect(0, 0, 40, 40), c.style, v);
    // onMouseDown is given only a point; the button and the modifiers come from the controller, so
    // they are set there first.
    UController::get().setLastMouseButtons(UController::kLeftButton);
    UController::get().setModifierFlags(c.modifiers);
    // True in all four cases, so the answer cannot tell a drag from the other gestures; the
    // "BeginEdit" entry in the command's log does.
    EXPECT_TRUE(k->onMouseDown(UPoint(20, 20)));
    EXPECT_EQ(v->getValue(), c.expected);
    const bool edited =
        std::find(command.log.begin(), command.log.end(), "BeginEdit") != command.log.end();
    EXPECT_EQ(edited, c.edit);
    // The controller is shared, so the modifiers are cleared for the next case. The command is a
    // local of this pass, so the value is detached from it as well.
    UController::get().setModifierFlags(0);
    v->setCommand(nullptr, 0, false);
    k->dropReference();
    v->dropReference();
  }
}

TEST_F(KnobTest, ClassRecordsMakeTheKnobsByName) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  for (const char* name : {"UKnob", "UBitmapKnob", "UAnimatedKnob"}) {
    SCOPED_TRACE(name);
    CmObject* o = registry->createObject(name);
    ASSERT_NE(o, nullptr);
    // getClassName must give the very name asked for, while isTypeOf also accepts a base class, so
    // all three answer to "UKnob".
    EXPECT_STREQ(o->getClassName(), name);
    EXPECT_TRUE(o->isTypeOf("UKnob"));
    o->dropReference();
  }
}
} // namespace
