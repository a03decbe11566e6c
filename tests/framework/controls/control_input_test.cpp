// The drawn controls in a real window on the test display, driven by real input (xdotool
// natively, SendInput under Wine): drags with and without Shift, clicks, holds, keys. Each
// test checks the value, what the command heard and the pixels read back from the window.
#include "FMessage.h"
#include "Gesture.h"
#include "UBitmap.h"
#include "UBitmapCollection.h"
#include "UBitmapDisplay.h"
#include "UBitmapScrollBar.h"
#include "UColor.h"
#include "UDocWindow.h"
#include "UKnob.h"
#include "UScrollValue.h"
#include "USlider.h"
#include "USwitch.h"
#include "ValueTestSupport.h"
#include "WindowTestSupport.h"
#include "DrawTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

using controltest::Gesture;
using controltest::Key;
using controltest::play;
using controltest::screenOf;
using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
constexpr uint32 kYellow = 0xFFFF00;

// A bitmap of horizontal bands, from the top: (height, 0xRRGGBB) each.
UBitmap* bands(int32 width, const std::vector<std::pair<int32, uint32>>& parts) {
  int32 height = 0;
  for (const auto& p : parts) height += p.first;
  UBitmap* b = new UBitmap(width, height);
  int32 top = 0;
  for (const auto& p : parts) {
    UBitmap band(width, p.first);
    band.fill(UColor(static_cast<int32>(p.second)));
    b->copyFrom(band, band.getBounds(), URect(0, top, width, top + p.first));
    top += p.first;
  }
  return b;
}

UBitmap* solid(int32 width, int32 height, uint32 rgb) { return bands(width, {{height, rgb}}); }

// A window that logs the scroll messages its controls send it.
class LoggingWindow : public UDocWindow {
public:
  LoggingWindow() : UDocWindow(URect(100, 100, 500, 420), UWindow::kResizable, "controls") {}
  int32 handleMessage(FMessage& m) override {
    for (const char* name : {"VerticalScroll", "HorizontalScroll", "ScrollDone"})
      if (m.isMessage(name)) {
        log.push_back(name);
        return 1;
      }
    return UDocWindow::handleMessage(m);
  }
  std::vector<std::string> log;
};

class ControlInputTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new LoggingWindow;
    ASSERT_NE(window->getNativeHandle(), nullptr);
  }
  void TearDown() override {
    if (window) window->close();
    window = nullptr;
    runLoopFor(30);
    UKnob::setKnobMode(UKnob::kCircular);
    UController::get().reset();
  }
  // Adds the control, shows the window and waits for its first paint.
  void show(UView* control) { controltest::showInWindow(window, control); }
  uint32 pixelOf(const UView* view, int32 x, int32 y) {
    UPoint p(x, y);
    view->localToWindow(p);
    return windowtest::clientPixel(window, p.h, p.v);
  }
  // A press on a view's point, moves through the others, and the release.
  void drag(Gesture& g, const UView* view, std::vector<UPoint> points) {
    const UPoint first = screenOf(view, points[0].h, points[0].v);
    g.move(first.h, first.v).pause(150).press().pause(200);
    for (size_t i = 1; i < points.size(); ++i) {
      const UPoint p = screenOf(view, points[i].h, points[i].v);
      g.move(p.h, p.v).pause(200);
    }
    g.release().pause(100);
  }

  LoggingWindow* window = nullptr;
};

