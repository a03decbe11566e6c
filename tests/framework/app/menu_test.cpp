// The menu model without native menus: titles, ids, paths, mnemonics, the tidy-up of
// separators and empty submenus, states asked of the targets, shortcuts, the default menus
// of the application and the "Window" menu's list.
#include "CmIterator.h"
#include "FMessage.h"
#include "FNPath.h"
#include "FHostClassEntry.h"
#include "FSystemLanguage.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "UPluginMenuTarget.h"
#include "UApplication.h"
#include "UController.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UTranslator.h"
#include "UWindow.h"
#include "UWindowsMenu.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
// A target that records the commands it gets and answers the enable question as told.
class Target : public CmObject {
public:
  // Answer given to every enable question. As the state test below shows, 1 enables the asking
  // item, while 0 and 2 both leave it disabled.
  int32 enableAnswer = 1;
  std::vector<int64> executed;
  std::vector<int64> asked;
  // Both kinds of menu message are logged by their "Tag", so a test can tell which item sent them
  // and how often. A command is answered with 1, meaning handled; the enable question gets
  // whatever the test has set; anything else gets 0 and leaves no trace in either list.
  int32 handleMessage(FMessage& m) override {
    if (m.isMessage(static_cast<uint32>(UMenuItem::kMenuCommand))) {
      executed.push_back(m.getInt("Tag"));
      return 1;
    }
    if (m.isMessage(static_cast<uint32>(UMenuItem::kMenuEnable))) {
      asked.push_back(m.getInt("Tag"));
      return enableAnswer;
    }
    return 0;
  }
};

// The titles of the items that are not hidden.
std::vector<std::string> visibleTitles(const UMenu& menu) {
  std::vector<std::string> out;
  // getItems() also returns the hidden items, since the tidy-up hides items and does not remove
  // them. The filter here is what makes its effect visible.
  for (UMenuItem* item : menu.getItems())
    if (!item->isHidden()) out.push_back(item->getTitle().text());
  return out;
}

// Every item gets tag 0 and no target, and a title equal to UMenuItem::kSeparator gives a
// separator. The caller receives the menu with its first reference: it either hands it to a bar or
// a parent menu, or drops it itself.
UMenu* menuOf(std::initializer_list<const char*> titles, const char* title = "Menu") {
  UMenu* menu = new UMenu(title);
  for (const char* t : titles) menu->addCommandItem(t, 0, nullptr);
  return menu;
}

TEST(MenuModel, TitlesUpToAHundredCharactersStayWholeLongerOnesAreCut) {
  // The two lengths sit on either side of the limit. 100 characters pass whole; 101 are cut to 96
  // plus the three dots, so a cut title has 99 characters and is shorter than the longest whole
  // one.
  const std::string hundred(100, 'a'), hundredOne(101, 'b');
  UCommandMenuItem whole(hundred.c_str(), 1, nullptr);
  EXPECT_EQ(std::string(whole.getTitle().text()), hundred);
  UCommandMenuItem cut(hundredOne.c_str(), 1, nullptr);
  EXPECT_EQ(std::string(cut.getTitle().text()), std::string(96, 'b') + "...");
  EXPECT_EQ(cut.getTitle().length(), 99);
}

TEST(MenuModel, IdsAreUniqueFromAHundredAndReusedWhenAnItemGoes) {
  std::vector<UMenuItem*> items;
  for (int i = 0; i < 5; ++i) items.push_back(new UCommandMenuItem("x", 0, nullptr));
  // Compares each pair once: j starts after i, so no item is compared with itself.
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j) EXPECT_NE(items[i]->getId(), items[j]->getId());
  for (UMenuItem* item : items) EXPECT_GE(item->getId(), 100);
  // The id is read before the reference is dropped, because the item must not be touched
  // afterwards.
  const int32 freed = items[2]->getId();
  // The test holds the only reference, so this destroys the item and gives its id back. The next
  // item created must then receive exactly that id, not one above the five handed out so far.
  items[2]->dropReference();
  UMenuItem* again = new UCommandMenuItem("y", 0, nullptr);
  EXPECT_EQ(again->getId(), freed);
  again->dropReference();
  // This entry was released above. Setting it to null makes the last loop skip it, where a second
  // drop would hit a destroyed item.
  items[2] = nullptr;
  for (UMenuItem* item : items)
    if (item) item->dropReference();
}

TEST(MenuModel, PathsAreBuiltFromTheBar) {
  UMenuBar bar;
  UMenu* file = new UMenu("File");
  UMenu* recent = new UMenu("Recent");
  // The item is created while its menu is not yet in the bar, and the submenu below is also filled
  // before it is attached. The paths still start at the bar, so they follow the chain of parents
  // at the time of the question and not at creation.
  UMenuItem* open = file->addCommandItem("Open...", 2, nullptr);
  UMenuItem* first = recent->addCommandItem("First", 0, nullptr);
  file->addItem(recent);
  bar.addMenu(file);
  FString path;
  EXPECT_TRUE(open->getPath(path));
  EXPECT_STREQ(path.text(), "/MainMenu/File/Open...");
  FString deep;
  EXPECT_TRUE(first->getPath(deep));
  EXPECT_STREQ(deep.text(), "/MainMenu/File/Recent/First");
  // Without a parent chain that ends in a bar there is no path, and getPath() reports that by
  // returning false.
  UCommandMenuItem loose("Loose", 0, nullptr);
  FString none;
  EXPECT_FALSE(loose.getPath(none));
}

TEST(MenuModel, MnemonicsAreTheFirstUnusedLetters) {
  struct Case {
    const char* name;
    bool doubleByte;
    std::vector<const char*> titles;
    std::string mnemonics;
  };
  // Each title takes its first letter that no earlier title has taken. In the second case "File"
  // takes F, and "format" finds its f used because case is ignored, so it moves on to O. In the
  // last, "ab" takes a, "ba" takes b and "a" has nothing left. Its zero is added as a character,
  // since a zero inside a literal would end the string there.
  const Case cases[] = {
      {"single byte: capitals and small letters differ", false, {"File", "format"}, "Ff"},
      {"double byte: letters taken as capitals", true, {"File", "format"}, "FO"},
      {"digits and signs are skipped", false, {"1-2 Go", "Gone"}, "Go"},
      {"no letter left gives none", false, {"ab", "ba", "a"}, std::string("ab") + '\0'},
  };
  // The Japanese row of the language table uses a multi-byte code page.
  FSystemLanguage language;
  const int32 japanese = FSystemLanguage::indexOfCode("jp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.doubleByte) {
      ASSERT_GE(japanese, 0);
      // The override is static state shared by the whole process and not a property of the items,
      // so it has to be set before the mnemonics are assigned.
      FSystemLanguage::setOverride(japanese);
      ASSERT_TRUE(UMenuItem::isDoubleByteLanguage());
    }
    std::vector<UMenuItem*> items;
    for (const char* t : c.titles) items.push_back(new UCommandMenuItem(t, 0, nullptr));
    UMenuItem::assignMnemonics(items);
    std::string got;
    // An item without a mnemonic adds a zero character, so the string has one place per item and a
    // missing letter cannot go unnoticed.
    for (UMenuItem* item : items) got += item->getMnemonic();
    EXPECT_EQ(got, c.mnemonics);
    for (UMenuItem* item : items) item->dropReference();
    // Cleared in every pass, because the cases after the double-byte one expect single-byte rules
    // again.
    FSystemLanguage::clearOverride();
  }
}

