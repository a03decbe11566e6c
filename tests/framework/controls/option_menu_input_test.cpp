// Option menus and menu switches on the test display with real input: a click opens the
// menu, a click on an entry chooses it, Escape cancels, the wheel and the arrow keys step.
// Each test checks the value, what the command heard, and that the window shows the new
// text. The clicks inside the menu come from a timer, which keeps running while the
// system's menu tracking loop runs.
#include "DialogDriver.h"
#include "DrawTestSupport.h"
#include "FMessage.h"
#include "Gesture.h"
#include "MenuTestSupport.h"
#include "UDocWindow.h"
#include "UMenu.h"
#include "UMenuValue.h"
#include "UOptionMenu.h"
#include "UOptionToggle.h"
#include "UPopupList.h"
#include "PopupListLooks.h"
#include "UPopupSelector.h"
#include "UScheme.h"
#include "USwitch.h"
#include "UTextDisplay.h"
#include "UTimer.h"
#include "UValueBox.h"
#include "ValueTestSupport.h"
#include "WindowTestSupport.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// Runs the steps one after the other from a timer (each returns true when done).
using Driver = controltest::DialogDriver;

// The fixture holds one window and one control at a time. A test hands its control to show(),
// drives it with real input and then compares pixels, the value and the command's log. Cases that
// loop call closeWindow() themselves before they release what the control was using.
class OptionMenuInputTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
  }
  void TearDown() override {
    // Closing comes before the reset because closeWindow() still closes the window and runs the
    // loop for a moment, which needs the controller as the test had it.
    closeWindow();
    UController::get().reset();
  }
  void closeWindow() {
    if (window) window->close();
    // Clearing the pointer lets show(), a test and TearDown() call this one after the other: a
    // second call closes nothing and just runs the loop. The view pointer is left as it was, so
    // screenOf() and look() are for use between show() and the close.
    window = nullptr;
    runLoopFor(30);
  }
  void show(UView* control) {
    closeWindow();
    // The client area is 320 by 240 (470 - 150 and 390 - 150). Controls sit at (20, 20) or further
    // in, which leaves the window's own background at its top-left corner.
    window = new UDocWindow(URect(150, 150, 470, 390), UWindow::kResizable, "options");
    view = control;
    // The control goes straight into the window, so its frame is already in the window's
    // coordinates; look() relies on that.
    window->addView(control);
    window->show();
    // Pixels read before the first paint would not show the control. A failure here returns from
    // show() alone, and the calling test still runs on.
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    runLoopFor(100);
    windowtest::activate(window);
    runLoopFor(50);
  }
  UPoint screenOf(int32 x, int32 y) { return controltest::screenOf(view, x, y); }
  // The window's pixels over the control, to see that it shows something else.
  std::vector<uint32> look() { return windowtest::clientArea(window, view->getFrame()); }
  // Clicks the control, then the menu's entry at the position (-1: Escape instead), and
  // waits until the pop-up has returned.
  bool pick(int32 position, const std::function<void()>& whileOpen = nullptr) {
    // The steps share these locals by reference. The driver repeats a step until it returns true,
    // so a step that returns false is a wait: the second waits for the menu to appear, the third
    // for it to go away.
    bool clicked = false, closed = false;
    URect entry;
    Driver driver({[&] {
                     const UPoint p = screenOf(5, view->getHeight() / 2);
                     windowtest::click(p.h, p.v);
                     clicked = true;
                     return true;
                   },
                   [&] {
                     // Escape waits for the first entry as well (-1 becomes 0), so the key is not
                     // pressed before there is a menu to cancel.
                     if (!menutest::openItemRect(position < 0 ? 0 : position, entry)) return false;
                     // Called with the menu up and before the choice, which makes it the place to
                     // look at state that lasts no longer than the menu. It runs once, as this
                     // step then returns true.
                     if (whileOpen) whileOpen();
                     if (position < 0)
                       windowtest::pressKey("Escape");
                     else
                       menutest::clickIn(entry);
                     return true;
                   },
                   [&] {
                     // The menu counts as closed when its first entry has no rectangle any more.
                     closed = !menutest::openItemRect(0, entry);
                     return closed;
                   }});
    UTimer* timer = UController::get().addTimer(&driver, 0, 50);
    const bool ok = runLoopUntil([&] { return driver.finished(); }, 6000);
    // The timer was given the address of a local driver, so it has to go before this function
    // returns, also when the wait timed out.
    UController::get().removeTimer(timer);
    runLoopFor(150);
    EXPECT_TRUE(clicked);
    // The count tells where it stopped: with 1 the menu never showed the entry, with 2 it did not
    // close.
    EXPECT_TRUE(ok) << "steps done: " << driver.done();
    return ok;
  }

  UWindow* window = nullptr;
  // The control last given to show(); screenOf(), look() and pick() work on it.
  UView* view = nullptr;
};

