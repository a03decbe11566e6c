// Option menus and option toggles without a display: the keys and the wheel with what the
// command hears, the menu built from a value's states, the field's geometry, the text of a
// command menu, the arrow glyph's pixels, the toggle's steps, a new menu, and the empty
// cases (no states, no items) that must neither crash nor pop anything up.
#include "FClassRegistry.h"
#include "FMessage.h"
#include "UBitmap.h"
#include "UMenu.h"
#include "UMenuValue.h"
#include "UOptionMenu.h"
#include "UOptionToggle.h"
#include "SchemeElementLog.h"
#include "UScheme.h"
#include "USubRectView.h"
#include "USwitch.h"
#include "ValueTestSupport.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
// These tests drive real option menus, toggles, cell grids and picture switches by calling their
// key, mouse, wheel and draw methods directly, then compare the value, the command's log, the
// rectangles or the pixels with a table of cases. Most tests build fresh objects for each case, so
// no case inherits state from the one before. Objects are reference counted: a test drops what it
// created, and clears a command that lives on the stack from a value before letting go of it.
// Updates to a command are checked only after the deferred work has been delivered.
class OptionMenuTest : public ViewTest {};

constexpr int32 kCtrl = 0x2;

// The key code sits from bit 8 up and the modifiers from bit 16 up, so keyEvent(14, kCtrl) gives
// 0xE00 | 0x20000 = 0x20E00. The low eight bits stay zero.
int32 keyEvent(int32 code, int32 modifiers = 0) { return (code << 8) | (modifiers << 16); }

// A value 0..4 over a plain option menu (a menu built from the states).
struct MenuOverValue {
  // The start value is set before the command is attached, so the expected logs hold only what the
  // keys and the wheel cause, not the set-up.
  MenuOverValue(int32 start, int32 style = 0) {
    value = new UIntValue(0, 4);
    value->setValue(start);
    value->setCommand(&command, 7, false);
    menu = new UOptionMenu(URect(0, 0, 120, 20), style, value, "", 80);
  }
  // The command is a member of this struct and goes away right after this body, so the value must
  // forget it first, in case something else still holds the value.
  ~MenuOverValue() {
    menu->dropReference();
    value->setCommand(nullptr, 0, false);
    value->dropReference();
  }
  RecordingCommand command;
  UIntValue* value;
  UOptionMenu* menu;
};

// Each stepping key moves by one state and stops at 0 and 4 without wrapping: page up from 3 gives
// 2, not 0. A handled key tells the command even when the value can't move, as with up at 0 or
// ctrl with down. A key that isn't handled leaves both the value and the log alone.
TEST_F(OptionMenuTest, KeysStepThroughTheStatesAndTellTheCommand) {
  struct Case {
    const char* name;
    int32 start;
    int32 key;
    int32 modifiers;
    bool handled;
    int32 expected;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"up from 2", 2, 12, 0, true, 1, {"update 1 msg 1"}},
      {"up at the minimum tells 0 again", 0, 12, 0, true, 0, {"update 0 msg 1"}},
      {"page up", 3, 15, 0, true, 2, {"update 2 msg 1"}},
      {"keypad minus", 1, 37, 0, true, 0, {"update 0 msg 1"}},
      {"home", 3, 10, 0, true, 0, {"update 0 msg 1"}},
      {"down", 1, 14, 0, true, 2, {"update 2 msg 1"}},
      {"down at the maximum", 4, 14, 0, true, 4, {"update 4 msg 1"}},
      {"page down", 0, 16, 0, true, 1, {"update 1 msg 1"}},
      {"keypad plus", 3, 35, 0, true, 4, {"update 4 msg 1"}},
      {"end", 1, 9, 0, true, 4, {"update 4 msg 1"}},
      {"ctrl down only repeats the value", 2, 14, kCtrl, true, 2, {"update 2 msg 1"}},
      {"space without focus-on-click", 2, 7, 0, false, 2, {}},
      {"an unknown key", 2, 20, 0, false, 2, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MenuOverValue s(k.start);
    EXPECT_EQ(s.menu->onKeyDown(keyEvent(k.key, k.modifiers)), k.handled);
    // The log is compared only after the deferred deliveries have run; without this step an update
    // still waiting would be missed.
    deliverDeferred();
    EXPECT_EQ(s.value->getValue(), k.expected);
    EXPECT_EQ(s.command.log, k.told);
  }
}