TEST(MenuModel, TidyUpHidesSuperfluousSeparators) {
  struct Case {
    const char* name;
    std::vector<const char*> titles;
    std::vector<std::string> shown;
  };
  const char* s = UMenuItem::kSeparator;
  // In the first case the leading and the trailing separator separate nothing, and of the
  // neighbouring pair one is enough. Six items therefore leave three visible: "Cut", one
  // separator, "Paste".
  const Case cases[] = {
      {"leading, doubled and trailing", {s, "Cut", s, s, "Paste", s}, {"Cut", s, "Paste"}},
      {"only separators", {s, s}, {}},
      {"nothing to do", {"A", s, "B"}, {"A", s, "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UMenuBar bar;
    UMenu* menu = new UMenu("Edit");
    for (const char* t : c.titles) menu->addCommandItem(t, 0, nullptr);
    bar.addMenu(menu);
    // The tidy-up happens in update(), not while items are added, so the titles may only be read
    // after this call.
    bar.update();
    EXPECT_EQ(visibleTitles(*menu), c.shown);
  }
}

TEST(MenuModel, AHiddenSeparatorComesBackWhenItSeparatesAgain) {
  UMenu* menu = menuOf({"A", UMenuItem::kSeparator, "B"});
  UMenuBar bar;
  bar.addMenu(menu);
  // With "A" hidden the separator becomes the first visible entry, so the update hides it as a
  // leading one.
  menu->getItem(0)->setHidden(true);
  bar.update();
  EXPECT_EQ(visibleTitles(*menu), (std::vector<std::string>{"B"}));
  menu->getItem(0)->setHidden(false);
  // The second update has to judge the separator afresh, including one that an earlier update hid.
  // If it only ever hid separators, this one would be lost for good after "A" had once been
  // hidden.
  bar.update();
  EXPECT_EQ(visibleTitles(*menu), (std::vector<std::string>{"A", UMenuItem::kSeparator, "B"}));
}

TEST(MenuModel, AnEmptySubmenuIsHiddenAndStaysHidden) {
  UMenuBar bar;
  UMenu* top = menuOf({"Keep"});
  UMenu* sub = menuOf({"One"}, "Sub");
  top->addItem(sub);
  bar.addMenu(top);
  // "Empty" means without visible items: the submenu still holds "One", but hiding it is enough to
  // have the submenu hidden at the next update.
  sub->getItem(0)->setHidden(true);
  bar.update();
  EXPECT_TRUE(sub->isHidden());
  // Showing an item again does not bring the submenu back; only the submenu itself can.
  sub->getItem(0)->setHidden(false);
  bar.update();
  EXPECT_TRUE(sub->isHidden());
  // The explicit call succeeds only because "One" is visible again by now; with it still hidden,
  // the next update would find the submenu empty once more.
  sub->setHidden(false);
  bar.update();
  EXPECT_FALSE(sub->isHidden());
}

TEST(MenuModel, StatesComeFromTheTargetsAnswers) {
  struct Case {
    const char* name;
    int32 answer;
    bool enabled;
  };
  const Case cases[] = {{"1 enables", 1, true}, {"2 disables", 2, false}, {"0 disables", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the menu and therefore destroyed after it, so the item's target outlives the
    // item. A new target per case also keeps the count of questions at one.
    Target target;
    target.enableAnswer = c.answer;
    UMenu menu("M");
    UMenuItem* item = menu.addCommandItem("Do", 42, &target);
    menu.updateState();
    EXPECT_EQ(item->isEnabled(), c.enabled);
    // One update asks the target exactly once and passes the item's own tag, by which a target
    // shared by several items can tell them apart.
    ASSERT_EQ(target.asked.size(), 1u);
    EXPECT_EQ(target.asked[0], 42);
  }
}

TEST(MenuModel, AnItemWithoutTargetIsDisabledAndExecutesAsNothing) {
  UMenu menu("M");
  UMenuItem* item = menu.addCommandItem("Nothing", 5, nullptr);
  // There is nobody to ask, so the update itself disables the item. Executing it returns false for
  // the same reason: no target took the command.
  menu.updateState();
  EXPECT_FALSE(item->isEnabled());
  EXPECT_FALSE(item->execute());
}

// Outside a bar a menu enables itself exactly when it has items; a top-level menu of a bar
// keeps the state it was given; a submenu that answers false keeps its own state.
TEST(MenuModel, AMenuEnablesItselfWhenItHasItems) {
  Target target;
  // The target refuses, so the only item of the filled menu ends up disabled. The menu is enabled
  // all the same: the number of items counts, not their state.
  target.enableAnswer = 0;
  UMenu filled("Filled");
  filled.addCommandItem("Do", 1, &target);
  // Set to the opposite of the expected result first, so that the true below can only come from
  // updateState().
  filled.setEnabled(false);
  filled.updateState();
  EXPECT_TRUE(filled.isEnabled());
  UMenu empty("Empty");
  empty.updateState();
  EXPECT_FALSE(empty.isEnabled());
  UMenuBar bar;
  UMenu* top = new UMenu("Top");
  bar.addMenu(top);
  // Here too the state is chosen against the rule for menus outside a bar: an empty menu would
  // disable itself, and only its place at the top of a bar keeps it enabled.
  top->setEnabled(true);
  top->updateState();
  EXPECT_TRUE(top->isEnabled()) << "an empty top-level menu is left as it was";
  UMenu outer("Outer");
  UMenu* sub = new UMenu("Sub");
  outer.addItem(sub);
  sub->setEnabled(true);
  // The empty submenu answers false and disables itself; its parent does not disable it again.
  outer.updateState();
  EXPECT_FALSE(sub->isEnabled());
  EXPECT_TRUE(outer.isEnabled());
}

TEST(MenuModel, FixedStateItemsAreNotAsked) {
  Target target;
  target.enableAnswer = 0;
  UMenu menu("M");
  // The target would answer 0 and so disable the item. With the flag the item keeps the enabled
  // state it was created with, and the empty list shows that the question was not even sent.
  UMenuItem* fixed = menu.addCommandItem("Fixed", 1, &target, nullptr, UMenuItem::kFixedState);
  menu.updateState();
  EXPECT_TRUE(fixed->isEnabled());
  EXPECT_TRUE(target.asked.empty());
}

TEST(MenuModel, AMenuThatStaysEnabledIsDisabledOnlyWithItsBar) {
  UMenuBar bar;
  UMenu* edit = new UMenu("Edit", UMenuItem::kStaysEnabled);
  bar.addMenu(edit);
  // The flag makes this call ineffective; the menu still reports itself enabled.
  edit->setEnabled(false);
  EXPECT_TRUE(edit->isEnabled());
  // The bar's disabled state overrides the flag, both when the state is read and when it is
  // updated. It is not copied into the menu: as soon as the bar is enabled again the menu is too,
  // with no call on the menu itself.
  bar.setDisabled(true);
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(edit->updateState());
  bar.setDisabled(false);
  EXPECT_TRUE(edit->isEnabled());
}

TEST(MenuModel, ExecutingSendsTheCommandWithItsTag) {
  Target target;
  UMenu menu("M");
  UMenuItem* item = menu.addCommandItem("Go", 77, &target);
  // execute() sends the command message to the item's target, which logs the tag and answers 1.
  // That answer is what makes execute() return true.
  EXPECT_TRUE(item->execute());
  EXPECT_EQ(target.executed, (std::vector<int64>{77}));
}

TEST(MenuModel, ExecuteByIdNeedsAnAttachedBarAndAMenuCommand) {
  Target target;
  UMenuBar bar;
  UMenu* menu = new UMenu("M");
  UMenuItem* item = menu->addCommandItem("Go", 3, &target);
  bar.addMenu(menu);
  EXPECT_FALSE(bar.executeById(item->getId(), 0)); // not attached
  bar.setFlags(UMenuBar::kAttached, true);
  EXPECT_FALSE(bar.executeById(item->getId(), 1)); // a control's notification
  EXPECT_TRUE(bar.executeById(item->getId(), 0));
  item->setHidden(true);
  EXPECT_FALSE(bar.executeById(item->getId(), 0)); // hidden items are not found
  bar.setFlags(UMenuBar::kAttached, false);
  // Of the four calls above only the one that returned true may have reached the target, so the
  // tag appears once.
  EXPECT_EQ(target.executed, (std::vector<int64>{3}));
}

// A shortcut runs when the typed key's character (without regard to case), key code and
// modifiers all equal the item's.
TEST(MenuModel, ShortcutsMatchCharacterWithoutCaseKeyCodeAndModifiers) {
  struct Case {
    const char* name;
    UKeyCode typed;
    // Doubles as the tag of the item that should run: 4 is Save and 13 is Delete in the menus
    // built below.
    int64 executed; // 0: none
  };
  // Letter key codes are the capital's code plus 80, so S is 83 + 80 = 163. In the modifiers 4 is
  // Ctrl and 1 is Shift, hence 5 for both. Each case that runs nothing differs from an item in a
  // single part, which shows that no part is optional and that extra modifiers also prevent a
  // match.
  const Case cases[] = {
      {"Ctrl+s runs Save", UKeyCode('s', 0x53 + 80, 4), 4},
      {"Ctrl+S runs Save", UKeyCode('S', 0x53 + 80, 4), 4},
      {"the character without the key code runs nothing", UKeyCode('S', 0, 4), 0},
      {"the key code with another character runs nothing", UKeyCode('x', 0x53 + 80, 4), 0},
      {"s without Ctrl runs nothing", UKeyCode('s', 0x53 + 80, 0), 0},
      {"Del runs Delete", UKeyCode(0, 22, 0), 13},
      {"Ctrl+Del runs nothing", UKeyCode(0, 22, 4), 0},
      {"Ctrl+Shift+S runs nothing", UKeyCode('S', 0x53 + 80, 5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Target target;
    UMenuBar bar;
    UMenu* file = new UMenu("File");
    // Given without its key code: the item keeps it as a typed key carries it.
    file->addCommandItem("Save", 4, &target)->setKeyCode(UKeyCode('S', 0, 4));
    UMenu* sub = new UMenu("More");
    // Placed one level down, so the Del case also proves that the search for a shortcut descends
    // into submenus.
    sub->addCommandItem("Delete", 13, &target)->setKeyCode(UKeyCode(0, 22, 0));
    file->addItem(sub);
    bar.addMenu(file);
    // The return value tells whether an item ran. The handler of typed keys can rely on it to
    // decide whether the key is used up.
    EXPECT_EQ(bar.performShortcut(c.typed), c.executed != 0);
    EXPECT_EQ(target.executed.empty() ? 0 : target.executed[0], c.executed);
  }
}

// The bar's iterator walks its menus in order, forwards and back, and ends past either end.
TEST(MenuModel, TheBarsIteratorWalksItsMenusInOrder) {
  UMenuBar bar;
  UMenu* file = new UMenu("File");
  UMenu* edit = new UMenu("Edit");
  bar.addMenu(file);
  bar.addMenu(edit);
  // The bar hands out a new iterator that the caller owns; the unique_ptr deletes it.
  std::unique_ptr<CmIterator> it(bar.newMenuIterator());
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->next(), file);
  EXPECT_EQ(it->next(), edit);
  EXPECT_TRUE(it->done());
  // Stepping beyond the end is allowed and yields null, so a loop may test either done() or the
  // returned pointer.
  EXPECT_EQ(it->next(), nullptr);
  // Needed before walking back, as the forward walk has run off the end. last() places the
  // iterator so that previous() returns the last menu first and does not skip it.
  it->last();
  EXPECT_EQ(it->previous(), edit);
  EXPECT_EQ(it->previous(), file);
  EXPECT_TRUE(it->done());
  UMenuBar empty;
  std::unique_ptr<CmIterator> none(empty.newMenuIterator());
  EXPECT_TRUE(none->done());
}

// A mnemonic holds a 16-bit character.
TEST(MenuModel, AMnemonicHoldsSixteenBits) {
  UMenu menu("M");
  UMenuItem* item = menu.addCommandItem("Go", 1, nullptr);
  // The value needs more than eight bits: kept in a single byte it would shrink to 0x42, the
  // letter B.
  item->setMnemonic(0x3042);
  EXPECT_EQ(item->getMnemonic(), 0x3042);
}

TEST(MenuModel, KeyTextsNameTheModifiersThenTheKey) {
  struct Case {
    const char* name;
    UKeyCode key;
    const char* text;
  };
  // The names appear in a fixed order, whatever the order of their bits: 15 has all four set and
  // gives Ctrl, Meta, Alt, Shift. A character is written as a capital. Without a character the key
  // code supplies the name: 22 is Del, 44 is F5, and 'Q' + 80 is turned back into Q.
  const Case cases[] = {
      {"Ctrl+S", UKeyCode('S', 0, 4), "Ctrl+S"},
      {"small letter", UKeyCode('s', 0, 4), "Ctrl+S"},
      {"all modifiers in order", UKeyCode('A', 0, 15), "Ctrl+Meta+Alt+Shift+A"},
      {"a named key", UKeyCode(0, 22, 0), "Del"},
      {"a function key", UKeyCode(0, 44, 1), "Shift+F5"},
      {"a letter key code", UKeyCode(0, 'Q' + 80, 4), "Ctrl+Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FString text;
    c.key.toString(text);
    EXPECT_STREQ(text.text(), c.text);
  }
}

TEST(MenuModel, FlatIndexesCountLeavesAcrossSubmenus) {
  UMenu* top = menuOf({"a", "b"});
  UMenu* sub = menuOf({"c", "d"}, "sub");
  top->insertItem(sub, 1); // a, sub(c, d), b
  // Two ways of counting: only the leaves a, c, d, b make 4, while the deep count includes the
  // submenu's own entry and makes 5. Flat indexes belong to the first count, so they run from 0 to
  // 3.
  EXPECT_EQ(top->countAllItems(), 4);
  EXPECT_EQ(top->countItemsDeep(), 5);
  EXPECT_STREQ(top->getItemAtFlatIndex(2)->getTitle().text(), "d");
  EXPECT_STREQ(top->getItemAtFlatIndex(3)->getTitle().text(), "b");
  EXPECT_EQ(top->getItemAtFlatIndex(4), nullptr);
  EXPECT_EQ(top->indexOfItem(sub->getItem(0)), 1);
  // "b" is at position 2 among the direct items but at flat index 3, because the submenu's one
  // place is replaced by its two leaves. The two kinds of index must not be mixed.
  EXPECT_EQ(top->indexOfItem(top->getItem(2)), 3);
  EXPECT_EQ(top->findItemByNativeId(sub->getItem(1)->getId()), sub->getItem(1));
  // This menu was not handed to a bar, so the test gives up the reference itself. The submenu went
  // to its parent on insertion and is not dropped separately.
  top->dropReference();
}

TEST(MenuModel, PopupOfAnEmptyMenuShowsNothing) {
  UMenu menu("Empty");
  // A value the menu would not produce by chance. It must still be there afterwards: popup()
  // returns -1 and leaves the output untouched when nothing was chosen.
  int32 tag = 99;
  EXPECT_EQ(menu.popup(UPoint(10, 10), -1, &tag), -1);
  EXPECT_EQ(tag, 99);
  EXPECT_FALSE(menu.hasPlatformMenu());
}

// The application's default menus -------------------------------------------------------

TEST(DefaultMenus, FileAndEditHoldTheCommandsOneToFifteen) {
  UApplication app("MenuTest");
  UMenuBar* bar = app.createMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->countMenus(), 2);
  EXPECT_EQ(bar->getMenu(0), app.getFileMenu());
  EXPECT_EQ(bar->getMenu(1), app.getEditMenu());
  const char* titles[] = {"New",    "Open...", "Close",  "Save",       "Save As...",
                          "Revert", "Quit",    "Undo",   "Redo",       "Cut",
                          "Copy",   "Paste",   "Delete", "Select All", "Select None"};
  // The tags start at 1 and the array at 0, hence titles[tag - 1]: tag 8, for example, is compared
  // with titles[7], "Undo". The tags are what the application's command handling sees, so a menu
  // entry may move but must keep its number.
  for (int32 tag = 1; tag <= 15; ++tag) {
    SCOPED_TRACE(tag);
    UMenuItem* item = app.getMenuItem(tag);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->getTitle().text(), titles[tag - 1]);
    EXPECT_EQ(item->getTarget(), &app);
  }
  EXPECT_EQ(app.getMenuItem(0), nullptr);
  EXPECT_EQ(app.getMenuItem(16), nullptr); // no help menu
  EXPECT_EQ(app.getMenuItem(17), nullptr);
  // Undo and Redo start disabled with a fixed state; the Edit menu stays enabled.
  EXPECT_FALSE(app.getMenuItem(8)->isEnabled());
  EXPECT_TRUE(app.getMenuItem(9)->getFlags() & UMenuItem::kFixedState);
  EXPECT_TRUE(app.getEditMenu()->getFlags() & UMenuItem::kStaysEnabled);
  FString key;
  UKeyCode code;
  ASSERT_TRUE(app.getMenuItem(7)->getKeyCode(code));
  code.toString(key);
  EXPECT_STREQ(key.text(), "Ctrl+Q");
  // createMenuBar() leaves the caller with a reference, which has to be dropped once the menus are
  // no longer used.
  bar->dropReference();
}

TEST(DefaultMenus, QuitAndAboutAreTheApplicationsOwnCommands) {
  // The controller is one object for the whole process. Resetting it removes what earlier tests
  // may have left, such as a menu bar or a quit request.
  UController::get().reset();
  UApplication app("MenuTest");
  UMenuBar* bar = app.createMenuBar();
  // The controller receives the bar before the test drops its own reference on the next line; in
  // the opposite order the bar could be gone before it is handed over. The menus are still used
  // below.
  UController::get().setMenuBar(bar);
  bar->dropReference();
  UMenu* file = app.getFileMenu();
  file->updateState();
  EXPECT_TRUE(app.getMenuItem(7)->isEnabled());
  EXPECT_FALSE(app.getMenuItem(1)->isEnabled()); // nobody handles New
  // Ctrl+Q through the application's key handling quits; the key Del (no character)
  // is never taken as a shortcut there.
  EXPECT_FALSE(app.handleKey(UKeyCode(0, 22, 0)));
  // Cleared right before the key is sent, so the request found afterwards can only stem from
  // Ctrl+Q.
  UController::get().clearQuit();
  // A small q with the full key code 'Q' + 80, just as a typed key arrives. It matches the Quit
  // item's capital because case is ignored.
  EXPECT_TRUE(app.handleKey(UKeyCode('q', 'Q' + 80, 4)));
  EXPECT_TRUE(UController::get().isQuitRequested());
  // The request would otherwise outlast this test, since the controller is shared.
  UController::get().clearQuit();
  UController::get().reset();
}

// The "Window" menu ------------------------------------------------------------------

// Sets the controller's window mode for a test and puts the old one back.
class WindowModeScope {
public:
  // The old mode is read in the initializer list, which runs before the body changes it. Reading
  // it in the body after setMode() would save the new mode.
  explicit WindowModeScope(int32 mode) : old_(UController::get().getMode()) {
    EXPECT_TRUE(UController::get().setMode(mode));
  }
  // As a destructor this also runs when a failed assertion leaves the test early, so the mode does
  // not leak into later tests. The result is dropped on purpose: a destructor has no caller to
  // report to.
  ~WindowModeScope() { (void)UController::get().setMode(old_); }

private:
  int32 old_;
};

class WindowMenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(bar.createWindowMenu());
    // A bar has at most one Window menu; the second request is refused and leaves the first in
    // place.
    EXPECT_FALSE(bar.createWindowMenu());
    menu = bar.getWindowMenu();
  }
  void TearDown() override {
    // The one place where the windows made by window() are released. A test therefore must not
    // drop them itself, but has to undo any ownership between them before it ends.
    for (UWindow* w : windows) w->dropReference();
  }
  // Creates the window without listing it in the bar, so each test decides when, and with which
  // owner, it is added.
  UWindow* window(const char* title) {
    UWindow* w = new UWindow(URect(0, 0, 100, 100), title);
    windows.push_back(w);
    return w;
  }
  // Only entries with the window tag count, which leaves out the fixed commands and the separator
  // in front of the list. The titles are returned with their indentation.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (UMenuItem* item : menu->getItems())
      if (item->getTag() == UWindowsMenu::kWindowEntry) out.push_back(item->getTitle().text());
    return out;
  }
  UMenuBar bar;
  UWindowsMenu* menu = nullptr;
  std::vector<UWindow*> windows;
};

