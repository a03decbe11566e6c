// Combo boxes on the test display with real input: the list dropped down by the Down key
// and chosen with a click, the choice told to the text value's command or kept silent,
// Escape, an empty list, a click on the arrow, and the strings as a pop-up menu.
#include "DialogDriver.h"
#include "UKeyCode.h"
#include "UMatrixClient.h"
#include "UMatrixView.h"
#include "FMessage.h"
#include "MenuTestSupport.h"
#include "UComboBox.h"
#include "UController.h"
#include "UDocWindow.h"
#include "PopupListLooks.h"
#include "UPopupSelector.h"
#include "UStringValue.h"
#include "UTextDisplay.h"
#include "UTimer.h"
#include "UUpDownBox.h"
#include "ValueTestSupport.h"
#include "WindowTestSupport.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {

// Runs the steps one after the other from a timer (each returns true when done).
using Steps = controltest::DialogDriver;

// Logs the text values it is told of.
class TextCommand : public CmObject {
public:
  void update(CmObject* changed, int32 message) override {
    // The cast gives null for an object that is not a value. Such senders are skipped, as are
    // messages other than a change, so the log holds nothing but texts.
    UValue* v = static_cast<UValue*>(CmObjectCast("UValue", changed));
    if (!v || message != UValue::kChanged) return;
    FString text;
    v->toString(text);
    told.push_back(text.text());
  }
  std::vector<std::string> told;
};

// Holds what the tests share: SetUp() makes the text value and the window, show() adds the list
// and the combo box, and during() runs an action that opens a pop-up together with the steps that
// answer it. Some tests call SetUp() and TearDown() themselves for each row, so both must work
// more than once on the same object.
class ComboBoxInputTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    text = new UStringValue("Beta");
    // Connected before a combo box exists, so each later change of the text reaches the log.
    text->setCommand(&textCommand, 1, false);
    window = new UDocWindow(URect(150, 150, 470, 390), UWindow::kResizable, "combo");
  }
  void TearDown() override {
    // The window is closed first and the loop runs for a moment, so that closing is finished
    // before the controller is reset and the values go.
    if (window) window->close();
    window = nullptr;
    runLoopFor(30);
    UController::get().reset();
    if (text) {
      // The command is a member of the fixture, so it is taken off the value before the reference
      // is dropped; the value may have other holders.
      text->setCommand(nullptr, 0, false);
      text->dropReference();
    }
    // Tests that never call show() have no list.
    if (list) list->dropReference();
    text = nullptr;
    list = nullptr;
    // The fixture object lives on when a test tears down between rows, so the texts of one row
    // have to be cleared for the next.
    textCommand.told.clear();
  }
  void show(const char** strings) {
    list = new UStringListValue(strings);
    // Row 1 of the Greek names is "Beta", the text the fixture starts with, so list and text agree
    // at first.
    list->setValue(1);
    combo = new UComboBox(URect(20, 20, 160, 40), 0, text, list, "");
    window->addView(combo);
    window->show();
    // Real input needs a window that is on the screen. A failed assertion leaves only this method,
    // not the test that called it.
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    // Key presses go to the active window, so this comes before any test sends one.
    windowtest::activate(window);
    runLoopFor(50);
  }
  // The screen point of the dropped-down list's row.
  UPoint rowPoint(int32 row) {
    // The list hangs below the control, so its rows start at the control's height. With rows 16
    // high under a control of 20, row 2 would have its middle at 20 + 32 + 8 = 60.
    UPoint p(10, combo->getHeight() + row * controltest::popupListRowHeight() +
                     controltest::popupListRowHeight() / 2);
    combo->localToScreen(p);
    return p;
  }
  // Runs the action (which opens a pop-up) while the steps run from a timer.
  int32 during(const std::function<int32()>& action, std::vector<Steps::Step> steps) {
    // The action does not return until its pop-up is closed, so the steps that close it cannot
    // simply follow it. They are driven by a timer that fires while the action is still waiting.
    Steps driver(std::move(steps));
    UTimer* timer = UController::get().addTimer(&driver, 0, 50);
    const int32 result = action();
    // The timer points to the local driver and must be gone before the driver is.
    UController::get().removeTimer(timer);
    runLoopFor(50);
    // Each caller passes two steps, one that waits for the pop-up and one that acts on it. Fewer
    // done means that the pop-up closed, or never opened, before they had run. A caller with a
    // third step would need another number here.
    EXPECT_EQ(driver.done(), 2u);
    return result;
  }
  Steps::Step clickRow(int32 row) {
    return [this, row] {
      // The look of the list can be taken only while it is open, so it is noted before the click
      // that closes it.
      if (UWindow* open = UPopupSelector::getOpenWindow()) {
        shownAsStringList = controltest::showsAStringList(open);
        windowtest::screenshot(open, "combo_box_list");
      }
      const UPoint p = rowPoint(row);
      windowtest::moveMouse(p.h, p.v);
      windowtest::click(p.h, p.v);
      // Done after one go, so the click is not sent a second time.
      return true;
    };
  }
  static bool isOpen() { return UPopupSelector::isOpen(); }

  bool shownAsStringList = false;
  TextCommand textCommand;
  UStringValue* text = nullptr;
  UStringListValue* list = nullptr;
  UComboBox* combo = nullptr;
  UWindow* window = nullptr;
};

