// The text button on the test display: real clicks, Return, the press-drag-release
// gesture and the wheel, checking the value, the command's notification and what the
// window shows.
#include "ControlInput.h"
#include "UKeyCode.h"
#include "ControlWindowTest.h"
#include "FMessage.h"
#include "UDocWindow.h"
#include "UTextButton.h"
#include "ViewTestSupport.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// Drives a UTextButton in a shown window with clicks, drags, keys and a wheel step, then checks
// the shared value, the command's notification count and pixels of the window. Most fixture tests
// start with openWindow, which builds the button on the fixture's value and waits for the first
// paint. Input goes in at screen points from screenOf, and runLoopUntil pumps events until the
// effect shows; where nothing may happen, the loop runs for a fixed time instead. The widening
// cases need no window, because they call a static function on plain rectangles.
class TextButtonTest : public controltest::ControlWindowTest {
protected:
  TextButtonTest() : ControlWindowTest(7) {}
  // A shown window with one button at (40, 40, 140, 66) over the value.
  void openWindow(bool enabled = true, bool asDefault = false) {
    window = new UDocWindow(URect(100, 100, 420, 340), UWindow::kResizable, "buttons");
    // ASSERT macros return from the enclosing function, so this helper has to stay void.
    ASSERT_NE(window->getNativeHandle(), nullptr);
    // Set before the button is built on the value, so the button starts out in the state the test
    // asks for.
    value->setEnabled(enabled);
    button = new UTextButton(URect(40, 40, 140, 66), 0, value, "Press");
    button->setDefaultLook(asDefault);
    window->addView(button);
    window->show();
    // Pixel reads and input need a window that has painted, so wait for the flag and then let the
    // loop settle.
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(100);
  }
  UPoint screenOf(const UView* view, int32 x, int32 y) {
    UPoint p(x, y);
    view->localToScreen(p);
    return p;
  }
  void clickButton() {
    // The middle of the 100 by 26 button, in its own coordinates.
    const UPoint p = screenOf(button, 50, 13);
    windowtest::click(p.h, p.v);
  }
  // A pixel of the button's face, well inside its frame.
  uint32 facePixel() { return windowtest::clientPixel(window, 40 + 20, 40 + 8); }

  // Null until openWindow, or the wheel test itself, creates the button.
  UTextButton* button = nullptr;
};

TEST_F(TextButtonTest, AClickSetsTheMaximumAndTellsTheCommand) {
  openWindow();
  EXPECT_EQ(facePixel(), controltest::buttonFace(true));
  clickButton();
  ASSERT_TRUE(runLoopUntil([&] { return command.told == 1; }));
  EXPECT_EQ(value->getValue(), 1);
  // Keep pumping after the first notification, so that a late second one would be counted too.
  runLoopFor(100);
  EXPECT_EQ(command.told, 1) << "one click, one notification";
  EXPECT_EQ(facePixel(), controltest::buttonFace(true)) << "the button is drawn released again";
  windowtest::screenshot(window, "text_button");
}

TEST_F(TextButtonTest, PressingAtTheMaximumStillNotifies) {
  // The value is already at 1 before the button exists, so the click changes nothing in it and the
  // notification cannot depend on a change.
  value->setValue(1);
  openWindow();
  clickButton();
  ASSERT_TRUE(runLoopUntil([&] { return command.told == 1; }));
  EXPECT_EQ(value->getValue(), 1);
}

TEST_F(TextButtonTest, ADisabledButtonTakesTheClickAndDoesNothing) {
  openWindow(false);
  EXPECT_EQ(facePixel(), controltest::buttonFace(false));
  clickButton();
  runLoopFor(400);
  EXPECT_EQ(command.told, 0);
  EXPECT_EQ(value->getValue(), 0);
  // Handled without effect also when the click is handed over directly.
  EXPECT_TRUE(button->onMouseDown(UPoint(5, 5)));
  EXPECT_EQ(command.told, 0);
}