TEST_F(WindowMenuTest, TheFirstWindowBringsASeparatorTheLastTakesItAway) {
  const int32 fixed = menu->getFixedCount();
  EXPECT_EQ(fixed, 10);
  UWindow* w = window("One");
  bar.addWindowItem(w);
  // The first window adds two items: the separator at index 10 and the entry at index 11. Removing
  // the last window has to take both, which brings the count back to 10.
  ASSERT_EQ(menu->countItems(), fixed + 2);
  EXPECT_TRUE(menu->getItem(fixed)->isSeparator());
  EXPECT_EQ(menu->getItem(fixed + 1)->getTarget(), w);
  bar.removeWindowItem(w);
  EXPECT_EQ(menu->countItems(), fixed);
}

TEST_F(WindowMenuTest, TheEleventhWindowWaitsAndMovesUpWhenAPlaceIsFree) {
  // Makes W0 to W10. The menu has room for ten entries, so W10 is kept in the overflow list and
  // not shown.
  for (int i = 0; i < 11; ++i) bar.addWindowItem(window(("W" + std::to_string(i)).c_str()));
  EXPECT_EQ(menu->countWindowEntries(), 10);
  ASSERT_EQ(menu->getOverflow().size(), 1u);
  EXPECT_EQ(menu->getOverflow()[0], windows[10]);
  // Taking out W3 leaves nine entries, and W10 moves up from the overflow. It goes to the end of
  // the list, not into the gap W3 left.
  bar.removeWindowItem(windows[3]);
  EXPECT_EQ(menu->countWindowEntries(), 10);
  EXPECT_TRUE(menu->getOverflow().empty());
  EXPECT_EQ(entries().back(), "W10");
}