// One choice from a menu and its result. The position counts entries from 0 while the value counts
// from its lowest state, so with states 1 to 4 position 2 gives 3. The told lines are the
// command's whole log, in order.
struct PickCase {
  const char* name;
  int32 position; // -1: Escape
  int32 expected;
  std::vector<std::string> told;
};

// On the screen the framed option menu's field frame and arrow box are the scheme's own
// drawing: the outer ring of each matches the scheme's element (7 for the field, 9 for the
// box) drawn alone at the same size.
TEST_F(OptionMenuInputTest, TheFieldAndTheArrowBoxAreTheSchemesElements) {
  UIntValue* value = new UIntValue(1, 4);
  UOptionMenu* menu =
      new UOptionMenu(URect(20, 20, 140, 44), UTextDisplay::kBorder, value, "", 100);
  show(menu);
  windowtest::screenshot(window, "option_menu_framed");
  UScheme* scheme = menu->getScheme();
  const URect& frame = menu->getFrame();
  // The ring of a rectangle as the scheme draws it and as the window shows it at (x0, y0).
  auto ringMismatches = [&](const URect& r, int32 kind, const char* picture) {
    // Draws the element on a canvas of the rectangle's size and counts the edge pixels that differ
    // from the window's. The rectangle is in the control's coordinates, so the control's frame
    // origin is added when reading the window.
    const int32 w = r.getWidth(), h = r.getHeight();
    TestCanvas alone(w, h, picture);
    // The canvas starts from the window's pixel at (5, 5), outside the control at (20, 20), so
    // pixels the element leaves open or blends have the same colour beneath them in both pictures.
    alone.device().setBrush(
        UBrush(UColor(static_cast<int32>(windowtest::clientPixel(window, 5, 5)))));
    alone.device().fillRect(URect(0, 0, w, h));
    scheme->drawElement(alone.device(), URect(0, 0, w, h), kind, nullptr);
    alone.finish();
    int32 mismatches = 0, compared = 0;
    for (int32 y = 0; y < h; ++y)
      for (int32 x = 0; x < w; ++x) {
        // Skips the interior, where the arrow would differ from the bare element. For a 16 by 20
        // rectangle 2 * 16 + 2 * 20 - 4 = 68 pixels are compared.
        if (x != 0 && y != 0 && x != w - 1 && y != h - 1) continue;
        ++compared;
        if (alone.pixel(x, y) !=
            windowtest::clientPixel(window, frame.left + r.left + x, frame.top + r.top + y))
          ++mismatches;
      }
    // An empty rectangle would run no loop and report 0 mismatches, which would look like a match.
    EXPECT_GT(compared, 0);
    return mismatches;
  };
  const URect box = menu->arrowBox();
  EXPECT_EQ(ringMismatches(box, UScheme::kRaisedPanelElement, "option_menu_box_alone"), 0);
  // The field's ring left of the arrow box.
  URect field = menu->getBounds();
  // The arrow's width is added to the bounds, and the negative inset then grows the rectangle
  // outwards by the scheme's metric, to reach the frame drawn around the text.
  field.right += menu->arrowWidth();
  field.inset(-scheme->getMetric(5));
  // The comparison stops where the arrow box begins, but the element is still drawn at the field's
  // full width: drawn at the shorter width it would have a right edge that the window does not
  // show there.
  URect left = field;
  left.right = box.left;
  const int32 w = field.getWidth(), h = field.getHeight();
  TestCanvas alone(w, h, "option_menu_field_alone");
  // Over the window's own background, which shows through the frame's soft edges.
  alone.device().setBrush(
      UBrush(UColor(static_cast<int32>(windowtest::clientPixel(window, 5, 5)))));
  alone.device().fillRect(URect(0, 0, w, h));
  scheme->drawElement(alone.device(), URect(0, 0, w, h), UScheme::kDataFieldElement, nullptr);
  alone.finish();
  int32 mismatches = 0;
  // Compares the two top and two bottom rows up to the arrow box; the next loop takes the two left
  // columns over the full height. Corner pixels are visited twice, which does not matter since the
  // sum has to be 0.
  for (int32 x = 0; x < left.getWidth(); ++x)
    for (int32 y : {0, 1, h - 2, h - 1})
      if (alone.pixel(x, y) !=
          windowtest::clientPixel(window, frame.left + field.left + x, frame.top + field.top + y))
        ++mismatches;
  for (int32 y = 0; y < h; ++y)
    for (int32 x : {0, 1})
      if (alone.pixel(x, y) !=
          windowtest::clientPixel(window, frame.left + field.left + x, frame.top + field.top + y))
        ++mismatches;
  EXPECT_EQ(mismatches, 0);
  // The control goes before the test gives up its own reference to the value the control shows.
  closeWindow();
  value->dropReference();
}