TEST_F(TextButtonTest, EnablingTheValueEnablesTheButton) {
  openWindow(false);
  value->setEnabled(true);
  // The button's state and its repaint are both polled, so the test does not demand that the
  // change arrive inside setEnabled.
  ASSERT_TRUE(runLoopUntil([&] { return button->isEnabled(); }));
  ASSERT_TRUE(runLoopUntil([&] { return facePixel() == controltest::buttonFace(true); }));
  EXPECT_TRUE(button->wantsFocus());
  clickButton();
  ASSERT_TRUE(runLoopUntil([&] { return command.told == 1; }));
}

TEST_F(TextButtonTest, ReturnPressesTheFocusedButton) {
  openWindow();
  windowtest::activate(window);
  runLoopFor(100);
  // The key goes to the focused view, so the window is activated and the button focused before
  // Return is sent.
  ASSERT_TRUE(UController::get().setFocusView(button));
  runLoopFor(100);
  controltest::pressReturn();
  ASSERT_TRUE(runLoopUntil([&] { return command.told == 1; }));
  EXPECT_EQ(value->getValue(), 1);
}

// The key handler is called directly, so neither focus nor the run loop is involved and the
// notification must be counted by the time it returns. Unlike a click, Return notifies although
// the value is disabled. A false result means the key was not taken.
TEST_F(TextButtonTest, ReturnPressesEvenWhenTheValueIsDisabled) {
  openWindow(false);
  EXPECT_TRUE(button->onKeyDown(UView::makeKey(UKeyCode::kKeyReturn)));
  EXPECT_EQ(command.told, 1);
  EXPECT_FALSE(button->onKeyDown(UView::makeKey(6))) << "Escape is not the button's";
}

// Points are local to the 100 by 26 button, so y = 80 lies 54 pixels below its bottom edge, while
// (30, 10) is inside.
struct GestureCase {
  const char* name;
  int32 viaX, viaY; // local points of the gesture's middle and end
  int32 toX, toY;
  bool fires;
};

class TextButtonGestureTest : public TextButtonTest,
                              public ::testing::WithParamInterface<GestureCase> {};

TEST_P(TextButtonGestureTest, FiresOnlyWhenReleasedInside) {
  const GestureCase& k = GetParam();
  openWindow();
  windowtest::activate(window);
  runLoopFor(100);
  // The press is always at the button's middle and the release point decides: BackInside leaves to
  // (50, 80) but is released at (30, 10), so it fires; ReleasedOutside ends at (50, 80) and does
  // not.
  controltest::dragGesture(screenOf(button, 50, 13), screenOf(button, k.viaX, k.viaY),
                           screenOf(button, k.toX, k.toY));
  if (k.fires) {
    ASSERT_TRUE(runLoopUntil([&] { return command.told == 1; }));
  } else {
    runLoopFor(1500);
    EXPECT_EQ(command.told, 0);
  }
  EXPECT_EQ(value->getValue(), k.fires ? 1 : 0);
  EXPECT_EQ(facePixel(), controltest::buttonFace(true)) << "drawn released afterwards";
}

INSTANTIATE_TEST_SUITE_P(Cases, TextButtonGestureTest,
                         ::testing::Values(GestureCase{"ReleasedOutside", 50, 80, 50, 80, false},
                                           GestureCase{"BackInside", 50, 80, 30, 10, true}),
                         [](const ::testing::TestParamInfo<GestureCase>& p) {
                           // The name becomes part of the test's name, where gtest takes letters,
                           // digits and underscores and wants no duplicates.
                           return std::string(p.param.name);
                         });