TEST_F(WindowMenuTest, OwnedWindowsFollowTheirOwnerIndented) {
  // Outside the top-level window mode (here: document windows in a frame).
  WindowModeScope mode(UController::kModeMDI);
  UWindow* a = window("A");
  UWindow* b = window("B");
  UWindow* child = window("Child");
  UWindow* grandChild = window("Grand");
  bar.addWindowItem(a);
  bar.addWindowItem(b);
  // The owner is set before the window is listed, because adding the entry chooses its place and
  // indentation from the owner. "Child" is added after "B" but lands right behind "A". Each level
  // adds two spaces, so "Grand" gets four.
  a->addChildWindow(child);
  bar.addWindowItem(child);
  child->addChildWindow(grandChild);
  bar.addWindowItem(grandChild);
  EXPECT_EQ(entries(), (std::vector<std::string>{"A", "  Child", "    Grand", "B"}));
  // The ownership is undone from the innermost pair outwards, before TearDown drops the windows
  // one by one.
  child->removeChildWindow(grandChild);
  a->removeChildWindow(child);
}

// In the top-level window mode a bar without a frame lists every window flat, in the order
// they come, without indenting owned ones; a window owned by the desktop is never indented.
TEST_F(WindowMenuTest, TopLevelModeWithoutAFrameListsWindowsFlat) {
  UWindow* a = window("A");
  UWindow* b = window("B");
  UWindow* child = window("Child");
  {
    // The inner block limits this mode: the old one is back before the second part switches to
    // document windows.
    WindowModeScope mode(UController::kModeTopLevel);
    bar.addWindowItem(a);
    bar.addWindowItem(b);
    a->addChildWindow(child);
    bar.addWindowItem(child);
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B", "Child"}));
    child->setTitle("Renamed");
    // Renaming updates the entry where it stands; the window is not listed anew.
    bar.retitleWindowItem(child);
    EXPECT_EQ(entries(), (std::vector<std::string>{"A", "B", "Renamed"}));
    a->removeChildWindow(child);
    bar.removeWindowItem(child);
  }
  WindowModeScope mode(UController::kModeMDI);
  UWindow* top = window("Top");
  // The desktop really becomes the owner here, so this window has an owner like "Child" in the
  // previous test and still gets no spaces.
  UDesktop::get().addChildWindow(top);
  bar.addWindowItem(top);
  EXPECT_EQ(entries().back(), "Top") << "the desktop is no owner to indent by";
  bar.removeWindowItem(top);
  // The desktop outlives the test, so it must not keep a window that TearDown is about to drop.
  UDesktop::get().removeChildWindow(top);
}