// The start value 2 lies in the middle of 0..4, so a step in either direction would show. The key
// is refused with false, but the wheel message is still answered with 1, as if it had been used.
TEST_F(OptionMenuTest, ADisabledOrCommandMenuTakesNoKeysAndSwallowsTheWheel) {
  MenuOverValue disabled(2);
  disabled.value->setEnabled(false);
  MenuOverValue command(2, UOptionMenu::kCommandMenu);
  FMessage wheel("Wheel");
  wheel.setInt("Distance", -1);
  for (MenuOverValue* s : {&disabled, &command}) {
    EXPECT_FALSE(s->menu->onKeyDown(keyEvent(14)));
    EXPECT_EQ(s->menu->handleMessage(wheel), 1);
    deliverDeferred();
    EXPECT_EQ(s->value->getValue(), 2);
    EXPECT_TRUE(s->command.log.empty());
  }
}

// A step that lands on a separator goes on in the same direction. From One (0) a distance of -1
// aims at 1, finds the separator and ends on Two (2); from Two a distance of 1 passes the
// separator back to 0. At Three there is no further item, so the value stays 3, yet the message
// still counts as handled.
TEST_F(OptionMenuTest, TheWheelStepsAgainstItsDirectionAndSkipsSeparators) {
  struct Case {
    const char* name;
    int32 distance;
    int32 valueStyle;
    int32 start;
    int32 expected;
  };
  // Items: One (0), ~-~ (1), Two (2), Three (3).
  const Case cases[] = {
      {"down a notch steps up over the separator", -1, 0, 0, 2},
      {"up a notch steps down over the separator", 1, 0, 2, 0},
      {"up a notch from Three", 1, 0, 3, 2},
      {"a reversed value steps with the wheel", 1, UValue::kReversed, 0, 2},
      {"at the end nothing moves", -1, 0, 3, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UMenu* items = new UMenu("Pick");
    items->addCommandItem("One", 0, nullptr);
    items->addSeparator();
    items->addCommandItem("Two", 0, nullptr);
    items->addCommandItem("Three", 0, nullptr);
    UOptionMenu* m = new UOptionMenu(URect(0, 0, 120, 20), 0, items, "", 80, false);
    // The creator's reference can go at once, because the control and its menu value hold their
    // own; the items live until m is dropped below.
    items->dropReference();
    // This value was made by the control from the items. The test takes no reference to it, so it
    // is used only while m is alive.
    UValue* v = m->getValue();
    if (k.valueStyle) v->setStyle(k.valueStyle);
    v->setValue(k.start);
    FMessage wheel("Wheel");
    wheel.setInt("Distance", k.distance);
    EXPECT_EQ(m->handleMessage(wheel), 1);
    EXPECT_EQ(v->getValue(), k.expected);
    m->dropReference();
  }
}

// The menu is built by stepping the value through its range and reading the text of each state, so
// the value has to come back to where it was. For the range 2..4 with 3 current, the items are
// "2", "3" and "4", and the one at index 1 has the check mark.
TEST_F(OptionMenuTest, AValueMenuHasOneItemPerStateAndPutsTheValueBack) {
  struct Case {
    const char* name;
    int32 low, high, current;
    bool menuBreak, noCheck;
    std::vector<std::string> titles;
    int32 checked; // index of the checked item, -1 none
  };
  const Case cases[] = {
      {"three states", 2, 4, 3, false, false, {"2", "3", "4"}, 1},
      {"no check mark", 2, 4, 3, true, true, {"2", "3", "4"}, -1},
      {"one state", 0, 0, 0, false, false, {"0"}, 0},
      {"negative states", -2, 0, -2, false, false, {"-2", "-1", "0"}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UIntValue* v = new UIntValue(k.low, k.high);
    v->setValue(k.current);
    RecordingCommand command;
    v->setCommand(&command, 1, false);
    UMenu* menu = UOptionMenu::buildValueMenu(v, &command, k.menuBreak, k.noCheck);
    ASSERT_NE(menu, nullptr);
    // This has to be an assertion that stops the test: the loop below indexes the expected titles
    // by item number and would run past their end if the menu had more items.
    ASSERT_EQ(menu->countItems(), static_cast<int32>(k.titles.size()));
    for (int32 i = 0; i < menu->countItems(); ++i) {
      UMenuItem* item = menu->getItem(i);
      EXPECT_EQ(std::string(item->getTitle().text()), k.titles[static_cast<size_t>(i)]);
      // The tag carries the state itself and not the item's position: in the range -2..0 the first
      // item has tag -2.
      EXPECT_EQ(item->getTag(), k.low + i);
      EXPECT_EQ(item->getTarget(), &command);
      EXPECT_EQ(item->isChecked(), i == k.checked) << "item " << i;
    }
    EXPECT_EQ((menu->getFlags() & UMenuItem::kMenuBreak) != 0, k.menuBreak);
    EXPECT_NE(menu->getFlags() & UMenuItem::kFixedMnemonic, 0u);
    // Delivering here gives any update queued during the building a chance to reach the log, so
    // the empty log checked below means something.
    deliverDeferred();
    EXPECT_EQ(v->getValue(), k.current);
    // A value left muted would keep quiet about later changes as well, so the builder must undo
    // its muting along with its stepping.
    EXPECT_FALSE(v->isMuted());
    EXPECT_TRUE(command.log.empty()) << "stepping through the states is silent";
    menu->dropReference();
    v->setCommand(nullptr, 0, false);
    v->dropReference();
  }
}

TEST_F(OptionMenuTest, NothingToShowPopsNothingUp) {
  // A value whose range is empty builds an empty menu, and an empty menu value's menu is
  // empty: neither pops up, and the value stays.
  UIntValue* v = new UIntValue(0, 0);
  // A maximum below the minimum leaves no states: -1 - 0 + 1 = 0.
  v->setMax(-1);
  UMenu* built = UOptionMenu::buildValueMenu(v, nullptr, false, false);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->countItems(), 0);
  built->dropReference();
  UMenuValue* empty = new UMenuValue(nullptr, false);
  empty->updateRange();
  // The result -1 means that no item was chosen. The call has to come back by itself, since there
  // is no user here to close a menu.
  EXPECT_EQ(UOptionMenu::popupValueMenu(UPoint(10, 10), empty, false, false), -1);
  // Keys and wheel over the empty menu stay inside its range and do not crash.
  UOptionMenu* m = new UOptionMenu(URect(0, 0, 100, 20), 0, empty, "", 60);
  // The key counts as handled even though there is no item to go to, just as it does at the end of
  // a menu with items.
  EXPECT_TRUE(m->onKeyDown(keyEvent(14)));
  FMessage wheel("Wheel");
  wheel.setInt("Distance", -1);
  EXPECT_EQ(m->handleMessage(wheel), 1);
  FTypes::String text;
  m->getText(text);
  EXPECT_STREQ(text.text(), "");
  m->dropReference();
  empty->dropReference();
  v->dropReference();
}

// The expected rectangles are the text field's bounds inside the control, not its frame. The field
// is asked to be 80 wide and gives up the arrow box: 80 - 12 = 68 normally and 80 - 7 = 73 in the
// small look. Without a drop-down it keeps all 80, and the roll-over style uses the full 120. A
// border moves the field in by the metric on the left, top and bottom.
TEST_F(OptionMenuTest, TheFieldLeavesRoomForTheArrowBox) {
  const int32 m = UScheme::getCurrent()->getMetric(5);
  struct Case {
    const char* name;
    int32 style;
    URect expected;
  };
  const Case cases[] = {
      {"plain", 0, URect(0, 0, 68, 20)},
      {"small look", UTextDisplay::kLed, URect(0, 0, 73, 20)},
      {"no drop-down", UOptionMenu::kNoDropDown, URect(0, 0, 80, 20)},
      {"rollover takes the frame", UOptionMenu::kRollover, URect(0, 0, 120, 20)},
      {"border", UTextDisplay::kBorder, URect(m, m, m + 80 - 12, 20 - m)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UIntValue* v = new UIntValue(0, 3);
    UOptionMenu* o = new UOptionMenu(URect(0, 0, 120, 20), k.style, v, "", 80);
    EXPECT_EQ(o->getBounds(), k.expected) << rectText(o->getBounds());
    o->dropReference();
    v->dropReference();
  }
}

// The frame given is 300 wide, and the control replaces that width with the one it needs while its
// left edge stays at 10. A plain menu becomes title + 68 + 4 + 12 wide. The small border swaps in
// the smaller font and the 7 wide arrow box, and adds 1 in place of twice the metric. A command
// menu isn't resized.
TEST_F(OptionMenuTest, ATitledMenuSizesItselfToTitleFieldAndArrow) {
  UScheme* scheme = UScheme::getCurrent();
  // The title is measured with the scheme's own fonts, so the expected widths hold whatever fonts
  // the machine supplies.
  const int32 title = UFont::getStringWidth(scheme->getFont(1), "Mode");
  const int32 small = UFont::getStringWidth(scheme->getFont(2), "Mode");
  const int32 m = scheme->getMetric(5);
  struct Case {
    const char* name;
    int32 style;
    int32 expectedWidth;
  };
  // The field is 80 wide less the arrow box; the frame adds title + 4 + the arrow box.
  const Case cases[] = {
      {"plain", 0, title + 68 + 4 + 12},
      {"border", UTextDisplay::kBorder, title + 68 + 4 + 12 + 2 * m},
      {"small border", UTextDisplay::kBorder | UTextDisplay::kLed, small + 73 + 4 + 7 + 1},
      {"command menu keeps its frame", UOptionMenu::kCommandMenu, 300},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UIntValue* v = new UIntValue(0, 3);
    UOptionMenu* o = new UOptionMenu(URect(10, 10, 310, 30), k.style, v, "Mode", 80);
    EXPECT_EQ(o->getFrame().getWidth(), k.expectedWidth);
    EXPECT_EQ(o->getFrame().left, 10);
    EXPECT_TRUE(o->wantsFocus());
    o->dropReference();
    v->dropReference();
  }
}

// Both controls are built on the same menu, but each is asked for its value separately. Changing
// the value changes the text of the plain menu, while the command menu goes on showing "Actions".
TEST_F(OptionMenuTest, ACommandMenuShowsTheMenusTitle) {
  UMenu* items = new UMenu("Actions");
  items->addCommandItem("Copy", 0, nullptr);
  items->addCommandItem("Paste", 0, nullptr);
  UOptionMenu* plain = new UOptionMenu(URect(0, 0, 120, 20), 0, items, "", 80, false);
  UOptionMenu* command =
      new UOptionMenu(URect(0, 0, 120, 20), UOptionMenu::kCommandMenu, items, "", 80, false);
  items->dropReference();
  // The controls were built with the by-ids argument false, so 0 and 1 are item positions: 0 is
  // "Copy" and 1 is "Paste".
  for (int32 v : {0, 1}) {
    plain->getValue()->setValue(v);
    command->getValue()->setValue(v);
    FTypes::String a, b;
    plain->getText(a);
    command->getText(b);
    EXPECT_STREQ(a.text(), v == 0 ? "Copy" : "Paste");
    EXPECT_STREQ(b.text(), "Actions");
  }
  plain->dropReference();
  command->dropReference();
}

TEST_F(OptionMenuTest, MenusAreHeldAndANewMenuKeepsTheCommand) {
  UMenu* first = new UMenu("First");
  first->addCommandItem("A", 10, nullptr);
  UOptionMenu* o =
      new UOptionMenu(URect(0, 0, 120, 20), UOptionMenu::kMenuBreak, first, "", 80, true);
  EXPECT_EQ(o->getMenu(), first);
  EXPECT_TRUE(o->usesIds());
  EXPECT_NE(first->getFlags() & UMenuItem::kMenuBreak, 0u);
  EXPECT_EQ(first->getRefCount(), 3); // the creator, the menu value, the control
  RecordingCommand command;
  o->getValue()->setCommand(&command, 42, false);
  UMenu* second = new UMenu("Second");
  second->addCommandItem("B", 0, nullptr);
  second->addCommandItem("C", 0, nullptr);
  // Replacing the menu must release the old one twice, once for the control and once for the menu
  // value, which takes its count from 3 to 1. The command and its tag 42 must carry over to the
  // value that serves the new menu.
  o->setMenu(second);
  EXPECT_EQ(first->getRefCount(), 1);
  EXPECT_EQ(o->getMenu(), second);
  // The value is asked for again after setMenu(), so the checks look at the one the control uses
  // now.
  UValue* v = o->getValue();
  ASSERT_TRUE(v->isTypeOf("UMenuValue"));
  EXPECT_EQ(v->getCommand(), &command);
  EXPECT_EQ(v->getTag(), 42);
  EXPECT_TRUE(o->usesIds()) << "the by-ids flag stays";
  // The clone shares the menu value with the original. That is why the count below rises by one
  // for the second control and not by two.
  UOptionMenu* copy = static_cast<UOptionMenu*>(o->clone());
  EXPECT_EQ(copy->getMenu(), second);
  EXPECT_EQ(second->getRefCount(), 4); // the creator, the menu value, two controls
  copy->dropReference();
  // The command is a local object, so it is taken off the value while o still keeps that value
  // alive.
  v->setCommand(nullptr, 0, false);
  o->dropReference();
  // With both controls gone the menu value has gone too, and only the creator's reference is left.
  EXPECT_EQ(second->getRefCount(), 1);
  first->dropReference();
  second->dropReference();
}

TEST_F(OptionMenuTest, TheArrowIsTheDownGlyphCentredInTheBox) {
  // Box (40, 0, 52, 20): centre (40 + 6 - 1, 10) = (45, 10); segments from the centre
  // (-2,-1)-(3,-1), (-1,0)-(2,0), (0,1)-(1,1).
  const URect box(40, 0, 52, 20);
  TestCanvas canvas(60, 30, "option_menu_arrow");
  canvas.device().setPenColor(0);
  UOptionMenu::drawArrow(canvas.device(), box, 3);
  canvas.finish();
  // The Windows device paints both ends of a segment, so 43 to 48 gives six pixels; the other
  // device leaves out the last one and gives five. The string covers columns 40 to 51, one
  // character for each.
  EXPECT_EQ(canvas.row(9, 40, 51), kWindowsDevice ? "...######..." : "...#####....");
  EXPECT_EQ(canvas.row(10, 40, 51), kWindowsDevice ? "....####...." : "....###.....");
  EXPECT_EQ(canvas.row(11, 40, 51), kWindowsDevice ? ".....##....." : ".....#......");
  // The rows just above and below the glyph must stay blank, which pins its height to three rows.
  EXPECT_EQ(canvas.row(8, 40, 51), "............");
  EXPECT_EQ(canvas.row(12, 40, 51), "............");
}

namespace {
using ElementLog = SchemeElementLog;
} // namespace

// The framed field is the scheme's element 7 (8 while the value is disabled) around the
// bounds grown by metric 5, and the arrow box its element 9; the flat roll-over look, while
// the mouse is over an enabled control, is element 7 over the whole control.
TEST_F(OptionMenuTest, TheSchemeDrawsTheFieldTheArrowBoxAndTheRolloverFrame) {
  // The log is itself a scheme, copied from the current one, so metrics stay the same while it
  // records the kind and rectangle of the elements drawn.
  ElementLog* scheme = new ElementLog(*UScheme::getCurrent());
  UScheme* saved = UScheme::switchCurrent(scheme);
  const int32 m = scheme->getMetric(5);
  struct Case {
    const char* name;
    int32 style;
    bool enabled;
    bool hilite;
    std::vector<int32> kinds;
  };
  const Case cases[] = {
      {"framed", UTextDisplay::kBorder, true, false, {7, 9}},
      {"framed, disabled", UTextDisplay::kBorder, false, false, {8, 9}},
      {"plain", 0, true, false, {9}},
      {"rollover, mouse away", UOptionMenu::kRollover, true, false, {}},
      {"rollover, mouse over", UOptionMenu::kRollover, true, true, {7, 9}},
      {"rollover, mouse over, disabled", UOptionMenu::kRollover, false, true, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UIntValue* v = new UIntValue(0, 3);
    v->setEnabled(k.enabled);
    UOptionMenu* o = new UOptionMenu(URect(0, 0, 120, 20), k.style, v, "", 80);
    if (k.hilite) o->setHilite(true);
    // The log is shared by all the cases, so it is emptied just before drawing; otherwise elements
    // from the case before or from the set-up would be counted.
    scheme->drawn.clear();
    o->draw(o->getSizeRect());
    o->drawSubviews(o->getSizeRect());
    std::vector<int32> kinds;
    for (const ElementLog::Drawn& d : scheme->drawn) kinds.push_back(d.kind);
    EXPECT_EQ(kinds, k.kinds);
    // The rectangles are looked at only when the list is the expected one and holds something,
    // because back() and the first entry don't exist in an empty list.
    if (kinds == k.kinds && !kinds.empty()) {
      const URect box = o->arrowBox();
      EXPECT_EQ(scheme->drawn.back().r, box) << "the arrow box";
      if (k.style & UTextDisplay::kBorder) {
        URect field = o->getBounds();
        // The bounds have already lost the 12 wide arrow box, so it is added back before growing
        // by the metric. With a metric of 2, the bounds (2, 2, 70, 18) become (2, 2, 82, 18) and
        // then (0, 0, 84, 20).
        field.right += 12;
        field.inset(-m);
        EXPECT_EQ(scheme->drawn[0].r, field) << rectText(scheme->drawn[0].r);
      }
      if (k.style & UOptionMenu::kRollover) {
        EXPECT_EQ(scheme->drawn[0].r, o->getSizeRect());
      }
    }
    o->dropReference();
    v->dropReference();
  }
  // The former scheme is put back before the log is dropped, so the current scheme never refers to
  // an object that is gone.
  UScheme::restoreCurrent(saved);
  scheme->dropReference();
}

// The framed arrow box reaches out by metric 5 minus 1 at its top, right and bottom; in the
// application's dialog scheme it comes back in by 1 on all three, in any other scheme only at
// the top.
TEST_F(OptionMenuTest, TheFramedArrowBoxFollowsTheDialogSchemesRule) {
  // Both schemes are copies of the same one, so they agree in their metrics and differ only in
  // which of them is registered as the dialog scheme.
  UScheme* other = new UScheme(*UScheme::getCurrent());
  UScheme* dialog = new UScheme(*UScheme::getCurrent());
  UScheme::setDialogScheme(dialog);
  const int32 m = dialog->getMetric(5);
  struct Case {
    const char* name;
    UScheme* scheme;
    int32 inRightAndBottom;
  };
  const Case cases[] = {{"dialog scheme", dialog, 1}, {"another scheme", other, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UScheme* saved = UScheme::switchCurrent(k.scheme);
    UIntValue* v = new UIntValue(0, 3);
    UOptionMenu* o = new UOptionMenu(URect(0, 0, 120, 20), UTextDisplay::kBorder, v, "", 80);
    const URect b = o->getBounds();
    // With a metric of 2 the bounds are (2, 2, 70, 18). The box then has its top at 2 - 1 + 1 = 2
    // in both schemes; right and bottom are 70 + 12 + 1 - 1 = 82 and 18 in the dialog scheme, but
    // 83 and 19 in the other.
    const URect expected(b.right, b.top - (m - 1) + 1, b.right + 12 + (m - 1) - k.inRightAndBottom,
                         b.bottom + (m - 1) - k.inRightAndBottom);
    EXPECT_EQ(o->arrowBox(), expected) << rectText(o->arrowBox());
    o->dropReference();
    v->dropReference();
    UScheme::restoreCurrent(saved);
  }
  // The registration is cleared before the scheme is dropped, so later tests don't find a dialog
  // scheme that no longer exists.
  UScheme::setDialogScheme(nullptr);
  dialog->dropReference();
  other->dropReference();
}

// Both cases start at 0 in the range 0..2. The plain value goes up by one and wraps from 2 to 0;
// the toggle value moves only between the two ends and never stops at 1.
TEST_F(OptionMenuTest, TheToggleStepsAndWrapsAround) {
  struct Case {
    const char* name;
    int32 valueStyle;
    std::vector<int32> after;
  };
  const Case cases[] = {
      {"steps up", 0, {1, 2, 0, 1}},
      {"a toggle value jumps to the maximum", UValue::kToggle, {2, 0, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UIntValue* v = new UIntValue(0, 2);
    if (k.valueStyle) v->setStyle(k.valueStyle);
    RecordingCommand command;
    v->setCommand(&command, 3, false);
    UOptionToggle* t = new UOptionToggle(URect(0, 0, 80, 20), 0, v, "", 60);
    for (int32 expected : k.after) {
      // The value changes within the click itself, so it can be checked at once; the command's
      // updates are counted after the deliveries, one for each click.
      EXPECT_TRUE(t->onMouseDown(UPoint(5, 5)));
      EXPECT_EQ(v->getValue(), expected);
    }
    deliverDeferred();
    EXPECT_EQ(command.updates(), static_cast<int32>(k.after.size()));
    FMessage wheel("Wheel");
    wheel.setInt("Distance", 1);
    EXPECT_EQ(t->handleMessage(wheel), 0) << "the toggle leaves the wheel alone";
    t->dropReference();
    v->setCommand(nullptr, 0, false);
    v->dropReference();
  }
  // Without a value the toggle switches a boolean of its own.
  UOptionToggle* own = new UOptionToggle(URect(0, 0, 80, 20), 0, nullptr, "", 60);
  // A count of 1 means the toggle alone holds the value it made, so dropping the toggle releases
  // it too.
  EXPECT_EQ(own->getValue()->getRefCount(), 1);
  own->onMouseDown(UPoint(1, 1));
  EXPECT_EQ(own->getValue()->getValue(), 1);
  own->dropReference();
}

// The registry must make each control from its name alone, with no frame or value passed in, and
// the object must report that same name and still count as a text display and a control.
TEST_F(OptionMenuTest, ClassRecordsMakeTheOptionControlsByName) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  for (const char* name : {"UOptionMenu", "UOptionToggle"}) {
    SCOPED_TRACE(name);
    CmObject* o = registry->createObject(name);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->getClassName(), name);
    EXPECT_TRUE(o->isTypeOf("UTextDisplay"));
    EXPECT_TRUE(o->isTypeOf("UControl"));
    o->dropReference();
  }
}
} // namespace

namespace {
class SubRectsTest : public ViewTest {};

// In row order, index 5 with three per line is row 5 / 3 = 1 and column 5 % 3 = 2, so the cell
// starts at (20, 8). In column order the two swap: column 1 and row 2, starting at (10, 16). An
// index outside the grid or a line length of 0 gives the empty rectangle.
TEST_F(SubRectsTest, CellsLieInRowOrColumnOrder) {
  struct Case {
    const char* name;
    int32 perLine, count, order, index;
    URect expected;
  };
  // Cells of 10 x 8, three per line, seven of them.
  const Case cases[] = {
      {"row order, first", 3, 7, 0, 0, URect(0, 0, 10, 8)},
      {"row order, sixth", 3, 7, 0, 5, URect(20, 8, 30, 16)},
      {"row order, last", 3, 7, 0, 6, URect(0, 16, 10, 24)},
      {"column order, sixth", 3, 7, USubRects::kColumnOrder, 5, URect(10, 16, 20, 24)},
      {"column order, last", 3, 7, USubRects::kColumnOrder, 6, URect(20, 0, 30, 8)},
      {"outside the grid", 3, 7, 0, 7, URect()},
      {"a negative index", 3, 7, 0, -1, URect()},
      {"no cells per line", 0, 7, 0, 2, URect()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    USubRects grid(k.perLine, k.count, 10, 8, k.order);
    // The rectangle starts with values that match no case, so a call that returned without writing
    // to it would fail the cases that expect an empty one.
    URect r(1, 2, 3, 4);
    grid.getCellRect(r, k.index);
    EXPECT_EQ(r, k.expected) << rectText(r);
  }
}

// Seven cells at three per line need three lines, the last one partly filled, which makes 30 x 24.
// A single short line is only as long as its cells: two of four possible cells give 2 * 10 = 20,
// not 40. A line length of 0 must be caught before it is used as a divisor.
TEST_F(SubRectsTest, TheBoundsHoldEveryCell) {
  struct Case {
    const char* name;
    int32 perLine, count, order;
    URect expected;
  };
  const Case cases[] = {
      {"three rows of up to three", 3, 7, 0, URect(0, 0, 30, 24)},
      {"three columns of up to three", 3, 7, USubRects::kColumnOrder, URect(0, 0, 30, 24)},
      {"one row", 4, 2, 0, URect(0, 0, 20, 8)},
      {"one column", 4, 2, USubRects::kColumnOrder, URect(0, 0, 10, 16)},
      {"no cells", 3, 0, 0, URect()},
      {"no cells per line", 0, 5, 0, URect()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    USubRects grid(k.perLine, k.count, 10, 8, k.order);
    URect b;
    grid.getBounds(b);
    EXPECT_EQ(b, k.expected) << rectText(b);
  }
}
} // namespace

namespace {
class MenuSwitchTest : public ViewTest {};

// The strip is 24 high, so the two menu kinds see it as 24 / 6 = 4 frames and the multiple kind as
// 24 / 12 = 2. The height is divided by a number that depends on the value's states, which is why
// an empty range must not count as zero.
TEST_F(MenuSwitchTest, SwitchesWithoutStatesNeitherDivideByZeroNorPopUp) {
  struct Case {
    const char* name;
    int32 kind;
    int32 maximum;
    int32 frameHeight;
  };
  // A 8 x 24 strip: two frames per group; a value without states counts as one group.
  const Case cases[] = {
      {"menu without states", USwitchBase::kMenu, -1, 6},
      {"command menu without states", USwitchBase::kCommandMenu, -1, 6},
      {"multiple with maximum 0", USwitchBase::kMultiple, 0, 12},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UIntValue* v = new UIntValue(0, 1);
    v->setMax(k.maximum);
    RecordingCommand command;
    v->setCommand(&command, 1, false);
    UBitmap* strip = new UBitmap(8, 24);
    USwitch* s = new USwitch(URect(0, 0, 8, 6), v, strip, k.kind);
    // The switch holds its own reference to the strip, so the creator's can go before the frame
    // height is asked for.
    strip->dropReference();
    EXPECT_EQ(s->frameHeight(), k.frameHeight);
    // The value is read after setMax(), so any change made by the smaller range isn't mistaken for
    // an effect of the click.
    const int32 before = v->getValue();
    if (k.kind != USwitchBase::kMultiple) {
      // The built menu is empty: nothing pops up and the value stays.
      EXPECT_TRUE(s->onMouseDown(UPoint(1, 1)));
      // The click counts as handled, but the switch must not stay pressed when there was no menu
      // to wait for.
      EXPECT_FALSE(s->isPressed());
      EXPECT_EQ(v->getValue(), before);
    }
    s->dropReference();
    v->setCommand(nullptr, 0, false);
    v->dropReference();
  }
}
} // namespace
