// Radio groups, up/down boxes, value boxes and rational boxes in a real window on the test
// display, driven by real clicks, wheel notches and typing (xdotool natively, SendInput
// under Wine); each test checks the values, what the command heard and pixels read back.
#include "ControlLooks.h"
#include "ControlWindowTest.h"
#include "UCheckBox.h"
#include "UDocWindow.h"
#include "URadioGroup.h"
#include "URationalValue.h"
#include "URationalValueBox.h"
#include "UScheme.h"
#include "UUpDownBox.h"
#include "UValueBox.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
class ValueBoxInputTest : public controltest::ControlWindowTest {
protected:
  ValueBoxInputTest() : ControlWindowTest(1) {}
  void TearDown() override {
    UValueBox::setMouseMode(UValueBox::kTextInputMode);
    ControlWindowTest::TearDown();
  }
  void open() {
    window = new UDocWindow(URect(100, 100, 460, 380), UWindow::kResizable, "value boxes");
  }
  void show() {
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(100);
    windowtest::activate(window);
    runLoopFor(50);
  }
  UPoint screenOf(const UView* view, int32 x, int32 y) {
    UPoint p(x, y);
    view->localToScreen(p);
    return p;
  }
  // A click at a point in the view's frame coordinates (arrows lie outside the bounds).
  void clickFrame(const UView* view, int32 x, int32 y, int32 button = 1) {
    UPoint p(x, y);
    view->frameToScreen(p);
    windowtest::click(p.h, p.v, button);
  }
  uint32 pixelOf(const UView* view, int32 x, int32 y) {
    UPoint p(x, y);
    view->frameToWindow(p);
    return windowtest::clientPixel(window, p.h, p.v);
  }
};

TEST_F(ValueBoxInputTest, ClickingARadioButtonSwitchesTheGroup) {
  open();
  UIntValue* index = new UIntValue(0, 2);
  controltest::ChangeCounter told;
  index->setCommand(&told, 1, false);
  auto* group = new URadioGroup(URect(20, 20, 200, 100), "", index);
  URadioButton* buttons[3];
  for (int32 i = 0; i < 3; ++i) {
    buttons[i] = new URadioButton(URect(0, 24 * i, 120, 24 * i + 16), nullptr, "choice");
    group->addView(buttons[i]);
  }
  window->addView(group);
  show();
  ASSERT_TRUE(runLoopUntil([&] { return buttons[0]->getControlValue() == 100; }));
  const UPoint p = screenOf(buttons[2], 6, 8);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return index->getValue() == 2; }));
  EXPECT_EQ(told.told, 1);
  ASSERT_TRUE(runLoopUntil([&] { return buttons[0]->getControlValue() == 0; }));
  EXPECT_EQ(buttons[1]->getControlValue(), 0);
  EXPECT_EQ(buttons[2]->getControlValue(), 100);
  // The dot of the button that is on, drawn in the scheme's brush 13 inside the circle; on
  // the Mac the theme radio button's mark (the stand-in's dark square).
  const uint32 dot = controllook::radioDot();
  ASSERT_TRUE(runLoopUntil([&] { return pixelOf(buttons[2], 6, 7) == dot; }));
  EXPECT_NE(pixelOf(buttons[0], 6, 7), dot);
  windowtest::screenshot(window, "radio_group_click");
  // Clicking the button that is on changes nothing.
  windowtest::click(p.h, p.v);
  runLoopFor(300);
  EXPECT_EQ(told.told, 1);
  EXPECT_EQ(index->getValue(), 2);
  index->setCommand(nullptr, 0, false);
  index->dropReference();
}

TEST_F(ValueBoxInputTest, UpDownHalvesStepAndShowTheirArrows) {
  open();
  value->setMax(100);
  value->setValue(50);
  auto* box = new UUpDownBox(URect(40, 40, 55, 60), UUpDownBox::kUpDown, value, nullptr);
  window->addView(box);
  show();
  // The up triangle's corners (6, 2), (9, 5), (3, 5) in the arrow colour.
  const uint32 ink = UColor::standard(0).getRGB() & 0xFFFFFF;
  EXPECT_EQ(pixelOf(box, 6, 3), ink);
  EXPECT_NE(pixelOf(box, 6, 1), ink);
  struct Case {
    const char* name;
    int32 y;
    int32 expected;
  };
  const Case cases[] = {{"upper half", 3, 51}, {"lower half", 15, 50}, {"lower again", 15, 49}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UPoint p = screenOf(box, 7, c.y);
    windowtest::click(p.h, p.v);
    ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == c.expected; }));
  }
  runLoopFor(300);
  EXPECT_EQ(value->getValue(), 49) << "one step per short click";
  EXPECT_EQ(command.told, 3);
}