TEST_F(OptionMenuInputTest, AClickOpensTheStatesMenuAndAnEntrySetsTheValue) {
  const PickCase cases[] = {
      {"the third entry", 2, 3, {"update 3 msg 1"}},
      {"Escape cancels", -1, 1, {}},
  };
  for (const PickCase& k : cases) {
    SCOPED_TRACE(k.name);
    UIntValue* value = new UIntValue(1, 4);
    // The command lives on the stack and the value keeps its address, so it is detached at the end
    // of the pass, before it goes out of scope.
    RecordingCommand command;
    value->setCommand(&command, 9, false);
    UOptionMenu* menu = new UOptionMenu(URect(20, 20, 140, 40), 0, value, "", 100);
    show(menu);
    const std::vector<uint32> before = look();
    pick(k.position);
    // The command's messages are delivered here, before the log is compared; reading it earlier
    // could miss the update.
    deliverDeferred();
    EXPECT_EQ(value->getValue(), k.expected);
    EXPECT_EQ(command.log, k.told);
    // After Escape the value is still 1, so there is no new text to wait for.
    if (k.expected != 1) {
      EXPECT_TRUE(runLoopUntil([&] { return look() != before; })) << "the new text is shown";
    }
    windowtest::screenshot(window, std::string("option_menu_") + (k.position < 0 ? "esc" : "pick"));
    closeWindow();
    value->setCommand(nullptr, 0, false);
    value->dropReference();
  }
}

