// Check boxes on the test display: real clicks switch the value and tell its command, the
// window shows the mark; a radio box stays on; a press dragged out changes nothing; Space
// in a document window is left alone.
#include "ControlInput.h"
#include "ControlLooks.h"
#include "ControlWindowTest.h"
#include "UCheckBox.h"
#include "UDocWindow.h"
#include "UScheme.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
class CheckBoxInputTest : public controltest::ControlWindowTest {
protected:
  CheckBoxInputTest() : ControlWindowTest(3) {}
  void open(bool radio) {
    window = new UDocWindow(URect(100, 100, 420, 340), UWindow::kResizable, "boxes");
    const URect frame(30, 30, 160, 43);
    box = radio ? static_cast<UCheckBoxBase*>(new UCustomRadioButton(frame, value, "Radio"))
                : new UCheckBox(frame, value, "Check");
    window->addView(box);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(100);
    windowtest::activate(window);
    runLoopFor(50);
  }
  UPoint screenOf(int32 x, int32 y) {
    UPoint p(x, y);
    box->localToScreen(p);
    return p;
  }
  void clickBox() {
    const UPoint p = screenOf(6, 6);
    windowtest::click(p.h, p.v);
  }
  // Pixels inside the box (inset by 3) that are not the box's fill: the scheme's field
  // brush, or on the Mac the theme check box's white.
  int32 markPixels() {
    const uint32 fill = controllook::checkBoxFill();
    int32 n = 0;
    for (uint32 p : windowtest::clientArea(window, URect(30 + 4, 30 + 4, 30 + 9, 30 + 9)))
      if (p != fill) ++n;
    return n;
  }

  UCheckBoxBase* box = nullptr;
};

TEST_F(CheckBoxInputTest, ClicksSwitchTheValueAndTheMark) {
  open(false);
  EXPECT_EQ(markPixels(), 0);
  clickBox();
  ASSERT_TRUE(runLoopUntil([&] { return command.told == 1; }));
  EXPECT_EQ(value->getValue(), 1);
  ASSERT_TRUE(runLoopUntil([&] { return markPixels() > 0; })) << "the mark is shown";
  windowtest::screenshot(window, "check_box_on");
  clickBox();
  ASSERT_TRUE(runLoopUntil([&] { return command.told == 2; }));
  EXPECT_EQ(value->getValue(), 0);
  ASSERT_TRUE(runLoopUntil([&] { return markPixels() == 0; }));
}

TEST_F(CheckBoxInputTest, ARadioBoxStaysOn) {
  open(true);
  clickBox();
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 1; }));
  clickBox();
  runLoopFor(400);
  EXPECT_EQ(value->getValue(), 1);
  EXPECT_EQ(command.told, 1);
}

TEST_F(CheckBoxInputTest, APressDraggedOutChangesNothing) {
  open(false);
  controltest::dragGesture(screenOf(6, 6), screenOf(6, 60), screenOf(6, 60));
  runLoopFor(1500);
  EXPECT_EQ(value->getValue(), 0);
  EXPECT_EQ(command.told, 0);
}

TEST_F(CheckBoxInputTest, SpaceInADocumentWindowIsLeftAlone) {
  open(false);
  ASSERT_TRUE(UController::get().setFocusView(box));
  controltest::pressSpace();
  runLoopFor(400);
  EXPECT_EQ(value->getValue(), 0);
}
} // namespace