TEST_F(TextButtonTest, TheWheelOverAButtonGoesToItsParent) {
  window = new UDocWindow(URect(100, 100, 420, 340), UWindow::kResizable, "buttons");
  // The control starts at 50, away from both 0 and 100, so that a step in either direction would
  // show.
  auto* parent = new UControl(URect(20, 20, 220, 120), "parent", 50, 0, 100);
  button = new UTextButton(URect(20, 20, 120, 46), 0, value, "Press");
  parent->addView(button);
  window->addView(parent);
  window->show();
  ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  runLoopFor(100);
  const UPoint p = screenOf(button, 50, 13);
  windowtest::wheel(p.h, p.v, 1);
  // Wait for any change first; a step of the wrong size then fails the next check with its number
  // rather than as a timeout.
  ASSERT_TRUE(runLoopUntil([&] { return parent->getControlValue() != 50; }));
  EXPECT_EQ(parent->getControlValue(), 51);
  EXPECT_EQ(value->getValue(), 0);
}

struct WidenCase {
  const char* name;
  URect frame;
  uint32 attachment;
  int32 needed;
  URect expected;
};

// A frame that is wide enough is returned as it is. Otherwise the attached edge stays: with the
// right one at 50 and 85 needed, left becomes 50 - 85 = -35. With neither or both edges attached
// the growth is split: 88 - 50 = 38, so 19 goes to each side and 0..50 becomes -19..69.
class TextButtonWidenTest : public ::testing::TestWithParam<WidenCase> {};

TEST_P(TextButtonWidenTest, WidensToTheCaption) {
  const WidenCase& k = GetParam();
  EXPECT_EQ(UTextButton::widenedFrame(k.frame, k.attachment, k.needed), k.expected);
}

// A 40-wide button with a 60-pixel caption and left attachment becomes 60 + 25 wide; a
// 50-wide centred one needing 60 + 28 stays centred.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextButtonWidenTest,
    ::testing::Values(
        WidenCase{"LeftEdgeStays", URect(10, 5, 50, 25), UView::kAttachLeft, 85,
                  URect(10, 5, 95, 25)},
        WidenCase{"RightEdgeStays", URect(10, 5, 50, 25), UView::kAttachRight, 85,
                  URect(-35, 5, 50, 25)},
        WidenCase{"CentredWithoutAttachment", URect(0, 0, 50, 20), 0, 88, URect(-19, 0, 69, 20)},
        WidenCase{"CentredWithBothEdges", URect(100, 0, 150, 20),
                  UView::kAttachLeft | UView::kAttachRight, 88, URect(81, 0, 169, 20)},
        WidenCase{"WideEnoughStays", URect(0, 0, 100, 20), UView::kAttachLeft, 85,
                  URect(0, 0, 100, 20)}),
    [](const ::testing::TestParamInfo<WidenCase>& p) { return std::string(p.param.name); });

TEST_F(TextButtonTest, SizeToFitWidensANarrowButtonOnly) {
  openWindow();
  button->setTitle("A caption much wider than the button");
  const int32 needed = button->neededWidth();
  // The button is 100 wide; without a larger need the widening below would prove nothing.
  ASSERT_GT(needed, 100);
  // With the left edge attached, left stays at 40 and the right edge moves to 40 + needed.
  button->setAttachment(UView::kAttachLeft);
  button->sizeToFit(0, 0);
  EXPECT_EQ(button->getFrame(), URect(40, 40, 40 + needed, 66));
  button->setTitle("A");
  button->sizeToFit(0, 0);
  EXPECT_EQ(button->getFrame().getWidth(), needed) << "never narrowed";
}

TEST_F(TextButtonTest, ACloneSharesTheValueAndHasNoNativeControl) {
  openWindow();
  // The copy is not added to a window, so it has no native control, and the test itself gives up
  // its reference at the end.
  auto* copy = static_cast<UTextButton*>(button->clone());
  EXPECT_EQ(copy->getValue(), value);
  EXPECT_EQ(copy->getNativeControl(), nullptr);
  EXPECT_TRUE(copy->isTypeOf("UTextButton"));
  // The type check accepts the name of a base class as well as the class's own.
  EXPECT_TRUE(copy->isTypeOf("UDialogControl"));
  copy->dropReference();
}
} // namespace