TEST_F(OptionMenuInputTest, APopupSelectMenuShowsAListOfTheStatesOrItems) {
  struct Case {
    const char* name;
    // Chooses what the value holds: an item's id when true, a state's number when false. Row 2
    // therefore means 30 in one case and 3 in the other.
    bool byIds;
    int32 row; // -1: Escape
    int32 expected;
  };
  // States 1..4 at 1, or items with ids 10, 20, 30 at 20; the list lies 5 pixels right of
  // and 3 below the control's bottom-left corner.
  const Case cases[] = {
      {"a state", false, 2, 3},
      {"an item's id", true, 2, 30},
      {"Escape", true, -1, 20},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RecordingCommand command;
    UValue* value = nullptr;
    // Stays null in the case with states, which is why the release at the end tests it.
    UMenu* items = nullptr;
    UOptionMenu* menu = nullptr;
    const int32 style = UOptionMenu::kPopupSelect;
    if (k.byIds) {
      items = new UMenu("Rates");
      items->addCommandItem("Ten", 10, nullptr);
      items->addCommandItem("Twenty", 20, nullptr);
      items->addCommandItem("Thirty", 30, nullptr);
      menu = new UOptionMenu(URect(20, 20, 140, 40), style, items, "", 100, true);
      // Here the value comes from the menu. The extra reference keeps it readable after the window
      // closes and lets both cases end with the same dropReference().
      value = menu->getValue();
      value->setValue(20);
      value->addReference();
    } else {
      value = new UIntValue(1, 4);
      menu = new UOptionMenu(URect(20, 20, 140, 40), style, value, "", 100);
    }
    menu->setPopupSize(URect(5, 3, 105, 83));
    // Attached after the value was set to 20, so the log starts empty and a pick has to leave
    // exactly one entry.
    value->setCommand(&command, 2, false);
    show(menu);
    bool clicked = false;
    bool shownAsStringList = false;
    // pick() finds entries in a native menu, but this style opens a window of its own, so the
    // steps ask UPopupSelector whether the list is open. What they see goes into flags that are
    // checked once the list is closed.
    Driver driver({[&] {
                     const UPoint p = screenOf(5, 10);
                     windowtest::click(p.h, p.v);
                     return true;
                   },
                   [&] { return UPopupSelector::isOpen(); },
                   [&] {
                     UWindow* open = UPopupSelector::getOpenWindow();
                     shownAsStringList = open && controltest::showsAStringList(open);
                     if (open) windowtest::screenshot(open, "option_menu_popup_list");
                     if (k.row < 0) {
                       windowtest::pressKey("Escape");
                     } else {
                       // The point is 10 pixels in from the list's left edge and 8 down into the
                       // row. For row 2 of a control 20 high that is x = 15 and y = 20 + 3 + 2 *
                       // row height + 8, measured from the control's corner.
                       const UPoint p =
                           screenOf(5 + 10, menu->getHeight() + 3 +
                                                k.row * controltest::popupListRowHeight() + 8);
                       windowtest::moveMouse(p.h, p.v);
                       windowtest::click(p.h, p.v);
                     }
                     clicked = true;
                     return true;
                   },
                   [&] { return !UPopupSelector::isOpen(); }});
    UTimer* timer = UController::get().addTimer(&driver, 0, 50);
    EXPECT_TRUE(runLoopUntil([&] { return driver.finished(); }, 6000))
        << "steps done: " << driver.done();
    UController::get().removeTimer(timer);
    runLoopFor(100);
    deliverDeferred();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(shownAsStringList) << "the list is the trees' string list";
    EXPECT_EQ(value->getValue(), k.expected);
    EXPECT_EQ(command.log.size(), k.row < 0 ? 0u : 1u);
    closeWindow();
    value->setCommand(nullptr, 0, false);
    value->dropReference();
    if (items) items->dropReference();
  }
}

