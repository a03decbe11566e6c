/*
 * Checks how knobs and sliders turn mouse, wheel and key input into values, and values into
 * drawing. Mouse tests put a control into the fixture's frame, call its handlers directly in the
 * order press, move, release, and compare the value with numbers derived from pixel distances.
 * Drawing tests set a value, draw into a RecordingDrawContext and read back the recorded calls.
 * Controls that were not added to a frame are released by the test itself.
 */
#include "CBitmap.h"
#include "TestViews.h"
#include "controls/CKnob.h"
#include "controls/CSlider.h"
#include "MathConstants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qxmtest {
namespace {

using mathconstants::kPi;

// The frame is given the editor's address, so editor has to be declared before f: members are
// built in that order and destroyed in reverse, which keeps the editor alive as long as the frame.
struct ControlFixture : ::testing::Test {
  TestEditor editor;
  FrameFixture f{CRect(0, 0, 400, 400), &editor};
  TestListener listener;
  // The fixture keeps the creating reference and drops it in its destructor, so a test must not
  // forget the bitmap itself.
  CBitmap* bitmap(double w, double h) {
    auto* b = new CBitmap(w, h);
    owned.push_back(b);
    return b;
  }
  ~ControlFixture() override {
    for (CBitmap* b : owned) {
      b->forget();
    }
  }
  std::vector<CBitmap*> owned;
};

// The arc starts at 135 degrees and covers 270, with y pointing down: value 0.5 is 135 + 135 =
// 270, straight up, and value 1 is 405, the same direction as 45.
TEST(Knob, HandleAnglesForTheDefaultArc) {
  auto* knob = new CKnob(CRect(0, 0, 100, 100), nullptr, 0, nullptr, nullptr);
  struct Case {
    const char* name;
    float value;
    double angleDegrees;
  } cases[] = {{"minimum lower left", 0.f, 135},
               {"middle straight up", 0.5f, 270},
               {"maximum lower right", 1.f, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    knob->setValue(c.value);
    CPoint p;
    knob->valueToPoint(p);
    const double a = c.angleDegrees * kPi / 180.;
    // The centre sits half a pixel beyond 50 and the radius is 47. For value 0 the cosine is
    // -0.7071, so x is 50.5 - 33.23 = 17.27.
    EXPECT_NEAR(p.x, 50 + 0.5 + std::cos(a) * 47, 1e-4);
    EXPECT_NEAR(p.y, 50 + 0.5 + std::sin(a) * 47, 1e-4);
    // valueFromPoint works without the half pixel that valueToPoint adds, so it comes off before
    // the way back.
    CPoint back(p.x - 0.5, p.y - 0.5);
    EXPECT_NEAR(knob->valueFromPoint(back), c.value, 1e-4);
  }
  knob->forget();
}

// From value 0 the result is the distance dragged right or up, divided by 200 pixels, or by 300
// with shift held: 100 / 200 and 150 / 300 both give 0.5.
TEST_F(ControlFixture, LinearKnobDragRanges) {
  struct Case {
    const char* name;
    int32_t knobMode;
    int32_t buttons;
    double dx, dy;
    float expected;
  } cases[] = {
      {"200 right", 2, kLButton, 200, 0, 1.f},
      {"200 up", 2, kLButton, 0, -200, 1.f},
      {"100 right", 2, kLButton, 100, 0, 0.5f},
      {"shift 300 right", 2, kLButton | kShift, 300, 0, 1.f},
      {"shift 150 right", 2, kLButton | kShift, 150, 0, 0.5f},
      {"mode 0 with alt is linear", 0, kLButton | kAlt, 100, 0, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor.knobMode = c.knobMode;
    auto* knob = new CKnob(CRect(100, 100, 150, 150), &listener, 1, nullptr, nullptr);
    f.frame->addView(knob);
    CPoint down(120, 120);
    knob->onMouseDown(down, c.buttons);
    CPoint to(120 + c.dx, 120 + c.dy);
    knob->onMouseMoved(to, c.buttons);
    knob->onMouseUp(to, c.buttons);
    EXPECT_NEAR(knob->getValue(), c.expected, 1e-5);
    f.frame->removeView(knob);
  }
}

TEST_F(ControlFixture, PressingShiftHalfwayKeepsTheValueContinuous) {
  editor.knobMode = 2;
  auto* knob = new CKnob(CRect(100, 100, 150, 150), &listener, 1, nullptr, nullptr);
  f.frame->addView(knob);
  CPoint down(120, 120), half(170, 120), further(245, 120);
  knob->onMouseDown(down, kLButton);
  knob->onMouseMoved(half, kLButton);
  EXPECT_NEAR(knob->getValue(), 0.25f, 1e-5);
  // Shift changes the divisor from 200 to 300. Without a new starting point at this move, the 50
  // pixels dragged so far would suddenly count as 50 / 300, about 0.167, instead of 0.25.
  knob->onMouseMoved(half, kLButton | kShift);
  half.x += 0.001;
  knob->onMouseMoved(half, kLButton | kShift);
  EXPECT_NEAR(knob->getValue(), 0.25f, 1e-4);
  knob->onMouseMoved(further, kLButton | kShift);
  EXPECT_NEAR(knob->getValue(), 0.25f + 75. / 300., 1e-4);
  knob->onMouseUp(further, kLButton);
}

// The gap lies at the bottom, between 45 and 135 degrees. The press and the first move are at
// about 84 and 82 degrees, on the side of the maximum, so the value pins at 1. The last point,
// about 96 degrees, is nearer the minimum, yet the value must not jump to 0 across the gap.
TEST_F(ControlFixture, CircularKnobPinsAtTheGap) {
  auto* knob = new CKnob(CRect(0, 0, 100, 100), &listener, 1, nullptr, nullptr);
  f.frame->addView(knob);
  knob->setValue(0.9f);
  CPoint press(55, 95), rightOfGap(56, 95), leftOfGap(45, 95);
  knob->onMouseDown(press, kLButton);
  EXPECT_EQ(knob->getValue(), 0.9f); // the press alone changes nothing
  knob->onMouseMoved(rightOfGap, kLButton);
  EXPECT_EQ(knob->getValue(), 1.f);
  knob->onMouseMoved(leftOfGap, kLButton);
  EXPECT_EQ(knob->getValue(), 1.f);
  knob->onMouseUp(leftOfGap, kLButton);
}

TEST_F(ControlFixture, KnobWheelAndKeys) {
  auto* knob = new CKnob(CRect(0, 0, 100, 100), &listener, 1, nullptr, nullptr);
  f.frame->addView(knob);
  knob->onWheel(CPoint(1, 1), 1.f, 0);
  EXPECT_NEAR(knob->getValueNormalized(), 0.1f, 1e-6);
  auto* context = new RecordingDrawContext(CRect(0, 0, 100, 100));
  knob->draw(context);
  context->forget();
  knob->onWheel(CPoint(1, 1), 1.f, kShift);
  EXPECT_NEAR(knob->getValueNormalized(), 0.11f, 1e-6);
  EXPECT_EQ(editor.edits.size(), 4u);
  QxmKeyCode other = key(5);
  EXPECT_EQ(knob->onKeyDown(other), -1);
  // Raising the minimum above the current 0.11 pulls the value up with it.
  knob->setMin(0.5f);
  EXPECT_EQ(knob->getValue(), 0.5f);
}

// The corona's arc on the default range (135 degrees, 270 degrees clockwise) for each style:
// plain from the start, inverted back from the end, from the centre from the top (270)
// towards the value; the direction flag follows the sign of the sweep.
TEST(Knob, CoronaArcs) {
  // A value of 0.25 lies at 135 + 67.5 = 202.5 degrees. The plain inverted arc runs back from 405
  // to that same angle, but inverted from the centre the value is mirrored to 0.75, which lies at
  // 135 + 202.5 = 337.5.
  struct Case {
    const char* name;
    int32_t style;
    float value;
    double start, end;
    bool clockwise;
  } cases[] = {
      {"plain", CKnob::kCoronaStyle, 0.25f, 135, 202.5, true},
      {"inverted", CKnob::kCoronaStyle | CKnob::kCoronaInvertedStyle, 0.25f, 405, 202.5, false},
      {"from the centre, below half", CKnob::kCoronaStyle | CKnob::kCoronaFromCenterStyle, 0.25f,
       270, 202.5, false},
      {"from the centre, above half", CKnob::kCoronaStyle | CKnob::kCoronaFromCenterStyle, 0.75f,
       270, 337.5, true},
      {"from the centre, inverted",
       CKnob::kCoronaStyle | CKnob::kCoronaFromCenterStyle | CKnob::kCoronaInvertedStyle, 0.25f,
       270, 337.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* knob = new CKnob(CRect(10, 20, 110, 120), nullptr, 0, nullptr, nullptr, CPoint(0, 0),
                           c.style | CKnob::kHandleCircleStyle);
    knob->setCoronaInset(4);
    knob->setCoronaColor(CColor(10, 20, 30, 255));
    knob->setValueNormalized(c.value);
    auto* context = new RecordingDrawContext(CRect(0, 0, 200, 200));
    knob->draw(context);
    const std::vector<DrawCall> paths = context->callsOf("drawGraphicsPath");
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].frame, CColor(10, 20, 30, 255));
    ASSERT_EQ(paths[0].elements.size(), 1u);
    const CGraphicsPath::Element& arc = paths[0].elements[0];
    ASSERT_EQ(arc.type, CGraphicsPath::Element::kArc);
    EXPECT_NEAR(arc.instruction.arc.startAngle, c.start, 1e-3);
    EXPECT_NEAR(arc.instruction.arc.endAngle, c.end, 1e-3);
    EXPECT_EQ(arc.instruction.arc.clockwise, c.clockwise);
    // The inset of 4 shrinks the view's rectangle: left 10 + 4, bottom 120 - 4.
    EXPECT_EQ(arc.instruction.arc.rect.left, 14);
    EXPECT_EQ(arc.instruction.arc.rect.bottom, 116);
    context->forget();
    knob->forget();
  }
}

// The line handle: a shadow line from the handle point to the centre (moved 1 to the left),
// then the same line moved by (+1, -1) in the handle colour.
TEST(Knob, LineHandleShadowThenHandleColour) {
  auto* knob = new CKnob(CRect(10, 20, 110, 120), nullptr, 0, nullptr, nullptr);
  knob->setColorHandle(CColor(200, 0, 0, 255));
  knob->setColorShadowHandle(CColor(0, 0, 90, 255));
  knob->setValueNormalized(0.5f);
  auto* context = new RecordingDrawContext(CRect(0, 0, 200, 200));
  knob->draw(context);
  // A recorded line holds its start in left and top and its end in right and bottom, so the end is
  // the knob's centre here.
  const std::vector<DrawCall> lines = context->callsOf("lineTo");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].frame, CColor(0, 0, 90, 255));
  EXPECT_EQ(lines[1].frame, CColor(200, 0, 0, 255));
  // The centre: half the view's size plus (left - 1, top).
  EXPECT_EQ(lines[0].rect.right, 59);
  EXPECT_EQ(lines[0].rect.bottom, 70);
  EXPECT_EQ(lines[1].rect.left, lines[0].rect.left + 1);
  EXPECT_EQ(lines[1].rect.top, lines[0].rect.top - 1);
  EXPECT_EQ(lines[1].rect.right, 60);
  EXPECT_EQ(lines[1].rect.bottom, 69);
  context->forget();
  knob->forget();
}