TEST_F(ControlInputTest, ABitmapSliderFollowsADragAndRedrawsTheHandle) {
  UIntValue* v = new UIntValue(0, 100);
  RecordingCommand command;
  v->setCommand(&command, 1, false);
  v->setSendsEdits(true);
  UBitmap* handle = solid(16, 20, kRed);
  UBitmap* background = solid(116, 20, kGreen);
  UBitmapSlider* slider = new UBitmapSlider(URect(20, 20, 136, 40), USlider::kHorizontal, v, handle,
                                            background, UPoint(0, 0));
  show(slider);
  EXPECT_EQ(pixelOf(slider, 8, 10), kRed) << "the handle at 0";
  EXPECT_EQ(pixelOf(slider, 60, 10), kGreen);
  Gesture g;
  // Grabbed at 8 of the handle; at 58 the handle's left is 50 of a 100-pixel track.
  drag(g, slider, {UPoint(8, 10), UPoint(30, 10), UPoint(58, 10)});
  auto ended = [&] {
    return std::find(command.log.begin(), command.log.end(), "EndEdit") != command.log.end();
  };
  ASSERT_TRUE(play(g, ended)) << ::testing::PrintToString(command.log);
  EXPECT_EQ(v->getValue(), 50);
  // The edit is bracketed, and the value is sent again at its start and its end.
  ASSERT_GE(command.log.size(), 5u) << ::testing::PrintToString(command.log);
  EXPECT_EQ(command.log[0], "BeginEdit");
  EXPECT_EQ(command.log[1], "update 0 msg 1");
  EXPECT_EQ(command.log[command.log.size() - 2], "EndEdit");
  EXPECT_EQ(command.log.back(), "update 50 msg 1");
  EXPECT_EQ(pixelOf(slider, 58, 10), kRed) << "the handle drawn at its new place";
  EXPECT_EQ(pixelOf(slider, 8, 10), kGreen) << "the old place drawn as track";
  windowtest::screenshot(window, "bitmap_slider_drag");
  v->setCommand(nullptr, 0, false);
  handle->dropReference();
  background->dropReference();
  v->dropReference();
}

TEST_F(ControlInputTest, ShiftMakesASliderDragATenthAsFast) {
  // Under Wine a Shift sent with SendInput can read as released at any sample of the drag,
  // so the fine drag is checked natively only (as the knob's).
  if (controltest::modifiersMayDropDuringDrags())
    GTEST_SKIP() << "modifier keys sent as input may drop during drags here";
  UIntValue* v = new UIntValue(0, 100);
  RecordingCommand command;
  v->setCommand(&command, 1, false);
  USlider* slider = new USlider(URect(20, 20, 136, 40), USlider::kHorizontal, v);
  show(slider);
  Gesture g;
  const UPoint start = screenOf(slider, 8, 10);
  const UPoint end = screenOf(slider, 58, 10);
  g.move(start.h, start.v).pause(150).keyDown(Key::Shift).pause(100).press().pause(200);
  // Shift stays held until well after the release: the drag sees it all the way.
  g.move(end.h, end.v).pause(250).release().pause(500).keyUp(Key::Shift).pause(100);
  ASSERT_TRUE(play(g, [&] { return v->getValue() != 0; }));
  // 50 coarse from the start at 0: a tenth of the way.
  EXPECT_EQ(v->getValue(), 5) << ::testing::PrintToString(command.log);
  v->setCommand(nullptr, 0, false);
  v->dropReference();
}

// Ramp mode: held off the handle, the handle moves towards the mouse in steps and stops
// where it reaches it.
// Tells when the slider's handle has reached a point, so that the release waits for the
// ramp however slowly a loaded machine steps it.
struct ArrivalCommand : RecordingCommand {
  USlider* slider = nullptr;
  UPoint point;
  std::atomic<bool> arrived{false};
  void update(CmObject* changedObject, int32 message) override {
    RecordingCommand::update(changedObject, message);
    auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
    URect handle;
    int32 track = 0;
    if (!slider || !value) return;
    slider->getHandleRect(handle, value->getNormalized(), track);
    if (handle.pointInside(point)) arrived = true;
  }
};

TEST_F(ControlInputTest, ARampSliderStepsTowardsTheMouseAndStopsThere) {
  UIntValue* v = new UIntValue(0, 100);
  ArrivalCommand command;
  v->setCommand(&command, 1, false);
  USlider* slider = new USlider(URect(20, 20, 136, 40), USlider::kHorizontal | USlider::kRamp, v);
  command.slider = slider;
  command.point = UPoint(70, 10);
  show(slider);
  const UPoint at = screenOf(slider, 70, 10);
  Gesture g;
  // Held on after the handle arrives, to show that it stops there.
  g.move(at.h, at.v)
      .pause(150)
      .press()
      .pause(300)
      .waitFor(command.arrived)
      .pause(800)
      .release()
      .pause(100);
  ASSERT_TRUE(play(g, [] { return true; }));
  URect handle;
  int32 track = 0;
  slider->getHandleRect(handle, v->getNormalized(), track);
  EXPECT_TRUE(handle.pointInside(UPoint(70, 10))) << handle.left << ".." << handle.right;
  // Steps of 3 on a range of 100 (three times a third of 1 %, at least 1).
  EXPECT_EQ(command.log[1], "update 3 msg 1") << ::testing::PrintToString(command.log);
  EXPECT_EQ(command.log[2], "update 6 msg 1");
  v->setCommand(nullptr, 0, false);
  v->dropReference();
}