namespace {
// Has the form createWindowMenu() expects of a submenu maker: no arguments, and a new menu as the
// result.
UMenu* makeLayoutsForTest() { return new UMenu("Layouts", 0u); }
} // namespace

// With the window manager's layouts the menu reads: ..., "Cascade", a separator, the
// layouts submenu, "Windows...".
TEST(WindowMenuBuildTest, TheLayoutsComeRightBeforeTheBrowser) {
  // The maker is static and applies to every bar, so it is remembered here and put back at the
  // end. It has to be set before createWindowMenu(), which calls it while building the menu.
  const UMenuBar::SubmenuMaker old = UMenuBar::getWorkspacesMenuMaker();
  UMenuBar::setWorkspacesMenuMaker(&makeLayoutsForTest);
  UMenuBar bar;
  ASSERT_TRUE(bar.createWindowMenu());
  UWindowsMenu* menu = bar.getWindowMenu();
  const int32 n = menu->countItems();
  // One more than the ten fixed items without a maker. Counted from the end, index 10 is the
  // browser, 9 the layouts, 8 the separator and 7 "Cascade".
  ASSERT_EQ(n, 11);
  EXPECT_EQ(menu->getFixedCount(), 11);
  EXPECT_EQ(menu->getItem(n - 1)->getTag(), UWindowsMenu::kBrowser);
  ASSERT_NE(menu->getItem(n - 2)->getSubMenu(), nullptr);
  EXPECT_STREQ(menu->getItem(n - 2)->getTitle().text(), "Layouts");
  EXPECT_TRUE(menu->getItem(n - 3)->isSeparator());
  EXPECT_EQ(menu->getItem(n - 4)->getTag(), UWindowsMenu::kCascade);
  UMenuBar::setWorkspacesMenuMaker(old);
}