TEST_F(ControlFixture, FilmStripKnobOffsets) {
  CBitmap* strip = bitmap(50, 31 * 50);
  // 31 pictures give 30 steps, and the index is cut, not rounded: 0.75 * 30 = 22.5 selects picture
  // 22 at 22 * 50 = 1100. Inverting turns 0.25 into 0.75 and so reaches the same picture.
  struct Case {
    const char* name;
    float value;
    bool inverse;
    double y;
  } cases[] = {{"half", 0.5f, false, 750},
               {"three quarters", 0.75f, false, 1100},
               {"inverse quarter", 0.25f, true, 1100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* knob = new CAnimKnob(CRect(0, 0, 50, 50), nullptr, 0, strip);
    EXPECT_EQ(knob->getNumSubPixmaps(), 31);
    knob->setInverseBitmap(c.inverse);
    knob->setValue(c.value);
    auto* context = new RecordingDrawContext(CRect(0, 0, 100, 100));
    knob->draw(context);
    ASSERT_EQ(context->calls.size(), 1u);
    EXPECT_EQ(context->calls[0].offsetArg.y, c.y);
    context->forget();
    knob->forget();
  }
}

TEST_F(ControlFixture, SliderHandlePositions) {
  CBitmap* handle = bitmap(20, 10);
  auto* slider =
      new CHorizontalSlider(CRect(0, 0, 200, 10), &listener, 1, CPoint(0, 0), 200, handle, nullptr);
  slider->setViewSize(CRect(0, 0, 200, 10));
  // The handle's left edge travels the slider's length less the handle's width, 200 - 20.
  EXPECT_EQ(slider->getHandleRange(), 180);
  for (auto c : {std::pair<float, double>{0.f, 0}, {1.f, 180}, {0.5f, 90}}) {
    slider->setValue(c.first);
    EXPECT_EQ(slider->getHandleRect().left, c.second);
  }
  slider->forget();
}

TEST_F(ControlFixture, SliderFreeClickZoomAndHandleClicks) {
  CBitmap* handle = bitmap(20, 10);
  auto* slider = new CHorizontalSlider(CRect(50, 50, 250, 60), &listener, 1, CPoint(0, 0), 200,
                                       handle, nullptr);
  slider->setViewSize(CRect(50, 50, 250, 60));
  f.frame->addView(slider);
  CPoint press(150, 55);
  slider->onMouseDown(press, kLButton);
  // The press is 100 pixels into the slider and holds the handle 9 pixels from its left edge, so
  // that edge moves to 91 of the 180 pixels of travel.
  EXPECT_NEAR(slider->getValue(), 91. / 180., 1e-6);
  slider->onMouseUp(press, kLButton);
  slider->setValue(0.f);
  // With shift the press does not jump to the mouse, so the value stays at 0.
  slider->onMouseDown(press, kLButton | kShift);
  EXPECT_EQ(slider->getValue(), 0.f);
  CPoint moved(150 + 180, 55);
  slider->onMouseMoved(moved, kLButton | kShift);
  slider->onMouseUp(moved, kLButton);
  slider->setFreeClick(false);
  // Taken before setValue, so the final count also shows that setting the value from code records
  // no edit.
  const size_t before = editor.edits.size();
  slider->setValue(0.f);
  CPoint beside(200, 55);
  EXPECT_EQ(slider->onMouseDown(beside, kLButton), kMouseNotHandled);
  EXPECT_EQ(editor.edits.size(), before);
}

TEST_F(ControlFixture, SliderZoomMovesATenth) {
  CBitmap* handle = bitmap(20, 10);
  auto* slider =
      new CHorizontalSlider(CRect(0, 0, 200, 10), &listener, 1, CPoint(0, 0), 200, handle, nullptr);
  slider->setViewSize(CRect(0, 0, 200, 10));
  f.frame->addView(slider);
  CPoint press(9, 5); // the handle's middle at value 0
  slider->onMouseDown(press, kLButton | kShift);
  CPoint moved(9 + 180, 5);
  slider->onMouseMoved(moved, kLButton | kShift);
  // 180 pixels would cross the whole range, but with shift a tenth of them counts: 18 / 180.
  EXPECT_NEAR(slider->getValue(), 0.1f, 1e-5);
  slider->onMouseUp(moved, kLButton);
}

TEST(Slider, VerticalKeyDirectionsAndValueBar) {
  struct Case {
    const char* name;
    int32_t style;
    float expected;
  } cases[] = {{"origin bottom: up increases", CSlider::kBottom, 0.6f},
               {"origin top: up decreases", CSlider::kTop, 0.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* slider = new CVerticalSlider(CRect(0, 0, 10, 100), nullptr, 1, CPoint(0, 0), 100, nullptr,
                                       nullptr, CPoint(0, 0), c.style);
    slider->setValue(0.5f);
    // Key 12 is up, and it moves the value by 0.1 towards the end that lies higher on screen,
    // which is the minimum when the origin is at the top.
    QxmKeyCode up = key(12);
    EXPECT_EQ(slider->onKeyDown(up), 1);
    EXPECT_NEAR(slider->getValue(), c.expected, 1e-6);
    slider->forget();
  }
  auto* bar =
      new CHorizontalSlider(CRect(0, 0, 102, 10), nullptr, 1, CPoint(0, 0), 102, nullptr, nullptr);
  bar->setValue(0.25f);
  // Inside a border of 1 the bar has 100 pixels, so 0.25 ends at 1 + 25 = 26. With 12 it spans
  // from there to the middle, 1 + 50 = 51, instead of starting at the left edge.
  for (auto c : {std::pair<int32_t, CRect>{4, CRect(1, 1, 26, 9)}, {12, CRect(26, 1, 51, 9)}}) {
    bar->setDrawStyle(c.first);
    auto* context = new RecordingDrawContext(CRect(0, 0, 200, 200));
    bar->draw(context);
    const auto rects = context->callsOf("drawRect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, c.second);
    context->forget();
  }
  bar->forget();
}

} // namespace
} // namespace qxmtest