TEST_F(ControlInputTest, SliderKeysJumpToTheEnds) {
  UIntValue* v = new UIntValue(0, 100);
  v->setValue(40);
  USlider* slider = new USlider(URect(20, 20, 136, 40), USlider::kHorizontal, v);
  slider->setWantsFocus(true);
  show(slider);
  ASSERT_TRUE(UController::get().setFocusView(slider));
  controltest::tapKey(Key::Home);
  ASSERT_TRUE(runLoopUntil([&] { return v->getValue() == 100; }));
  controltest::tapKey(Key::End);
  ASSERT_TRUE(runLoopUntil([&] { return v->getValue() == 0; }));
  controltest::tapKey(Key::Up);
  ASSERT_TRUE(runLoopUntil([&] { return v->getValue() == 1; }));
  v->dropReference();
}

TEST_F(ControlInputTest, WheelNotchesStepTheSlider) {
  struct Case {
    const char* name;
    int32 maximum, notches;
    int32 expected;
  };
  // A narrow range steps once per message; from 150 on, 1 % of the range per notch.
  const Case cases[] = {{"0..100, one notch up", 100, 1, 51},
                        {"0..100, one notch down", 100, -1, 49},
                        {"0..1000, one notch up", 1000, 1, 510}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* v = new UIntValue(0, c.maximum);
    v->setValue(c.maximum / 2);
    USlider* slider = new USlider(URect(20, 20, 136, 40), USlider::kHorizontal, v);
    show(slider);
    const UPoint at = screenOf(slider, 60, 10);
    windowtest::wheel(at.h, at.v, c.notches);
    ASSERT_TRUE(runLoopUntil([&] { return v->getValue() != c.maximum / 2; }));
    EXPECT_EQ(v->getValue(), c.expected);
    window->removeView(slider);
    slider->dropReference();
    v->dropReference();
  }
}

// A container that records the wheel messages that reach it.
class WheelCatcher : public UView {
public:
  WheelCatcher(const URect& frame) : UView(frame, "wheel catcher") {}
  int32 handleMessage(FMessage& m) override {
    if (!m.isMessage("Wheel")) return UView::handleMessage(m);
    distances.push_back(static_cast<int32>(m.getInt("Distance")));
    return 1;
  }
  std::vector<int32> distances;
};