const char* kGreek[] = {"Alpha", "Beta", "Gamma", nullptr};

TEST_F(ComboBoxInputTest, TheDownKeyDropsTheListAndAClickChoosesAString) {
  struct Case {
    const char* name;
    bool updateTarget;
    std::vector<std::string> told;
  };
  // In both rows the text ends as "Gamma" and the list's own command is told; the flag decides
  // only whether the text value's command hears of it.
  const Case cases[] = {
      {"the text value's command is told", true, {"Gamma"}},
      {"no target update on select", false, {}},
  };
  TearDown(); // each case sets up its own
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    show(kGreek);
    combo->setFlags(k.updateTarget ? UComboBox::kUpdateTargetOnSelect : 0);
    RecordingCommand listCommand;
    list->setCommand(&listCommand, 2, false);
    // The key code sits from bit 8 upwards. The call returns only when the list has closed again,
    // and the 2 and -1 merely tell whether the key was taken; the chosen row is checked through
    // the list value.
    const int32 row = during([&] { return combo->onKeyDown(UKeyCode::kKeyDown << 8) ? 2 : -1; },
                             {[&] { return isOpen(); }, clickRow(2)});
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(shownAsStringList) << "the list is the trees' string list";
    // Messages still waiting are delivered before the logs are compared, so that a missing entry
    // means it was never sent.
    deliverDeferred();
    EXPECT_EQ(list->getValue(), 2);
    EXPECT_EQ(listCommand.log, (std::vector<std::string>{"update 2 msg 1"}));
    FString shown;
    text->toString(shown);
    EXPECT_STREQ(shown.text(), "Gamma");
    EXPECT_EQ(textCommand.told, k.told);
    EXPECT_EQ(text->getCommand(), &textCommand) << "the command is back";
    EXPECT_EQ(UController::get().getFocusView(), combo->getEditView());
    // This command lives only for one turn of the loop, while the list lives until TearDown(), so
    // the list must let go of it first.
    list->setCommand(nullptr, 0, false);
    TearDown();
  }
  SetUp(); // for the fixture's own tear-down
}

TEST_F(ComboBoxInputTest, TheDownKeyDropsTheListWithAnyModifiers) {
  show(kGreek);
  for (const int32 modifiers : {0, 1, 2, 4}) {
    SCOPED_TRACE(modifiers);
    bool opened = false;
    const int32 row = during(
        [&] {
          // Modifiers go in from bit 16, above the key code; a modifier of 2 adds 0x20000. The
          // list has to open whichever of them is held.
          const bool taken = combo->onKeyDown((modifiers << 16) | (UKeyCode::kKeyDown << 8));
          return taken ? 0 : -2;
        },
        {[&] { return opened = isOpen(); },
         [&] {
           windowtest::pressKey("Escape");
           return true;
         }});
    EXPECT_TRUE(opened);
    EXPECT_EQ(row, 0) << "the key is taken";
  }
  EXPECT_EQ(list->getValue(), 1) << "Escape chose nothing";
}