TEST_F(WindowMenuTest, CloseAllLeavesAWindowThatRefusesAndClosesTheOthers) {
  // A window that closes by leaving the list (as its owner's removal does), or refuses.
  class Closing : public UWindow {
  public:
    Closing(UMenuBar* bar, const char* title, bool refuses)
        : UWindow(URect(0, 0, 100, 100), title), bar_(bar), refuses_(refuses) {}
    // The count goes up before the refusal is decided, so a refusing window is counted too. A
    // window that agrees removes its entry at once, while the bar is still working through the
    // list.
    bool requestClose() override {
      ++asked;
      if (refuses_) return false;
      bar_->removeWindowItem(this);
      return true;
    }
    int32 asked = 0;

  private:
    UMenuBar* bar_;
    bool refuses_;
  };
  std::vector<Closing*> list;
  for (const char* title : {"A", "B", "Stubborn", "D", "E"}) {
    // Compared as std::string, so the text decides; comparing the two literals directly would
    // compare addresses.
    Closing* w = new Closing(&bar, title, std::string(title) == "Stubborn");
    // The first list releases the window in TearDown; the second keeps the derived type, through
    // which the count of requests is read.
    windows.push_back(w);
    list.push_back(w);
    bar.addWindowItem(w);
  }
  // Built by hand in the form a menu item sends: the command message with the number of the
  // command in "Tag".
  FMessage closeAll(static_cast<int32>(UMenuItem::kMenuCommand));
  closeAll.setInt("Tag", UWindowsMenu::kCloseAll);
  EXPECT_EQ(bar.handleMessage(closeAll), 1);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Stubborn"}));
  // Being asked exactly once guards the walk over a shrinking list. When "A" leaves, "B" takes its
  // place, so stepping on by index would miss it; starting over after each removal would ask
  // "Stubborn" again.
  for (Closing* w : list) EXPECT_EQ(w->asked, 1);
}

TEST_F(WindowMenuTest, WindowCommandsWithoutTheMenuAreNotTheBars) {
  UMenuBar plain;
  FMessage command(static_cast<int32>(UMenuItem::kMenuCommand));
  command.setInt("Tag", UWindowsMenu::kCloseAll);
  // The two refusals differ: -1 is for a menu command the bar knows but cannot carry out without a
  // Window menu, 0 for a message it does not know at all.
  EXPECT_EQ(plain.handleMessage(command), -1);
  FMessage other("Something");
  EXPECT_EQ(plain.handleMessage(other), 0);
}
// Translated titles --------------------------------------------------------------------

// A German dictionary for the menu texts; the translator is emptied again at the end.
class TranslatedMenus : public ::testing::Test {
protected:
  void SetUp() override {
    UTranslator& t = UTranslator::global();
    // The translator is shared by the process, so it is emptied first and then filled with nothing
    // but the pairs below.
    t.reset();
    t.addLanguage("de", "Deutsch");
    t.setCurrentLanguage("de");
    // English text first, German second. Texts not listed here, such as "New", show what happens
    // without a translation.
    const char* const pairs[][2] = {{"File", "Datei"},          {"Open...", "Oeffnen..."},
                                    {"Edit", "Bearbeiten"},     {"Quit", "Beenden"},
                                    {"Window", "Fenster"},      {"Close", "Schliessen"},
                                    {"Cascade", "Ueberlappend"}};
    for (const auto& p : pairs) t.addEntry(p[0], "de", p[1]);
  }
  void TearDown() override {
    // A failed assertion leaves a test before it can clear its own override, but TearDown still
    // runs.
    FSystemLanguage::clearOverride();
    UTranslator::global().reset();
  }
};

TEST_F(TranslatedMenus, PathsUseTheEnglishTextsTheTitlesWereTranslatedFrom) {
  const UTranslator& t = UTranslator::global();
  UMenuBar bar;
  // The menu receives only the German text. The path finds its way back to "File" through the
  // translator, so the dictionary must still be loaded when the path is asked for.
  UMenu* file = new UMenu(t.translate("File"));
  UMenuItem* open = file->addCommandItem(t.translate("Open..."), 2, nullptr);
  UMenuItem* plain = file->addCommandItem("Untranslated", 3, nullptr);
  bar.addMenu(file);
  EXPECT_STREQ(file->getTitle().text(), "Datei");
  FString path;
  EXPECT_TRUE(open->getPath(path));
  EXPECT_STREQ(path.text(), "/MainMenu/File/Open...");
  FString own;
  EXPECT_TRUE(plain->getPath(own));
  EXPECT_STREQ(own.text(), "/MainMenu/File/Untranslated") << "no translation: the title";
}

TEST_F(TranslatedMenus, DoubleByteMnemonicsComeFromTheEnglishTexts) {
  struct Case {
    const char* name;
    bool doubleByte;
    std::string mnemonics;
  };
  // "Datei" and "Oeffnen..." were translated from "File" and "Open...".
  const Case cases[] = {{"single byte: the titles' own letters", false, "DO"},
                        {"double byte: the English texts' letters", true, "FO"}};
  FSystemLanguage language;
  const int32 japanese = FSystemLanguage::indexOfCode("jp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.doubleByte) {
      ASSERT_GE(japanese, 0);
      FSystemLanguage::setOverride(japanese);
    }
    // The German texts are given directly, without calling translate(). The English ones are found
    // from the title alone, which is why it has to match the dictionary entry completely, dots
    // included.
    std::vector<UMenuItem*> items = {new UCommandMenuItem("Datei", 0, nullptr),
                                     new UCommandMenuItem("Oeffnen...", 0, nullptr)};
    UMenuItem::assignMnemonics(items);
    std::string got;
    for (UMenuItem* item : items) got += item->getMnemonic();
    // Single byte reads the shown titles and takes D and O. Double byte goes back to "File" and
    // "Open..." and takes F and O, so a mnemonic need not occur in the title on screen.
    EXPECT_EQ(got, c.mnemonics);
    for (UMenuItem* item : items) item->dropReference();
    FSystemLanguage::clearOverride();
  }
}