// A real wheel over a control whose value refuses it (a toggle) goes on to the control's
// parent, and a control that takes it keeps it from the parent.
TEST_F(ControlInputTest, TheWheelGoesOnToTheParentWhenRefused) {
  struct Case {
    const char* name;
    bool toggle;
    bool parentGetsIt;
  };
  const Case cases[] = {{"a toggle refuses", true, true}, {"a range takes it", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* v = new UIntValue(0, c.toggle ? 1 : 100);
    if (c.toggle) v->setStyle(UValue::kToggle);
    auto* parent = new WheelCatcher(URect(10, 10, 210, 110));
    auto* control = new UControl(URect(20, 20, 120, 60), "c", v);
    parent->addView(control);
    show(parent);
    const UPoint at = screenOf(control, 50, 20);
    windowtest::wheel(at.h, at.v, 1);
    if (c.parentGetsIt) {
      ASSERT_TRUE(runLoopUntil([&] { return !parent->distances.empty(); }));
      EXPECT_EQ(parent->distances, std::vector<int32>{1});
      EXPECT_EQ(v->getValue(), 0);
    } else {
      ASSERT_TRUE(runLoopUntil([&] { return v->getValue() != 0; }));
      runLoopFor(100);
      EXPECT_TRUE(parent->distances.empty());
    }
    window->removeView(parent);
    parent->dropReference();
    v->dropReference();
  }
}

TEST_F(ControlInputTest, TheResetModifierClickRestoresTheSliderDefault) {
  ASSERT_TRUE(UControl::addEditModifiers());
  USlider* slider =
      new USlider(URect(20, 20, 136, 40), USlider::kHorizontal | USlider::kJump, 90, 0, 100, 20);
  show(slider);
  const UPoint at = screenOf(slider, 100, 10);
  Gesture g;
  g.move(at.h, at.v).pause(150).keyDown(Key::Ctrl).pause(150).press().pause(150).release();
  g.pause(100).keyUp(Key::Ctrl).pause(100);
  ASSERT_TRUE(play(g, [&] { return slider->getValue()->getValue() == 20; }));
  EXPECT_EQ(slider->getValue()->getValue(), 20) << "the default, not the click's place";
}

TEST_F(ControlInputTest, ALinearKnobDragMovesByPixelsAndShiftFinely) {
  UKnob::setKnobMode(UKnob::kLinear);
  struct Case {
    const char* name;
    bool shift;
    int32 expected;
  };
  // Range 0..200: 10 pixels right give +10; with Shift +5 (5.71 truncated).
  const Case cases[] = {{"plain", false, 110}, {"with Shift", true, 105}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Under Wine a held Shift can read as released at the first sample (see the gesture).
    if (c.shift && controltest::modifiersMayDropDuringDrags()) continue;
    UIntValue* v = new UIntValue(0, 200);
    v->setValue(100);
    UKnob* knob = new UKnob(URect(40, 40, 80, 80), 0, v);
    show(knob);
    Gesture g;
    const UPoint at = screenOf(knob, 20, 20);
    g.move(at.h, at.v).pause(150);
    if (c.shift) g.keyDown(Key::Shift).pause(100);
    g.press().pause(200).move(at.h + 10, at.v).pause(250).release().pause(100);
    if (c.shift) g.keyUp(Key::Shift).pause(100);
    ASSERT_TRUE(play(g, [&] { return v->getValue() != 100; }));
    EXPECT_EQ(v->getValue(), c.expected);
    window->removeView(knob);
    knob->dropReference();
    v->dropReference();
  }
}

// A bitmap knob's handle with "rotate-handle" turns with the value: straight up in the
// middle (no turn), 135 degrees clockwise at the maximum, so that the handle's red top mark
// points away from the centre. A linear drag of 100 pixels takes 0..100 from 50 to 100.
TEST_F(ControlInputTest, ARotatedHandleTurnsWithTheValue) {
  UKnob::setKnobMode(UKnob::kLinear);
  struct Case {
    const char* name;
    int32 style;
    int32 drag, expected;
    // Knob points: the red mark and a green point of the handle, and where the old handle
    // was (background again).
    UPoint red, green, erased;
  };
  // Handle 20 x 20, knob 60 x 60: radius 20. At 50 the handle lies at (20, 0), at 100 at
  // (34, 34); the mark's centre (10, 2) turned 135 degrees about (10, 10) is (15, 15).
  const Case cases[] = {
      {"turned: the middle is not turned", UKnob::kRotateHandle, 0, 50, UPoint(30, 2),
       UPoint(30, 15), UPoint(-1, -1)},
      {"turned: the maximum turns the mark outwards", UKnob::kRotateHandle, 100, 100,
       UPoint(49, 49), UPoint(44, 36), UPoint(30, 2)},
      {"not turned: the mark stays on top", 0, 100, 100, UPoint(44, 36), UPoint(49, 49),
       UPoint(30, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UBitmap* handle = bands(20, {{5, kRed}, {15, kGreen}});
    // Only the middle of the top rows is red: the sides of the mark's rows are green.
    UBitmap side(7, 5);
    side.fill(UColor(static_cast<int32>(kGreen)));
    handle->copyFrom(side, side.getBounds(), URect(0, 0, 7, 5));
    handle->copyFrom(side, side.getBounds(), URect(13, 0, 20, 5));
    UBitmap* back = solid(60, 60, kBlue);
    UIntValue* v = new UIntValue(0, 100);
    v->setValue(50);
    RecordingCommand command;
    v->setCommand(&command, 1, false);
    auto* knob = new UBitmapKnob(URect(40, 40, 100, 100), c.style, v, handle, back, UPoint(0, 0));
    EXPECT_EQ(knob->getRotationBuffer() != nullptr, (c.style & UKnob::kRotateHandle) != 0);
    show(knob);
    if (c.drag) {
      Gesture g;
      const UPoint at = screenOf(knob, 30, 30);
      g.move(at.h, at.v).pause(150).press().pause(200);
      g.move(at.h + c.drag / 2, at.v).pause(150).move(at.h + c.drag, at.v).pause(250);
      g.release().pause(100);
      ASSERT_TRUE(play(g, [&] { return v->getValue() == c.expected; }));
      EXPECT_GE(command.updates(), 1);
    }
    EXPECT_EQ(v->getValue(), c.expected);
    EXPECT_TRUE(runLoopUntil([&] { return pixelOf(knob, c.red.h, c.red.v) == kRed; }))
        << std::hex << pixelOf(knob, c.red.h, c.red.v);
    EXPECT_EQ(pixelOf(knob, c.green.h, c.green.v), kGreen);
    if (c.erased.h >= 0) {
      EXPECT_EQ(pixelOf(knob, c.erased.h, c.erased.v), kBlue);
    }
    // The turned handle's corners are clear: the background shows there.
    if (c.drag && (c.style & UKnob::kRotateHandle)) {
      EXPECT_EQ(pixelOf(knob, 35, 35), kBlue);
    }
    window->removeView(knob);
    knob->dropReference();
    v->setCommand(nullptr, 0, false);
    v->dropReference();
    back->dropReference();
    handle->dropReference();
  }
}

TEST_F(ControlInputTest, ACircularKnobCannotJumpAcrossTheGap) {
  UIntValue* v = new UIntValue(0, 100);
  v->setValue(50);
  UKnob* knob = new UKnob(URect(40, 40, 120, 120), 0, v);
  show(knob);
  Gesture g;
  // From the top round the right side into the gap, then across it to the left half.
  drag(g, knob, {UPoint(40, 2), UPoint(78, 40), UPoint(60, 75), UPoint(45, 79), UPoint(30, 78)});
  ASSERT_TRUE(play(g, [&] { return v->getValue() == 100; }));
  EXPECT_EQ(v->getValue(), 100) << "held at the maximum";
  v->dropReference();
}

TEST_F(ControlInputTest, AnOnOffSwitchTogglesAndShowsItsFrame) {
  // Two frames a group, two groups: off normal, off pressed, on normal, on pressed.
  UBitmap* strip = bands(20, {{10, kRed}, {10, kGreen}, {10, kBlue}, {10, kYellow}});
  UIntValue* v = new UIntValue(0, 1);
  RecordingCommand command;
  v->setCommand(&command, 1, false);
  USwitch* sw = new USwitch(URect(30, 30, 80, 80), v, strip, USwitchBase::kOnOff);
  show(sw);
  EXPECT_EQ(sw->getFrame(), URect(30, 30, 50, 40)) << "one frame of the strip";
  EXPECT_EQ(pixelOf(sw, 10, 5), kRed);
  const UPoint at = screenOf(sw, 10, 5);
  Gesture g;
  g.move(at.h, at.v).pause(150).press().pause(200).release().pause(100);
  ASSERT_TRUE(play(g, [&] { return v->getValue() == 1; }));
  EXPECT_EQ(command.log, (std::vector<std::string>{"update 1 msg 1"}));
  runLoopFor(100);
  EXPECT_EQ(pixelOf(sw, 10, 5), kBlue) << "the on frame";
  Gesture again;
  again.move(at.h, at.v).pause(100).press().pause(200).release().pause(100);
  ASSERT_TRUE(play(again, [&] { return v->getValue() == 0; }));
  EXPECT_EQ(pixelOf(sw, 10, 5), kRed);
  v->setCommand(nullptr, 0, false);
  strip->dropReference();
  v->dropReference();
}

TEST_F(ControlInputTest, APushSwitchReleasedOutsideDoesNothing) {
  UBitmap* strip = bands(20, {{10, kRed}, {10, kGreen}});
  UIntValue* v = new UIntValue(0, 1);
  RecordingCommand command;
  v->setCommand(&command, 1, false);
  USwitch* sw = new USwitch(URect(30, 30, 80, 80), v, strip, USwitchBase::kPush);
  show(sw);
  Gesture g;
  const UPoint at = screenOf(sw, 10, 5);
  g.move(at.h, at.v).pause(150).press().pause(250);
  g.move(at.h + 80, at.v + 60).pause(250).release().pause(100);
  ASSERT_TRUE(play(g, [] { return true; }));
  EXPECT_EQ(v->getValue(), 0);
  EXPECT_TRUE(command.log.empty()) << ::testing::PrintToString(command.log);
  EXPECT_EQ(pixelOf(sw, 10, 5), kRed);
  v->setCommand(nullptr, 0, false);
  strip->dropReference();
  v->dropReference();
}

TEST_F(ControlInputTest, APushSwitchClickedInsideSendsAPulse) {
  UBitmap* strip = bands(20, {{10, kRed}, {10, kGreen}});
  UIntValue* v = new UIntValue(0, 1);
  RecordingCommand command;
  v->setCommand(&command, 1, false);
  USwitch* sw = new USwitch(URect(30, 30, 80, 80), v, strip, USwitchBase::kPush);
  show(sw);
  Gesture g;
  const UPoint at = screenOf(sw, 10, 5);
  g.move(at.h, at.v).pause(150).press().pause(200).release().pause(100);
  ASSERT_TRUE(play(g, [&] { return command.log.size() >= 2; }));
  EXPECT_EQ(command.log, (std::vector<std::string>{"update 1 msg 1", "update 0 msg 1"}));
  EXPECT_EQ(v->getValue(), 0);
  v->setCommand(nullptr, 0, false);
  strip->dropReference();
  v->dropReference();
}

// Vertical scroll bar bitmaps in distinct colours: arrows (normal red, pressed yellow),
// track grey, thumb blue.
UBitmapCollection* scrollBitmaps() {
  UBitmapCollection* c = new UBitmapCollection;
  c->add(bands(16, {{16, kRed}, {16, kYellow}}));
  c->add(bands(16, {{16, kRed}, {16, kYellow}}));
  c->add(solid(16, 8, kGrey));
  c->add(solid(16, 2, kBlue));
  c->add(solid(16, 4, kBlue));
  c->add(solid(16, 4, kBlue));
  return c;
}

TEST_F(ControlInputTest, AScrollBarArrowStepsAndTellsTheWindowOnce) {
  UBitmapCollection* bitmaps = scrollBitmaps();
  UScrollValue* v = new UScrollValue;
  v->setMax(1000);
  v->setVisibleSize(100);
  v->setValue(500);
  UBitmapScrollBar* bar = new UBitmapScrollBar(URect(20, 20, 60, 252), bitmaps, 1, v, false, 10, 4);
  show(bar);
  EXPECT_EQ(pixelOf(bar, 8, 110), kBlue) << "the thumb at 107";
  EXPECT_EQ(pixelOf(bar, 8, 60), kGrey) << "the track";
  const UPoint at = screenOf(bar, 8, 225);
  Gesture g;
  g.move(at.h, at.v).pause(150).press().pause(150).release().pause(100);
  ASSERT_TRUE(play(g, [&] { return !window->log.empty() && window->log.back() == "ScrollDone"; }));
  EXPECT_EQ(v->getValue(), 505) << "one line step";
  EXPECT_EQ(window->log, (std::vector<std::string>{"VerticalScroll", "ScrollDone"}));
  EXPECT_EQ(pixelOf(bar, 8, 225), kRed) << "the arrow released";
  bitmaps->dropReference();
  v->dropReference();
}

TEST_F(ControlInputTest, HoldingOnTheTrackPagesUntilTheThumbReachesTheMouse) {
  UBitmapCollection* bitmaps = scrollBitmaps();
  UScrollValue* v = new UScrollValue;
  v->setMax(1000);
  v->setVisibleSize(100);
  UBitmapScrollBar* bar = new UBitmapScrollBar(URect(20, 20, 60, 252), bitmaps, 1, v, false, 10, 4);
  show(bar);
  const UPoint at = screenOf(bar, 8, 150);
  // Held until the paging has brought the thumb under the mouse (seen as the value
  // changes, on the test's thread); once there the thumb stays.
  struct ThumbWatch : CmObject {
    explicit ThumbWatch(UBitmapScrollBar* watched) : bar(watched) {}
    void update(CmObject*, int32) override {
      const URect thumb = bar->computeThumb();
      if (thumb.top <= 150 && thumb.bottom >= 150) reached = true;
    }
    UBitmapScrollBar* bar;
    std::atomic<bool> reached{false};
  } watch(bar);
  v->setCommand(&watch, 1, false);
  Gesture g;
  g.move(at.h, at.v).pause(150).press().waitFor(watch.reached, 30000).release().pause(100);
  const bool done = play(
      g, [&] { return !window->log.empty() && window->log.back() == "ScrollDone"; }, 40000);
  v->setCommand(nullptr, 0, false);
  ASSERT_TRUE(done);
  // The thumb went on by pages and then followed the mouse: it holds the mouse point.
  const URect thumb = bar->computeThumb();
  EXPECT_GT(v->getValue(), 250) << "more than one page";
  EXPECT_LE(thumb.top, 150);
  EXPECT_GE(thumb.bottom, 150);
  EXPECT_EQ(pixelOf(bar, 8, 150), kBlue);
  bitmaps->dropReference();
  v->dropReference();
}

TEST_F(ControlInputTest, TheWheelScrollsAVerticalBarUpward) {
  UBitmapCollection* bitmaps = scrollBitmaps();
  UScrollValue* v = new UScrollValue;
  v->setMax(100);
  v->setVisibleSize(10);
  v->setValue(50);
  UBitmapScrollBar* bar = new UBitmapScrollBar(URect(20, 20, 60, 252), bitmaps, 1, v, false, 10, 4);
  show(bar);
  const UPoint at = screenOf(bar, 8, 100);
  windowtest::wheel(at.h, at.v, 1);
  ASSERT_TRUE(runLoopUntil([&] { return v->getValue() != 50; }));
  EXPECT_EQ(v->getValue(), 49) << "a notch away from the user scrolls up";
  bitmaps->dropReference();
  v->dropReference();
}

TEST_F(ControlInputTest, AnEditableScaleTakesTheValueFromADrag) {
  UIntValue* v = new UIntValue(0, 10);
  UBitmap* bar = solid(100, 10, kYellow);
  UBitmap* back = solid(100, 10, kGrey);
  UBitmapScale* scale =
      new UBitmapScale(URect(20, 20, 120, 30), v, UBitmapScale::kEditable, bar, back, UPoint(0, 0));
  show(scale);
  EXPECT_EQ(pixelOf(scale, 5, 5), kGrey);
  Gesture g;
  drag(g, scale, {UPoint(90, 5), UPoint(48, 5)});
  ASSERT_TRUE(play(g, [&] { return v->getValue() == 5; }));
  EXPECT_EQ(v->getValue(), 5) << "48 / 100 x 20 + 1, halved";
  EXPECT_EQ(pixelOf(scale, 45, 5), kYellow) << "lit up to the value";
  EXPECT_EQ(pixelOf(scale, 55, 5), kGrey);
  bar->dropReference();
  back->dropReference();
  v->dropReference();
}

TEST_F(ControlInputTest, ABitmapDisplayShowsTheFrameOfEachValue) {
  UBitmap* frames = bands(20, {{10, kRed}, {10, kGreen}, {10, kBlue}, {10, kYellow}});
  UIntValue* v = new UIntValue(0, 3);
  UBitmapDisplay* display = new UBitmapDisplay(URect(30, 30, 50, 40), v, frames);
  show(display);
  const uint32 expected[] = {kRed, kGreen, kBlue, kYellow};
  for (int32 value = 0; value < 4; ++value) {
    SCOPED_TRACE(value);
    v->setValue(value);
    ASSERT_TRUE(runLoopUntil([&] { return pixelOf(display, 5, 5) == expected[value]; }));
  }
  frames->dropReference();
  v->dropReference();
}
} // namespace
