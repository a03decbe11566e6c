// Sliders without a display: handle geometry, the point-to-value mapping with its fine mode
// and default snap, the keys, the set-up, and the class records.
#include "FClassRegistry.h"
#include "UBitmap.h"
#include "UFont.h"
#include "UScheme.h"
#include "USlider.h"
#include "UScrollValue.h"
#include "ValueTestSupport.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>

namespace {
class SliderTest : public ViewTest {};

// The track is the slider's length less the handle, and the handle starts at position times track:
// 116 - 16 = 100, and 0.5 gives 50. A plain vertical slider counts from the bottom, so 0.25 gives
// 100 - 25 = 75, while its reversed form counts from the top and gives 25.
TEST_F(SliderTest, HandleRectanglesFollowThePosition) {
  struct Case {
    const char* name;
    int32 width, height, style;
    float position;
    URect handle;
    int32 track;
  };
  // Arrow zones take 12 pixels at both ends, so 140 - 24 - 10 leaves 106. In the last row 10 - 16
  // gives a track of -6, which is reported as it is while the handle is held at 0 instead of
  // moving backwards.
  const Case cases[] = {
      // A horizontal slider 116 wide with handle 16 has track 100; 0.5 puts the handle at 50.
      {"horizontal middle", 116, 20, USlider::kHorizontal, 0.5f, URect(50, 0, 66, 20), 100},
      // Reversed small handle: handle 10, track 106, left = 106 - 53.
      {"horizontal-small-reversed middle", 116, 20, USlider::kHorizontalSmallReversed, 0.5f,
       URect(53, 0, 63, 20), 106},
      {"horizontal at the maximum", 116, 20, USlider::kHorizontal, 1.f, URect(100, 0, 116, 20),
       100},
      {"vertical quarter: the maximum at the top", 20, 116, USlider::kVertical, 0.25f,
       URect(0, 75, 20, 91), 100},
      {"vertical-small-reversed quarter", 20, 110, USlider::kVerticalSmallReversed, 0.25f,
       URect(0, 25, 20, 35), 100},
      {"ramp arrow zones move the handle 12 in", 140, 20,
       USlider::kHorizontalSmall | USlider::kRamp, 0.f, URect(12, 0, 22, 20), 106},
      {"no room: the handle stays at the start", 10, 20, USlider::kHorizontal, 0.7f,
       URect(0, 0, 16, 20), -6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This constructor form takes the start value, minimum and maximum in place of a value object,
    // so the test has no value of its own to release.
    USlider* s = new USlider(URect(0, 0, c.width, c.height), c.style, 0, 0, 100);
    URect h;
    int32 l = 0;
    s->getHandleRect(h, c.position, l);
    EXPECT_EQ(rectText(h), rectText(c.handle));
    EXPECT_EQ(l, c.track);
    s->dropReference();
  }
}

// The frame at (10, 10) is 120 x 30, but the bounds are in the slider's own coordinates and so
// start at 0. The popup handle is as long as the smaller side, 30; of these styles just the framed
// one shrinks the bounds.
TEST_F(SliderTest, SetUpPicksTheHandleSizeAndTheFramedBounds) {
  struct Case {
    const char* name;
    int32 style;
    int32 handle;
    URect bounds;
  };
  const Case cases[] = {
      {"plain", USlider::kHorizontal, 16, URect(0, 0, 120, 30)},
      {"small", USlider::kVerticalSmall, 10, URect(0, 0, 120, 30)},
      {"popup: the smaller side", USlider::kPopup | USlider::kHorizontal, 30, URect(0, 0, 120, 30)},
      {"framed: inset by 2", USlider::kHorizontal | USlider::kFramed, 16, URect(2, 2, 118, 28)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    USlider* s = new USlider(URect(10, 10, 130, 40), c.style, 0, 0, 100);
    EXPECT_EQ(s->getHandleSize(), c.handle);
    EXPECT_EQ(rectText(s->getBounds()), rectText(c.bounds));
    EXPECT_EQ(s->getLastPosition(), 0.f);
    s->dropReference();
  }
}

// The grab offset is taken off the point before the track is measured: x 57 less 7 is pixel 50, or
// 500 of 1000. Where the direction is turned round the result is the rest of the range: x 32 less
// 7 is pixel 25, and 1000 - 250 gives 750. The no-reverse style ignores the value's own reversal
// and keeps 250.
TEST_F(SliderTest, PointsMapToValuesAsTheAxisAndReversalSay) {
  struct Case {
    const char* name;
    int32 style;
    int32 valueStyle;
    UPoint p;
    int32 grab;
    int32 expected;
  };
  // Range 0..1000 on a 100-pixel track (116 long, handle 16).
  const Case cases[] = {
      {"horizontal: rounded to the nearest", USlider::kHorizontal, 0, UPoint(57, 5), 7, 500},
      {"horizontal: first pixel", USlider::kHorizontal, 0, UPoint(8, 5), 7, 10},
      {"horizontal, value reversed", USlider::kHorizontal, UValue::kReversed, UPoint(32, 5), 7,
       750},
      {"horizontal, value reversed but no-reverse", USlider::kHorizontal | USlider::kNoReverse,
       UValue::kReversed, UPoint(32, 5), 7, 250},
      {"horizontal-small-reversed", USlider::kHorizontalSmallReversed, 0, UPoint(29, 5), 4, 750},
      {"vertical: the top is the maximum", USlider::kVertical, 0, UPoint(5, 8), 8, 1000},
      {"vertical: a quarter down", USlider::kVertical, 0, UPoint(5, 33), 8, 750},
      {"vertical-small-reversed", USlider::kVerticalSmallReversed, 0, UPoint(5, 30), 5, 250},
      {"beyond the end: clamped", USlider::kHorizontal, 0, UPoint(400, 5), 7, 1000},
      {"before the start: clamped", USlider::kHorizontal, 0, UPoint(-50, 5), 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These masks cover the styles in the table. A new row with another style has to be checked
    // against them, or it may get a frame of the wrong direction or length.
    const bool vertical = (c.style & (USlider::kVertical | USlider::kVerticalSmallReversed)) != 0;
    const bool small =
        (c.style & (USlider::kVerticalSmallReversed | USlider::kHorizontalSmallReversed)) != 0;
    // Small handles are 10 long and plain ones 16, so 110 and 116 both leave the track of 100 that
    // is passed to pointToValue.
    const int32 length = small ? 110 : 116;
    UIntValue* v = new UIntValue(0, 1000);
    v->setStyle(c.valueStyle);
    USlider* s =
        new USlider(vertical ? URect(0, 0, 20, length) : URect(0, 0, length, 20), c.style, v);
    // Fine mode is off here, so the 0 passed as its start value has no part in the expected
    // results; the next test covers that argument.
    EXPECT_EQ(s->pointToValue(c.p, 100.f, false, 0, c.grab), c.expected);
    s->dropReference();
    v->dropReference();
  }
}

// Fine mode measures from the start value passed in, 500, not from the value object, which is
// never set to it. The coarse result for x 87 is (87 - 7) * 10 = 800, and 500 + (800 - 500) / 10
// gives 530.
TEST_F(SliderTest, FineModeMovesATenthOrOneStepPerFivePixels) {
  UIntValue* v = new UIntValue(0, 1000);
  USlider* s = new USlider(URect(0, 0, 116, 20), USlider::kHorizontal, v);
  // Coarse 500 at x 57; 30 pixels further is 800 coarse, a tenth of the way fine.
  EXPECT_EQ(s->pointToValue(UPoint(87, 5), 100.f, true, 500, 7), 530);
  // The same call now gives another result, since the value's stepped flag alone picks the rule:
  // 30 pixels / 5 = 6 steps, and 500 + 6 = 506.
  v->setStepped(true);
  // Stepped: one step per 5 pixels, 30 pixels are 6 steps.
  EXPECT_EQ(s->pointToValue(UPoint(87, 5), 100.f, true, 500, 7), 506);
  s->dropReference();
  v->dropReference();
}

// The mapping divides the pixel by the track length, so a length of zero or less has no meaningful
// result. The slider then answers with its current value, 40, so that a click on a slider too
// short to move changes nothing.
TEST_F(SliderTest, ATrackWithoutLengthKeepsTheValue) {
  UIntValue* v = new UIntValue(0, 100);
  v->setValue(40);
  USlider* s = new USlider(URect(0, 0, 16, 20), USlider::kHorizontal, v);
  for (float l : {0.f, -5.f}) {
    const int32 r = s->pointToValue(UPoint(3, 3), l, false, 0, 7);
    EXPECT_EQ(r, 40) << "track " << l;
  }
  URect h;
  int32 l = 0;
  // Every ordered comparison with NaN is false, so a clamp built from less-than and greater-than
  // tests alone would let it through to the conversion to pixels. The slider must hold such a
  // position at 0 explicitly.
  s->getHandleRect(h, std::nanf(""), l);
  EXPECT_EQ(h.left, 0) << "a position that is no number is held at the start";
  s->dropReference();
  v->dropReference();
}

// A click off the handle in jump mode jumps at once; a default that no pixel reaches
// exactly (5 on 0..1000 over 100 pixels) is taken on the first pixel.
TEST_F(SliderTest, AJumpClickTakesTheDefaultBetweenTwoPixels) {
  // The value starts at its maximum, so the handle covers x 100 to 116 and the click at x 7 is
  // well off it. One pixel is worth 10, so pixel 0 means 0 and pixel 1 means 10; the default 5
  // lies between them and is taken in place of 0.
  USlider* s =
      new USlider(URect(0, 0, 116, 20), USlider::kHorizontal | USlider::kJump, 1000, 0, 1000, 5);
  RecordingCommand command;
  s->getValue()->setCommand(&command, 1, false);
  // onMouseDown gets just a point. The button comes from the shared controller, so it has to be
  // set before the click.
  UController::get().setLastMouseButtons(UController::kLeftButton);
  // Off the handle the grab offset is 16 / 2 - 1 = 7: x 7 is the first pixel.
  EXPECT_TRUE(s->onMouseDown(UPoint(7, 10)));
  EXPECT_EQ(s->getValue()->getValue(), 5);
  // After the first click the handle is back at the start, so x 37 is off it again. Pixel 37 - 7 =
  // 30 gives 300, with no snap because the default is not near.
  EXPECT_TRUE(s->onMouseDown(UPoint(37, 10)));
  EXPECT_EQ(s->getValue()->getValue(), 300);
  EXPECT_GE(command.updates(), 2) << ::testing::PrintToString(command.log);
  // The command is a local of this test while the slider holds the value, so the value lets go of
  // it before the slider is released.
  s->getValue()->setCommand(nullptr, 0, false);
  s->dropReference();
}

// The reset modifier's click restores the default and starts no drag.
TEST_F(SliderTest, TheResetClickRestoresTheDefaultWithoutAnEdit) {
  ASSERT_TRUE(UControl::addEditModifiers());
  // The handle lies at 80 to 96, so x 100 is off it and a plain jump click there would give 100 -
  // 7 = 93. The expected 30 can therefore come just from the reset.
  USlider* s =
      new USlider(URect(0, 0, 116, 20), USlider::kHorizontal | USlider::kJump, 80, 0, 100, 30);
  RecordingCommand command;
  s->getValue()->setCommand(&command, 1, false);
  // Edits have to be switched on, or the missing BeginEdit after the reset click would prove
  // nothing. The plain click further down shows that it does arrive when a drag starts.
  s->getValue()->setSendsEdits(true);
  UController& c = UController::get();
  c.setLastMouseButtons(UController::kLeftButton);
  c.setModifierFlags(UController::kCtrl);
  EXPECT_TRUE(s->onMouseDown(UPoint(100, 10)));
  EXPECT_EQ(s->getValue()->getValue(), 30);
  for (const std::string& line : command.log) EXPECT_NE(line, "BeginEdit");
  // The modifier flags live in the shared controller, so they are cleared for the second click and
  // for the tests that follow. The log is emptied too, so that its front is the first entry of
  // that second click.
  c.setModifierFlags(0);
  command.log.clear();
  EXPECT_TRUE(s->onMouseDown(UPoint(7, 10)));
  EXPECT_EQ(s->getValue()->getValue(), 0) << "a plain click jumps";
  EXPECT_EQ(command.log.front(), "BeginEdit");
  s->getValue()->setCommand(nullptr, 0, false);
  s->dropReference();
}

// The handle is at 0 to 16, so x 90 misses it. Touch mode still returns true, which keeps the
// click from other views although the value stays at 0; the mouse-transparent style returns false
// instead.
TEST_F(SliderTest, TouchModeIgnoresAClickOffTheHandle) {
  USlider* s = new USlider(URect(0, 0, 116, 20), USlider::kHorizontal | USlider::kTouch, 0, 0, 100);
  EXPECT_TRUE(s->onMouseDown(UPoint(90, 10)));
  EXPECT_EQ(s->getValue()->getValue(), 0);
  USlider* transparent = new USlider(URect(0, 0, 116, 20),
                                     USlider::kHorizontal | USlider::kMouseTransparent, 0, 0, 100);
  EXPECT_FALSE(transparent->onMouseDown(UPoint(90, 10))) << "passes on to the views behind";
  s->dropReference();
  transparent->dropReference();
}

TEST_F(SliderTest, KeysStepJumpAndReset) {
  struct Case {
    const char* name;
    int32 code, modifiers;
    bool handled;
    int32 expected;
  };
  // The start value 50 leaves room for a step of 10 both ways, and the default 20 differs from
  // every other result, so a key that runs the wrong action shows up. Home goes to the maximum and
  // End to the minimum.
  const Case cases[] = {
      {"Space: the default", 7, 0, true, 20},      {"End: the minimum", 9, 0, true, 0},
      {"Home: the maximum", 10, 0, true, 100},     {"Left: one down", 11, 0, true, 49},
      {"Down: one down", 14, 0, true, 49},         {"Up: one up", 12, 0, true, 51},
      {"Right: one up", 13, 0, true, 51},          {"Page Up: ten up", 15, 0, true, 60},
      {"Page Down: ten down", 16, 0, true, 40},    {"with Shift: not taken", 12, 1, false, 50},
      {"another key: not taken", 4, 0, false, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    USlider* s = new USlider(URect(0, 0, 116, 20), USlider::kHorizontal, 50, 0, 100, 20);
    // Without this onKeyDown refuses each key, as the check after the loop shows.
    s->setWantsFocus(true);
    EXPECT_EQ(s->onKeyDown(UView::makeKey(c.code, c.modifiers)), c.handled);
    EXPECT_EQ(s->getValue()->getValue(), c.expected);
    s->dropReference();
  }
  // Two refusals are told apart here. A view that takes no focus returns false, so the key can go
  // elsewhere; a disabled one returns true and swallows the key, and the value stays at 50.
  USlider* noFocus = new USlider(URect(0, 0, 116, 20), USlider::kHorizontal, 50, 0, 100);
  EXPECT_FALSE(noFocus->onKeyDown(UView::makeKey(12))) << "a view that takes no focus";
  noFocus->setWantsFocus(true);
  noFocus->getValue()->setEnabled(false);
  EXPECT_TRUE(noFocus->onKeyDown(UView::makeKey(12))) << "disabled: taken, nothing happens";
  EXPECT_EQ(noFocus->getValue()->getValue(), 50);
  noFocus->dropReference();
}

TEST_F(SliderTest, RampSlidersHaveArrowZonesOnlyWithSmallUnreversedHandles) {
  struct Case {
    const char* name;
    int32 style;
    bool arrows;
  };
  // Each false row drops one condition: the handle is reversed, the handle is not small, or the
  // ramp style is missing. The zones matter for geometry too, as they take 24 pixels from the
  // track.
  const Case cases[] = {
      {"horizontal-small", USlider::kHorizontalSmall | USlider::kRamp, true},
      {"horizontal-small-reversed", USlider::kHorizontalSmallReversed | USlider::kRamp, false},
      {"vertical-small", USlider::kVerticalSmall | USlider::kRamp, true},
      {"plain horizontal", USlider::kHorizontal | USlider::kRamp, false},
      {"small without ramp", USlider::kHorizontalSmall, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    USlider* s = new USlider(URect(0, 0, 100, 16), c.style, 0, 0, 100);
    EXPECT_EQ(s->hasArrowZones(), c.arrows);
    s->dropReference();
  }
}

// The strip position is the fractional part of position times steps: 0.1 * 4 = 0.4, and 0.35 * 4 =
// 1.4, which wraps to 0.4. Neither product is exact in float, hence the tolerance.
TEST_F(SliderTest, RibbonStripCyclesWithTheSteps) {
  UIntValue* v = new UIntValue(0, 100);
  URibbonSlider* s =
      new URibbonSlider(URect(0, 0, 100, 20), USlider::kHorizontal, v, nullptr, 4, nullptr);
  // Four cycles: 0.1 and 0.35 show the same strip position.
  EXPECT_NEAR(s->stripPosition(0.1f), s->stripPosition(0.35f), 1e-5);
  EXPECT_NEAR(s->stripPosition(0.1f), 0.4f, 1e-5);
  s->dropReference();
  v->dropReference();
}

TEST_F(SliderTest, ClassRecordsMakeTheSlidersByName) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  for (const char* name : {"USlider", "UBitmapSlider", "URibbonSlider"}) {
    SCOPED_TRACE(name);
    CmObject* o = registry->createObject(name);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->getClassName(), name);
    EXPECT_TRUE(o->isTypeOf("USlider"));
    EXPECT_TRUE(o->isTypeOf("UControl"));
    o->dropReference();
  }
  // The volume slider has no class record of its own: the registry cannot make it by name, and an
  // instance built directly reports USlider's record. Code that goes by the record cannot tell the
  // two apart.
  EXPECT_EQ(registry->createObject("UVolumeSlider"), nullptr);
  UVolumeSlider* volume = new UVolumeSlider(URect(0, 0, 80, 16), nullptr);
  EXPECT_EQ(volume->getStyle(), 0x1098);
  EXPECT_EQ(volume->getClass(), &USlider::classRecord);
  EXPECT_TRUE(volume->isTypeOf("USlider"));
  volume->dropReference();
}

// A horizontal "showvalue" handle is as long as the wider of the value's texts at its minimum
// and maximum in the scheme's font 5, plus 12, plus that sum modulo 8 (texts of 20 and 30
// pixels give 42 + 2 = 44).
TEST_F(SliderTest, AShowValueHandleFitsTheWiderOfTheValuesTexts) {
  // This checks the arithmetic of the rule by itself; the slider is measured against the same rule
  // below, with text widths that depend on the fonts at hand.
  const int32 e30 = 30 + 12;
  EXPECT_EQ(e30 + e30 % 8, 44);
  UIntValue* v = new UIntValue(0, 10000);
  UBitmap* handle = new UBitmap(10, 16);
  UBitmapSlider* s =
      new UBitmapSlider(URect(0, 0, 200, 16), USlider::kHorizontal | USlider::kShowValue, v, handle,
                        nullptr, UPoint());
  const UFont font = UScheme::getCurrent()->getFont(5);
  const int32 widest =
      std::max(UFont::getStringWidth(font, "0"), UFont::getStringWidth(font, "10000"));
  // If both texts measured 0, the slider and the expected value would still agree on 12 + 12 % 8 =
  // 16 and the test would pass without having tested anything.
  ASSERT_GT(widest, 10) << "the texts were not measured";
  const int32 e = widest + 12;
  EXPECT_EQ(s->getHandleSize(), e + e % 8);
  s->dropReference();
  handle->dropReference();
  v->dropReference();
}

// The light strip takes the scheme's "lightstrip" colour, kept at half its lightness; without
// one it is built-in colour 15, halved as well.
TEST_F(SliderTest, TheLightStripTakesTheSchemesColourAtHalfItsLightness) {
  // The named colours are changed on a copy, so the scheme used by other tests keeps its own. The
  // copy is made current before a slider exists, and the names are cleared for each case so that
  // the first colour cannot reach the second.
  UScheme* scheme = new UScheme(*UScheme::getCurrent());
  scheme->clearNamedColors();
  UScheme* saved = UScheme::switchCurrent(scheme);
  struct Case {
    const char* name;
    bool named;
    UColor base;
  };
  const Case cases[] = {{"named", true, UColor(200, 40, 40)},
                        {"built-in 15", false, UColor::standard(15)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scheme->clearNamedColors();
    if (c.named) scheme->setNamedColor("lightstrip", c.base);
    UBitmap* handle = new UBitmap(10, 16);
    UBitmapSlider* s =
        new UBitmapSlider(URect(0, 0, 116, 16), USlider::kHorizontal | USlider::kLightStripLinear,
                          0, 0, 100, handle, nullptr, UPoint());
    UColor expected = c.base;
    expected.scaleLightness(0.5f);
    EXPECT_EQ(s->getLightStripColor().getRGB(), expected.getRGB());
    s->dropReference();
    handle->dropReference();
  }
  // The earlier scheme is made current again before the copy is released, so the current scheme is
  // at no point one that the test has given up.
  UScheme::restoreCurrent(saved);
  scheme->dropReference();
}

// The light strip of a horizontal slider 200 x 16 whose handle rectangle (44 long, a
// "showvalue" handle) is wider than its 10-pixel bitmap: "lightstriplinear" ends at the
// handle's left, "lightstriplinearmax" starts at the handle rectangle's right edge, and the
// bilinear strip runs from the centre to the handle's left, or from the bitmap's far edge
// to the centre; every strip is narrowed by 2 across the slider.
TEST_F(SliderTest, LightStripsLieBesideTheHandleRectangle) {
  struct Case {
    const char* name;
    int32 bit;
    int32 handleLeft;
    URect strip;
  };
  // The 44-pixel rectangle and the 10-pixel bitmap tell the two edges apart. For linear max the
  // strip starts at 60 + 44 = 104; left of the centre the bilinear strip starts at 40 + 10 = 50,
  // where the rectangle's edge would have given 84. The centre is 200 / 2 = 100.
  const Case cases[] = {
      {"linear", USlider::kLightStripLinear, 120, URect(0, 2, 120, 14)},
      {"linear max", USlider::kLightStripLinearMax, 60, URect(104, 2, 200, 14)},
      {"bilinear, right of the centre", USlider::kLightStripBilinear, 130, URect(100, 2, 130, 14)},
      {"bilinear, left of the centre", USlider::kLightStripBilinear, 40, URect(50, 2, 100, 14)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UBitmap* handle = new UBitmap(10, 16);
    UBitmapSlider* s = new UBitmapSlider(URect(0, 0, 200, 16), USlider::kHorizontal | c.bit, 0, 0,
                                         100, handle, nullptr, UPoint());
    const URect r = s->getLightStripRect(URect(c.handleLeft, 0, c.handleLeft + 44, 16));
    EXPECT_EQ(r, c.strip);
    s->dropReference();
    handle->dropReference();
  }
}
} // namespace