TEST_F(TranslatedMenus, TheDefaultMenusAndTheWindowMenuAreTranslated) {
  // Menus are translated as they are built, so the dictionary and the current language have to be
  // in place before createMenuBar().
  UApplication app("MenuTest");
  UMenuBar* bar = app.createMenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_STREQ(app.getFileMenu()->getTitle().text(), "Datei");
  EXPECT_STREQ(app.getEditMenu()->getTitle().text(), "Bearbeiten");
  EXPECT_STREQ(app.getMenuItem(7)->getTitle().text(), "Beenden");
  EXPECT_STREQ(app.getMenuItem(1)->getTitle().text(), "New") << "no translation: English";
  EXPECT_TRUE(app.getFileMenu()->getItem(3)->isSeparator()) << "separators stay separators";
  bar->dropReference();

  UWindowsMenu* windows = new UWindowsMenu(nullptr);
  EXPECT_STREQ(windows->getTitle().text(), "Fenster");
  EXPECT_STREQ(windows->getItem(0)->getTitle().text(), "Schliessen");
  EXPECT_STREQ(windows->getItem(7)->getTitle().text(), "Ueberlappend");
  // Separators are recognized by their title, which therefore has to pass through the translation
  // unchanged.
  EXPECT_TRUE(windows->getItem(4)->isSeparator());
  windows->dropReference();
}

} // namespace

// Command items and the component interfaces -------------------------------------------

namespace {
// A component's menu target: counts the references it is given and the calls it gets.
class ComponentTarget : public IMenuItemTarget {
public:
  // Offers no interface at all and clears the output, so a caller that ignores the result finds
  // null and not a stale pointer.
  tresult queryInterface(const TUID, void** obj) override {
    if (obj) *obj = nullptr;
    return kNoInterface;
  }
  int32 addRef() override { return ++refs; }
  // Only counts and never deletes, as the tests keep this object on the stack.
  int32 release() override { return --refs; }
  void executeMenuItem(IMenuItem* item) override { executed.push_back(item); }
  tresult updateMenuItem(IMenuItem*) override { return answer; }
  // Starts at 1 for the test's own reference; anything above that is held by the code under test.
  int32 refs = 1;
  tresult answer = kResultOk;
  std::vector<IMenuItem*> executed;
};

TEST(CommandMenuItems, InsertCommandBindsTheCommandAndShowsItsFirstKey) {
  GCommandManager& manager = GCommandManager::get();
  // Two keys for the same command, Ctrl+s first. The menu item can show only one, and the order of
  // the records decides which.
  const GKeyCommandRecord keys[] = {{"MenuTest", "Save", 's', 0, 4},
                                    {"MenuTest", "Save", 0, 41, 0}};
  manager.addKeyCommands(keys, 2);
  GCommand* switchable = manager.findOrAddCommand("MenuTest", "Grid", "Show Grid");
  // Done before the item is inserted, because insertCommand() takes the item's first visibility
  // from the command's state.
  switchable->updateActive(false);
  UMenu menu("Test");
  // The position -1 appends. "Fresh" is inserted at 0 further down and so becomes the first item,
  // although it is created last of these three.
  UMenuItem* save = menu.insertCommand("MenuTest", "Save", nullptr, -1, 5, nullptr);
  UMenuItem* grid = menu.insertCommand("MenuTest", "Grid", nullptr, -1, 0, nullptr);
  UMenuItem* fresh = menu.insertCommand("MenuTest", "Fresh", "Brand New", 0, 0, nullptr);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->getTarget(), manager.findCommand("MenuTest", "Save"));
  EXPECT_EQ(save->getTag(), 5);
  // A command that can be switched off and is shown: visible, visibility not fixed.
  EXPECT_FALSE(save->isHidden());
  EXPECT_FALSE(save->getFlags() & UMenuItem::kFixedVisibility);
  // One that cannot: its item keeps its visibility.
  manager.findOrAddCommand("MenuTest", "Kept", nullptr)->setFlags(GCommand::kActive);
  UMenuItem* kept = menu.insertCommand("MenuTest", "Kept", nullptr, -1, 0, nullptr);
  EXPECT_TRUE(kept->getFlags() & UMenuItem::kFixedVisibility);
  EXPECT_FALSE(kept->isHidden());
  UKeyCode key;
  ASSERT_TRUE(save->getKeyCode(key));
  EXPECT_EQ(key, UKeyCode('S', 0, 4));
  // Looks at the bare character, which tells S from s whatever the comparison of whole keys above
  // does with case.
  EXPECT_EQ(key.character, 'S') << "the small letter is shown as a capital";
  // A command that can be switched off and is not shown: hidden, visibility not fixed.
  EXPECT_TRUE(grid->isHidden());
  EXPECT_FALSE(grid->getFlags() & UMenuItem::kFixedVisibility);
  EXPECT_STREQ(grid->getTitle().text(), "Show Grid");
  // A missing command is registered with the title.
  EXPECT_EQ(menu.getItem(0), fresh);
  ASSERT_NE(manager.findCommand("MenuTest", "Fresh"), nullptr);
  EXPECT_STREQ(manager.findCommand("MenuTest", "Fresh")->getTitle().text(), "Brand New");
  EXPECT_FALSE(fresh->getKeyCode(key));
  // The items go first, since they have the commands as their targets; then the commands are taken
  // out of the manager, which later tests share.
  menu.removeAllItems();
  manager.removeCommand("MenuTest", "Save");
  manager.removeCommand("MenuTest", "Grid");
  manager.removeCommand("MenuTest", "Fresh");
  manager.removeCommand("MenuTest", "Kept");
}