TEST_F(ComboBoxInputTest, EscapeLeavesTextAndList) {
  show(kGreek);
  const int32 row = during([&] { return combo->dropDown(); }, {[&] { return isOpen(); },
                                                               [&] {
                                                                 windowtest::pressKey("Escape");
                                                                 return true;
                                                               }});
  // Minus one is the answer when the list closes without a choice.
  EXPECT_EQ(row, -1);
  EXPECT_EQ(list->getValue(), 1);
  FString shown;
  text->toString(shown);
  EXPECT_STREQ(shown.text(), "Beta");
  EXPECT_TRUE(textCommand.told.empty());
}

TEST_F(ComboBoxInputTest, AnEmptyListDropsOneEmptyRow) {
  const char* none[] = {nullptr};
  show(none);
  // With no strings the range shrinks to the single value -1, which means no row.
  EXPECT_EQ(list->getMin(), -1);
  EXPECT_EQ(list->getMax(), -1);
  const int32 row =
      during([&] { return combo->dropDown(); }, {[&] { return isOpen(); }, clickRow(0)});
  // The click does land on the one empty row, so the call reports row 0, but the list's range has
  // no 0 and its value stays -1.
  EXPECT_EQ(row, 0);
  EXPECT_EQ(list->getValue(), -1);
  FString shown;
  text->toString(shown);
  EXPECT_STREQ(shown.text(), "");
}