TEST_F(OptionMenuInputTest, AMenuByIdsChecksTheCurrentItemAndSetsTheChosenId) {
  UMenu* items = new UMenu("Rates");
  items->addCommandItem("Ten", 10, nullptr);
  items->addCommandItem("Twenty", 20, nullptr);
  items->addCommandItem("Thirty", 30, nullptr);
  UOptionMenu* menu = new UOptionMenu(URect(20, 20, 140, 40), 0, items, "", 100, true);
  UValue* value = menu->getValue();
  // The current id is 20, the second item, so the marks read while the menu is open must be false,
  // true, false.
  value->setValue(20);
  RecordingCommand command;
  value->setCommand(&command, 4, false);
  std::vector<bool> checkedWhileOpen;
  show(menu);
  // The marks are copied during the pop-up because they are gone after it, as the check on the
  // second item below shows.
  pick(2, [&] {
    for (int32 i = 0; i < 3; ++i) checkedWhileOpen.push_back(items->getItem(i)->isChecked());
  });
  deliverDeferred();
  EXPECT_EQ(checkedWhileOpen, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(value->getValue(), 30);
  EXPECT_EQ(command.log, (std::vector<std::string>{"update 30 msg 1"}));
  EXPECT_FALSE(items->getItem(1)->isChecked()) << "the mark is taken off again";
  FTypes::String text;
  menu->getText(text);
  EXPECT_STREQ(text.text(), "Thirty");
  // The test took no reference to this value, so it detaches the command while the menu still
  // exists; the window is closed later, in TearDown().
  value->setCommand(nullptr, 0, false);
  items->dropReference();
}

TEST_F(OptionMenuInputTest, AnEditWrappedChoiceSendsTheEditAroundTheOldValue) {
  struct Case {
    const char* name;
    int32 position;
    std::vector<std::string> told;
  };
  // States 0..2 at 1: the old value inside the edit, then the new one.
  const Case cases[] = {
      {"another state", 2, {"BeginEdit", "update 1 msg 1", "EndEdit", "update 2 msg 1"}},
      {"the same state", 1, {"BeginEdit", "update 1 msg 1", "EndEdit"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UIntValue* value = new UIntValue(0, 2);
    // Set before the command is attached, so this change does not appear in the log, which is
    // compared whole and in order.
    value->setValue(1);
    value->setStyle(2);
    value->setEditWrapped(true);
    value->setSendsEdits(true);
    RecordingCommand command;
    value->setCommand(&command, 5, false);
    show(new UOptionMenu(URect(20, 20, 140, 40), 0, value, "", 100));
    pick(k.position);
    deliverDeferred();
    EXPECT_EQ(command.log, k.told);
    closeWindow();
    value->setCommand(nullptr, 0, false);
    value->dropReference();
  }
}

// A value change repaints the text displays at once, without waiting for any other paint:
// a native window draws nothing outside its paint, so the change must go through one.
TEST_F(OptionMenuInputTest, AValueChangeShowsAtOnceInTextDisplays) {
  struct Case {
    const char* name;
    UView* control;
    UIntValue* value;
  };
  std::vector<Case> cases;
  // Makes a value at 0 and a control showing it, and stacks the controls by the number of cases so
  // far: the tops are 20, 50 and 80, with 20 pixels of height and a gap of 10.
  auto add = [&](const char* name, auto make) {
    UIntValue* v = new UIntValue(0, 100);
    cases.push_back({name,
                     make(URect(20, 20 + 30 * static_cast<int32>(cases.size()), 140,
                                40 + 30 * static_cast<int32>(cases.size())),
                          v),
                     v});
  };
  add("text display", [](const URect& r, UValue* v) { return new UTextDisplay(r, 0, v, "", 100); });
  add("bordered full text display", [](const URect& r, UValue* v) {
    return new UFullTextDisplay(r, UTextDisplay::kBorder, v, "", 100);
  });
  add("value box", [](const URect& r, UValue* v) { return new UValueBox(r, 0, v, "", 100); });
  // The container starts at the window's origin, so the frames of the controls inside it can be
  // used as window coordinates below.
  UView* box = new UView(URect(0, 0, 320, 240), "");
  for (const Case& c : cases) box->addView(c.control);
  show(box);
  // The middle row of the control is enough to see the new text.
  auto middleRow = [&](UView* control) {
    const URect& f = control->getFrame();
    // A control from 20 to 40 is read along row 30, one pixel high.
    const int32 middle = (f.top + f.bottom) / 2;
    return windowtest::clientArea(window, URect(f.left, middle, f.right, middle + 1));
  };
  for (const Case& c : cases) {
    // Taken right before this control's own change, so the difference waited for comes from the
    // step from 0 to 57.
    const std::vector<uint32> before = middleRow(c.control);
    c.value->setValue(57);
    EXPECT_TRUE(runLoopUntil([&] { return middleRow(c.control) != before; }, 5000)) << c.name;
    c.value->dropReference();
  }
}

TEST_F(OptionMenuInputTest, AToggleStepsOnEachClickAndShowsTheState) {
  UIntValue* value = new UIntValue(0, 2);
  RecordingCommand command;
  value->setCommand(&command, 3, false);
  show(new UOptionToggle(URect(20, 20, 140, 40), 0, value, "", 100));
  // Kept for the end: after three clicks the value has gone 1, 2 and round to 0, and the pixels
  // must equal these again, with no trace of a press left.
  const std::vector<uint32> first = look();
  for (int32 expected : {1, 2, 0}) {
    const std::vector<uint32> before = look();
    const UPoint p = screenOf(10, 10);
    windowtest::click(p.h, p.v);
    ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == expected; })) << expected;
    EXPECT_TRUE(runLoopUntil([&] { return look() != before; })) << "redrawn for " << expected;
    runLoopFor(300); // not a double click
  }
  EXPECT_TRUE(runLoopUntil([&] { return look() == first; })) << "back to the first look";
  deliverDeferred();
  EXPECT_EQ(command.log,
            (std::vector<std::string>{"update 1 msg 1", "update 2 msg 1", "update 0 msg 1"}));
  value->setCommand(nullptr, 0, false);
  value->dropReference();
}