TEST(CommandMenuItems, ComponentsBuildMenusThroughTheInterfaces) {
  FHostClassInit::runPending();
  // The object comes back as a void pointer, and a cast from void does not adjust the address. The
  // type in the cast must therefore be exactly the interface whose id was asked for.
  IMenu* menu = static_cast<IMenu*>(FHostClasses::createObject(IID_IMenu));
  IMenuItem* item = static_cast<IMenuItem*>(FHostClasses::createObject(IID_IMenuItem));
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(item, nullptr);
  item->setTitle("First");
  item->setTag(7);
  EXPECT_EQ(menu->insertItem(item, -1), kResultOk);
  // The menu keeps its own reference, so the creator's can go. The pointer stays usable only as
  // long as the menu holds the item.
  item->release();
  IMenu* sub = static_cast<IMenu*>(FHostClasses::createObject(IID_IMenu));
  EXPECT_EQ(menu->insertItem(sub, -1), kResultOk);
  sub->release();
  // No title is given, so the item shows the command's name. The call also registers the command
  // with the manager, which is why it is removed at the end. The returned item is not released
  // here: it belongs to the menu.
  IMenuItem* inner = sub->insertCommand("MenuTest", "Inner", -1);
  ASSERT_NE(inner, nullptr);
  EXPECT_STREQ(inner->getTitle(), "Inner");
  EXPECT_EQ(inner->getParentMenu(), sub);
  EXPECT_EQ(menu->countItems(), 2);
  // Both counts are 2 for different reasons: the direct items are "First" and the submenu, the
  // leaves are "First" and "Inner". "Inner" therefore has flat index 1.
  EXPECT_EQ(menu->countAllItems(), 2);
  EXPECT_EQ(menu->getItemAtFlatIndex(1), inner);
  EXPECT_EQ(menu->indexOfItem(inner), 1);
  EXPECT_EQ(menu->findItem(7), item);
  EXPECT_EQ(menu->getItem(1)->getKind(), 1);
  EXPECT_EQ(menu->getItem(0)->getKind(), 0);
  EXPECT_EQ(item->getState(), 0x1);
  item->setState(0x2);
  // The new state replaces the old one; if the bits were added, this would be 0x3.
  EXPECT_EQ(item->getState(), 0x2);
  // Objects that are no menu items are refused.
  ComponentTarget foreign;
  // The argument is a proper component object, but no menu item can be found behind it. The calls
  // that change the menu report an invalid argument, while the search answers -1 as for an item
  // that is not there.
  EXPECT_EQ(menu->insertItem(&foreign, 0), kInvalidArgument);
  EXPECT_EQ(menu->insertItem(nullptr, 0), kInvalidArgument);
  EXPECT_EQ(menu->removeItem(&foreign), kInvalidArgument);
  EXPECT_EQ(menu->indexOfItem(&foreign), -1);
  EXPECT_EQ(menu->removeItem(item), kResultOk);
  EXPECT_EQ(menu->countItems(), 1);
  EXPECT_EQ(menu->removeAll(), kResultOk);
  EXPECT_EQ(menu->countItems(), 0);
  menu->release();
  GCommandManager::get().removeCommand("MenuTest", "Inner");
}

TEST(CommandMenuItems, AComponentTargetHearsItsItemsCommands) {
  ComponentTarget component;
  UMenu menu("Plug");
  UMenuItem* item = menu.addCommandItem("Run", 3, nullptr);
  IMenuItem* face = item->getMenuItemInterface();
  face->setPluginTarget(&component);
  // The item holds a reference to its target for as long as it is set: 1 of the test plus 1 of the
  // item.
  EXPECT_EQ(component.refs, 2);
  EXPECT_EQ(face->getPluginTarget(), &component);
  EXPECT_TRUE(item->execute());
  ASSERT_EQ(component.executed.size(), 1u);
  // The component is given the same interface pointer the item hands out, so it can recognize its
  // items by comparing pointers.
  EXPECT_EQ(component.executed[0], face);
  struct Case {
    const char* name;
    tresult answer;
    bool enabled;
  };
  // "Not implemented" counts as consent: a component that does not care about the state of its
  // items still gets usable ones. Other results than success disable the item.
  const Case cases[] = {{"ok", kResultOk, true},
                        {"not implemented", kNotImplemented, true},
                        {"false", kResultFalse, false},
                        {"failure", kInternalError, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    component.answer = c.answer;
    EXPECT_EQ(item->updateState(), c.enabled);
  }
  // Removing the target gives the reference back at once and not only when the item is destroyed.
  face->setPluginTarget(nullptr);
  EXPECT_EQ(component.refs, 1);
  EXPECT_EQ(face->getPluginTarget(), nullptr);
  UPluginMenuTarget empty(nullptr);
  FMessage run(static_cast<int32>(UMenuItem::kMenuCommand));
  // With no component behind it, a command is refused with -1, while an unknown message gets 0,
  // the same distinction the menu bar makes.
  EXPECT_EQ(empty.handleMessage(run), -1);
  FMessage other("Other");
  EXPECT_EQ(empty.handleMessage(other), 0);
}
} // namespace

namespace {
// Records the paths it is asked to open.
class PathRecorder : public UApplication {
public:
  PathRecorder() : UApplication("PathRecorder") {}
  // Only notes the path and opens nothing. A null path is noted as an empty text, so it can still
  // be told apart from no call at all. The text is copied into the list within this one
  // expression, while the path object it comes from still exists.
  bool openDocumentAt(FNPath* path) override {
    opened.push_back(path ? path->getNativePath().text() : "");
    return true;
  }
  std::vector<std::string> opened;
};
} // namespace

// The application's name can be replaced; its creator code is "????" and the process-wide
// slot value is -1 until set.
TEST(ApplicationCommands, NameCreatorCodeAndSlotValue) {
  PathRecorder app;
  EXPECT_STREQ(app.getName().text(), "PathRecorder");
  app.setName("Renamed");
  EXPECT_STREQ(app.getName().text(), "Renamed");
  const uint32 code = app.getCreatorCode();
  // The code packs four characters, the first in the highest byte. Shifting by 24, 16, 8 and 0
  // brings them out in reading order, and the fifth element ends the string.
  const char text[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16),
                        static_cast<char>(code >> 8), static_cast<char>(code), 0};
  EXPECT_STREQ(text, "????");
  EXPECT_EQ(UApplication::getSlotValue(), -1);
  UApplication::setSlotValue(7);
  EXPECT_EQ(UApplication::getSlotValue(), 7);
  // The value is static, so it is set back to its initial -1 for whatever runs next.
  UApplication::setSlotValue(-1);
}

// A second start's command line reaches the application as message 1004: every double
// quote goes, and the rest is opened as a file; without a text nothing is opened. The
// message is taken in every case.
TEST(ApplicationCommands, ASecondStartsCommandLineIsOpenedWithoutItsQuotes) {
  struct Case {
    const char* name;
    const char* line;   // null: no "CommandLine"
    const char* opened; // null: nothing opened
  };
  const Case cases[] = {
      {"quoted path", "\"/tmp/my notes/a.note\"", "/tmp/my notes/a.note"},
      {"plain path", "/tmp/b.note", "/tmp/b.note"},
      {"quote inside", "/tmp/c\"d.note", "/tmp/cd.note"},
      {"only quotes", "\"\"", nullptr},
      {"no command line", nullptr, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    PathRecorder app;
    FMessage message(UApplication::kCommandLineCommand);
    // With a null line the entry is left out entirely, which is a different case from an empty or
    // all-quotes text.
    if (k.line) message.setString("CommandLine", k.line);
    // The answer is 1 even when nothing is opened, so the message is not passed on as unknown.
    EXPECT_EQ(app.handleMessage(message), 1);
    if (!k.opened) {
      EXPECT_TRUE(app.opened.empty());
      continue;
    }
    ASSERT_EQ(app.opened.size(), 1u);
    // The file's native form on this system.
    EXPECT_EQ(app.opened[0], FNPath(k.opened, FPath::kFile).getNativePath().text());
  }
}