TEST_F(ValueBoxInputTest, AValueBoxStepsByArrowsWheelAndClicks) {
  open();
  UIntValue* wide = new UIntValue(0, 1000);
  wide->setValue(500);
  controltest::ChangeCounter wideTold;
  wide->setCommand(&wideTold, 1, false);
  auto* box = new UValueBox(URect(40, 40, 120, 60), 0, wide, "", 0);
  window->addView(box);
  // Not focusable in mode 1: the window's activation opens no text entry over the field.
  UValueBox::setMouseMode(UValueBox::kClickStepMode);
  show();
  struct Case {
    const char* name;
    int32 mode;
    enum { UpArrow, DownArrow, WheelUp, WheelDown, LeftClick, RightClick } input;
    int32 expected;
  };
  // Arrows use the value's own step; the wheel and mode 1 clicks 1 % of a wide range.
  // Mode 1 first: in mode 0 a left click also gives the box the focus, which opens the text
  // entry over the field.
  const Case cases[] = {{"mode 1 left click", 1, Case::LeftClick, 490},
                        {"mode 1 right click", 1, Case::RightClick, 500},
                        {"mode 1 up arrow", 1, Case::UpArrow, 501},
                        {"mode 1 down arrow", 1, Case::DownArrow, 500},
                        {"wheel up", 0, Case::WheelUp, 510},
                        {"wheel down", 0, Case::WheelDown, 500}};
  int32 told = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UValueBox::setMouseMode(c.mode);
    switch (c.input) {
      case Case::UpArrow: clickFrame(box, 75, 4); break;
      case Case::DownArrow: clickFrame(box, 75, 16); break;
      case Case::WheelUp:
      case Case::WheelDown: {
        const UPoint p = screenOf(box, 20, 10);
        windowtest::wheel(p.h, p.v, c.input == Case::WheelUp ? 1 : -1);
        break;
      }
      case Case::LeftClick: clickFrame(box, 20, 10, 1); break;
      case Case::RightClick: clickFrame(box, 20, 10, 3); break;
    }
    ASSERT_TRUE(runLoopUntil([&] { return wide->getValue() == c.expected; }));
    ++told;
    EXPECT_EQ(wideTold.told, told);
    // Past the double-click time, so that the next click is a click of its own.
    runLoopFor(700);
  }
  // The arrow column: the up glyph's tip at x = 70 + 5, y = 0 + 10 / 2 - 2.
  const uint32 ink = UColor::standard(0).getRGB() & 0xFFFFFF;
  EXPECT_EQ(pixelOf(box, 75, 3), ink);
  EXPECT_NE(pixelOf(box, 74, 3), ink);
  windowtest::screenshot(window, "value_box_steps");
  wide->setCommand(nullptr, 0, false);
  wide->dropReference();
}

TEST_F(ValueBoxInputTest, ClickTypeAndReturnEntersANumber) {
  open();
  UIntValue* v = new UIntValue(0, 100);
  v->setValue(5);
  auto* box = new UValueBox(URect(40, 40, 140, 62), UTextDisplay::kBorder, v, "", 0);
  window->addView(box);
  show();
  const UPoint p = screenOf(box, 20, 8);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return box->getCell().isEditing(); }));
  runLoopFor(50);
  // The click leaves the caret before the old text, or the text selected: either way
  // Delete clears it.
  windowtest::pressKey("Delete");
  for (char c : {'4', '2'}) windowtest::typeKey(c);
  runLoopFor(100);
  windowtest::pressKey("Return");
  ASSERT_TRUE(runLoopUntil([&] { return v->getValue() == 42; }));
  v->dropReference();
}

TEST_F(ValueBoxInputTest, TheRationalBoxStepsItsNumeratorAndDenominator) {
  open();
  URationalValue* fraction = new URationalValue;
  fraction->set(1, 4);
  auto* box = new URationalValueBox(URect(40, 40, 160, 60), 0, "", fraction);
  window->addView(box);
  show();
  const UPoint up = screenOf(box->getNumeratorBox(), 5, 3);
  windowtest::click(up.h, up.v);
  ASSERT_TRUE(runLoopUntil([&] { return fraction->getNumerator() == 2; }));
  runLoopFor(250);
  windowtest::click(up.h, up.v);
  ASSERT_TRUE(runLoopUntil([&] { return fraction->getNumerator() == 3; }));
  EXPECT_EQ(fraction->getDenominator(), 4) << "3/4";
  const UPoint down = screenOf(box->getDenominatorBox(), 4, 16);
  windowtest::click(down.h, down.v);
  ASSERT_TRUE(runLoopUntil([&] { return fraction->getDenominator() == 3; }));
  fraction->dropReference();
}
} // namespace
