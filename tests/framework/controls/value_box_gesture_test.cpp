// Held and dragged input on up/down boxes and value boxes on the test display: a held half
// repeats and follows the mouse to the other half, a held "repeat" button pulses its value,
// and the drag mode of the value box steps once for the first pixel and then every three.
// The gestures are played by xdotool natively and by SendInput under Wine.
#include "Gesture.h"
#include "UDocWindow.h"
#include "UUpDownBox.h"
#include "UValueBox.h"
#include "ValueTestSupport.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using controltest::Gesture;
using controltest::play;
using controltest::screenOf;
using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
class ValueBoxGestureTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(120, 120, 420, 360), UWindow::kResizable, "held input");
  }
  void TearDown() override {
    if (window) window->close();
    window = nullptr;
    runLoopFor(30);
    UValueBox::setMouseMode(UValueBox::kTextInputMode);
    UController::get().reset();
  }
  void show(UView* view) { controltest::showInWindow(window, view); }
  // The values the command was told, in order.
  static std::vector<int32> told(const RecordingCommand& c) {
    std::vector<int32> out;
    for (const std::string& line : c.log)
      if (line.rfind("update ", 0) == 0) out.push_back(std::stoi(line.substr(7)));
    return out;
  }

  UWindow* window = nullptr;
};

TEST_F(ValueBoxGestureTest, AHeldHalfRepeatsAndFollowsTheMouseToTheOtherHalf) {
  UIntValue* v = new UIntValue(0, 100);
  v->setValue(50);
  RecordingCommand command;
  v->setCommand(&command, 1, false);
  auto* box = new UUpDownBox(URect(40, 40, 55, 60), UUpDownBox::kUpDown, v, nullptr);
  show(box);
  const UPoint upper = screenOf(box, 7, 3), lower = screenOf(box, 7, 15);
  const UPoint outside = screenOf(box, 60, 30);
  Gesture g;
  g.move(upper.h, upper.v).pause(150).press().pause(700);
  g.move(lower.h, lower.v).pause(700);
  g.move(outside.h, outside.v).pause(300).release().pause(100);
  ASSERT_TRUE(play(g, [&] { return !told(command).empty(); }));
  runLoopFor(300);
  const std::vector<int32> steps = told(command);
  ASSERT_GE(steps.size(), 4u) << ::testing::PrintToString(steps);
  // Up by one per step while on the upper half, then down by one per step.
  size_t i = 0;
  int32 expected = 51;
  for (; i < steps.size() && steps[i] == expected; ++i) ++expected;
  const int32 peak = expected - 1;
  EXPECT_GE(peak, 52) << "held: more than the first step. " << ::testing::PrintToString(steps);
  expected = peak;
  for (; i < steps.size(); ++i) EXPECT_EQ(steps[i], --expected) << ::testing::PrintToString(steps);
  EXPECT_LE(v->getValue(), peak - 2) << "the lower half steps down";
  const int32 after = v->getValue();
  runLoopFor(300);
  EXPECT_EQ(v->getValue(), after) << "nothing steps after the release";
  v->setCommand(nullptr, 0, false);
  v->dropReference();
}

TEST_F(ValueBoxGestureTest, AHeldButtonHoldsItsMaximumAndPulsesWithRepeat) {
  struct Case {
    const char* name;
    int32 style;
    bool pulses;
  };
  const Case cases[] = {{"repeat", UUpDownBox::kUp | UUpDownBox::kRepeat, true},
                        {"plain", UUpDownBox::kUp, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIntValue* v = new UIntValue(0, 1);
    RecordingCommand command;
    v->setCommand(&command, 1, false);
    auto* box = new UUpDownBox(URect(40, 40, 60, 60), c.style, v, nullptr);
    show(box);
    const UPoint at = screenOf(box, 10, 10);
    Gesture g;
    g.move(at.h, at.v).pause(150).press().pause(900).release().pause(100);
    ASSERT_TRUE(play(g, [&] { return !told(command).empty() && v->getValue() == 0; }));
    runLoopFor(200);
    const std::vector<int32> values = told(command);
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(values.front(), 1) << "the maximum on the press";
    EXPECT_EQ(values.back(), 0) << "the minimum on the release";
    if (c.pulses) {
      // From 300 ms on: minimum, then maximum again, every 50 ms.
      EXPECT_GE(values.size(), 4u) << ::testing::PrintToString(values);
      for (size_t i = 1; i + 1 < values.size(); ++i)
        EXPECT_EQ(values[i], i % 2 == 1 ? 0 : 1) << ::testing::PrintToString(values);
    } else {
      EXPECT_EQ(values, (std::vector<int32>{1, 0}));
    }
    window->removeView(box);
    box->dropReference();
    v->setCommand(nullptr, 0, false);
    v->dropReference();
  }
}

TEST_F(ValueBoxGestureTest, DraggingUpTenSinglePixelsStepsFourTimes) {
  UValueBox::setMouseMode(UValueBox::kDragStepMode);
  UIntValue* v = new UIntValue(0, 100);
  v->setValue(50);
  auto* box = new UValueBox(URect(40, 80, 120, 100), 0, v, "", 0);
  show(box);
  const UPoint at = screenOf(box, 20, 10);
  Gesture g;
  g.move(at.h, at.v).pause(150).press().pause(200);
  for (int32 i = 1; i <= 10; ++i) g.move(at.h, at.v - i).pause(80);
  g.pause(150).release().pause(100);
  // One step for the first pixel, then one at 3, 6 and 9 pixels from the start.
  ASSERT_TRUE(play(g, [&] { return v->getValue() == 54; })) << v->getValue();
  runLoopFor(200);
  EXPECT_EQ(v->getValue(), 54);
  v->dropReference();
}
} // namespace