TEST_F(OptionMenuInputTest, ACommandMenuChecksNoItem) {
  UMenu* items = new UMenu("Actions");
  items->addCommandItem("Copy", 1, nullptr);
  items->addCommandItem("Paste", 2, nullptr);
  UOptionMenu* menu =
      new UOptionMenu(URect(20, 20, 140, 40), UOptionMenu::kCommandMenu, items, "", 100, false);
  UValue* value = menu->getValue();
  // Item 1 exists, so a menu that marked its current value would check "Copy". Starting away from
  // 0 also makes the final 0 a result of the choice and not of the starting state.
  value->setValue(1);
  std::vector<bool> checkedWhileOpen;
  show(menu);
  pick(0, [&] {
    for (int32 i = 0; i < 2; ++i) checkedWhileOpen.push_back(items->getItem(i)->isChecked());
  });
  EXPECT_EQ(checkedWhileOpen, (std::vector<bool>{false, false}));
  EXPECT_EQ(value->getValue(), 0);
  FTypes::String text;
  menu->getText(text);
  // The text stays the menu's title after a choice, unlike a menu by ids, which shows the chosen
  // item's.
  EXPECT_STREQ(text.text(), "Actions");
  items->dropReference();
}

TEST_F(OptionMenuInputTest, TheWheelAndTheArrowKeysStep) {
  UIntValue* value = new UIntValue(0, 4);
  value->setValue(2);
  RecordingCommand command;
  value->setCommand(&command, 6, false);
  UOptionMenu* menu = new UOptionMenu(URect(20, 20, 200, 40), 0, value, "Mode", 100);
  show(menu);
  std::vector<uint32> before = look();
  const UPoint p = screenOf(10, 10);
  windowtest::wheel(p.h, p.v, -1); // towards the user: the next state
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 3; }));
  EXPECT_TRUE(runLoopUntil([&] { return look() != before; })) << "redrawn";
  // The keys go to the focus view, so the menu takes the focus first; the wheel above worked by
  // the pointer's place.
  ASSERT_TRUE(UController::get().setFocusView(menu));
  // Up lowers the value and Down raises it: 3, 2, 1 and back to 2. Waiting for the value after
  // each key keeps one step from running into the next.
  controltest::tapKey(controltest::Key::Up);
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 2; }));
  controltest::tapKey(controltest::Key::Up);
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 1; }));
  controltest::tapKey(controltest::Key::Down);
  ASSERT_TRUE(runLoopUntil([&] { return value->getValue() == 2; }));
  deliverDeferred();
  EXPECT_EQ(command.log, (std::vector<std::string>{"update 3 msg 1", "update 2 msg 1",
                                                   "update 1 msg 1", "update 2 msg 1"}));
  value->setCommand(nullptr, 0, false);
  value->dropReference();
}

TEST_F(OptionMenuInputTest, MenuSwitchesPopUpTheirValuesStates) {
  struct Case {
    const char* name;
    int32 kind;
    int32 position;
    int32 expected;
    std::vector<std::string> told;
  };
  // States 0..3 at 1; a command menu's return to 0 is not told.
  const Case cases[] = {
      {"menu", USwitchBase::kMenu, 3, 3, {"update 3 msg 1"}},
      {"command menu goes back to 0 silently", USwitchBase::kCommandMenu, 2, 0, {"update 2 msg 1"}},
      {"menu cancelled", USwitchBase::kMenu, -1, 1, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UIntValue* value = new UIntValue(0, 3);
    value->setValue(1);
    RecordingCommand command;
    value->setCommand(&command, 8, false);
    USwitch* s = new USwitch(URect(20, 20, 60, 40), value, nullptr, k.kind);
    show(s);
    pick(k.position);
    deliverDeferred();
    EXPECT_EQ(value->getValue(), k.expected);
    // Keeps the lines that begin with "update" and drops other messages, so the cases compare
    // value changes alone.
    std::vector<std::string> updates;
    for (const std::string& line : command.log)
      if (line.rfind("update", 0) == 0) updates.push_back(line);
    EXPECT_EQ(updates, k.told);
    // The switch must be released once the pop-up has returned, after Escape as well as after a
    // choice.
    EXPECT_FALSE(s->isPressed());
    closeWindow();
    value->setCommand(nullptr, 0, false);
    value->dropReference();
  }
}
} // namespace