TEST_F(ComboBoxInputTest, AClickOnTheArrowDropsTheListDown) {
  show(kGreek);
  UUpDownBox* arrow = combo->getArrow();
  ASSERT_NE(arrow, nullptr);
  // The middle of the arrow in its own coordinates, turned into a screen point in the next step.
  UPoint p(UComboBox::kArrowWidth / 2, arrow->getHeight() / 2);
  arrow->localToScreen(p);
  during(
      [&] {
        windowtest::click(p.h, p.v);
        // The click does not wait for the list, so the loop has to run here until the choice has
        // arrived and the list is closed. The value starts at 1, so a 0 can only come from
        // choosing the first row.
        runLoopUntil([&] { return list->getValue() == 0 && !isOpen(); }, 4000);
        return 0;
      },
      {[&] { return isOpen(); }, clickRow(0)});
  EXPECT_EQ(list->getValue(), 0);
  FString shown;
  text->toString(shown);
  EXPECT_STREQ(shown.text(), "Alpha");
  EXPECT_EQ(textCommand.told, (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(arrow->getValue()->getValue(), 0) << "the arrow is released";
}

TEST_F(ComboBoxInputTest, TheStringsAsAMenuCheckTheCurrentText) {
  show(kGreek);
  std::vector<bool> checked;
  // The first step only waits until the menu shows its first item. The second asks for the
  // rectangle again, since each step has its own, and returns false to be tried again if it is not
  // there.
  const int32 chosen =
      during([&] { return combo->showAsMenu(); }, {[&] {
                                                     URect entry;
                                                     return menutest::openItemRect(0, entry);
                                                   },
                                                   [&] {
                                                     URect entry;
                                                     if (!menutest::openItemRect(0, entry))
                                                       return false;
                                                     menutest::clickIn(entry);
                                                     return true;
                                                   }});
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(list->getValue(), 0);
  FString shown;
  text->toString(shown);
  EXPECT_STREQ(shown.text(), "Alpha");
  EXPECT_EQ(textCommand.told, (std::vector<std::string>{"Alpha"}));
}

// The string list of an open pop-up window, or null.
UMatrixView* comboTestOpenList(UView* view) {
  if (!view) return nullptr;
  // The type is checked by name before the cast. The search goes depth first and stops at the
  // first string list it meets.
  if (view->isTypeOf("UStringList")) return static_cast<UMatrixView*>(view);
  for (int32 i = 0; i < view->countSubviews(); ++i)
    if (UMatrixView* found = comboTestOpenList(view->getSubview(i))) return found;
  return nullptr;
}

// The dropped-down list is a selecting string list (style 0x1070012) that opens with the
// current string's row in view, however far down the list it lies.
TEST_F(ComboBoxInputTest, TheListOpensWithTheCurrentRowInView) {
  const char* many[] = {"s0", "s1", "s2", "s3",  "s4",  "s5",   "s6",
                        "s7", "s8", "s9", "s10", "s11", nullptr};
  show(many);
  // Row 10 of rows 0 to 11 is near the end, where a list opened at its top may not reach.
  list->setValue(10);
  uint32 style = 0;
  URect row, shown;
  const int32 chosen = during(
      [&] { return combo->dropDown(); },
      {[&] { return isOpen(); },
       [&] {
         UMatrixView* open = comboTestOpenList(UPopupSelector::getOpenWindow());
         // Returning false makes the driver try again, so the step waits for the list and its cell
         // instead of failing on a window that is still being filled.
         if (!open) return false;
         style = open->getMatrixStyle();
         if (!open->getCellRect(0, 10, row)) return false;
         UPoint corner(row.left, row.top);
         // The cell's rectangle is in the coordinates of the scrolled client, so its corner is
         // converted through the client. The list's own frame below goes through the list itself,
         // and both end up as screen coordinates that can be compared.
         open->getMatrixClient()->localToScreen(corner);
         row = URect(corner.h, corner.v, corner.h + row.getWidth(), corner.v + row.getHeight());
         UPoint top(0, 0);
         open->localToScreen(top);
         shown = URect(top.h, top.v, top.h + open->getWidth(), top.v + open->getHeight());
         // Sent last, because the list and its rectangles are gone once it closes.
         windowtest::pressKey("Escape");
         return true;
       }});
  EXPECT_EQ(chosen, -1);
  EXPECT_EQ(style, 0x1070012u);
  EXPECT_GE(row.top, shown.top) << "row 10 is in the list's view";
  EXPECT_LE(row.bottom, shown.bottom) << "row 10 is in the list's view";
  // An empty rectangle could lie within the limits by chance and prove nothing.
  EXPECT_FALSE(row.isEmpty());
}

// The name and the value width go to the text field the combo box makes.
TEST_F(ComboBoxInputTest, TheTextFieldTakesTheNameAndTheValueWidth) {
  const int32 sizeDisplay = 0x10;
  auto* named = new UComboBox(URect(20, 20, 160, 40), sizeDisplay, text, nullptr, "Name", 60);
  window->addView(named);
  auto* field = static_cast<UTextDisplay*>(CmObjectCast("UTextEdit", named->getEditView()));
  ASSERT_NE(field, nullptr);
  EXPECT_STREQ(field->titleString().text(), "Name");
  EXPECT_EQ(field->getValueWidth(), 60);
  EXPECT_EQ(field->getStyle() & sizeDisplay, sizeDisplay);
  EXPECT_STREQ(named->titleString().text(), "") << "the name is the field's";
}

TEST_F(ComboBoxInputTest, WithoutAListNothingDropsDown) {
  combo = new UComboBox(URect(20, 20, 160, 40), 0, text, nullptr, "");
  window->addView(combo);
  // Called directly and not through during(): without a list both return at once, and there is no
  // pop-up that would need steps to close it.
  EXPECT_EQ(combo->dropDown(), -1);
  EXPECT_EQ(combo->showAsMenu(), -1);
  // The state is asked for after the key was handled. The check fails only if the key was taken
  // and a list is open; a key taken with nothing opened passes.
  EXPECT_FALSE(combo->onKeyDown(UKeyCode::kKeyDown << 8) && isOpen());
  // The control is 140 wide and 20 high. The text field ends where the arrow begins, at 140 less
  // the arrow's width, so the two meet without overlapping.
  EXPECT_EQ(combo->getEditView()->getFrame(), URect(0, 0, 140 - UComboBox::kArrowWidth, 20));
  // The arrow: a down button over the right edge, one pixel shorter than the control.
  ASSERT_NE(combo->getArrow(), nullptr);
  EXPECT_EQ(combo->getArrow()->getFrame(), URect(140 - UComboBox::kArrowWidth, 0, 140, 19));
  EXPECT_EQ(combo->getArrow()->getStyle(), UUpDownBox::kDown);
  EXPECT_EQ(combo->getArrow()->getAttachment(), UView::kAttachRight);
  EXPECT_EQ(combo->getArrow()->getValue()->getTag(), UComboBox::kArrowTag);
  EXPECT_TRUE(combo->isTypeOf("UControl"));
  EXPECT_STREQ(combo->getClassName(), "UComboBox");
}
} // namespace
