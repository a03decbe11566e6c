// The native menus with real input: a menu bar in a shown window whose command is chosen
// with two real clicks (its title, then its entry), the states asked before the menu
// opens, and pop-up menus chosen by a click. The clicks come from a timer, which keeps
// running while the system's menu tracking loop runs.
#include "FMessage.h"
#include "GAction.h"
#include "GCommandManager.h"
#include "MenuTestSupport.h"
#include "UBitmap.h"
#include "UColor.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UKeyCode.h"
#include "UMenu.h"
#include "UTimer.h"
#include "WindowTestSupport.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {
class Target : public CmObject {
public:
  std::vector<int64> executed;
  std::vector<int64> asked;
  int64 disabledTag = -1;
  int32 modifiersAtCommand = -1;
  int32 handleMessage(FMessage& m) override {
    if (m.isMessage(static_cast<uint32>(UMenuItem::kMenuCommand))) {
      executed.push_back(m.getInt("Tag"));
      modifiersAtCommand = UController::get().getModifierFlags();
      return 1;
    }
    if (m.isMessage(static_cast<uint32>(UMenuItem::kMenuEnable))) {
      asked.push_back(m.getInt("Tag"));
      return m.getInt("Tag") == disabledTag ? 0 : 1;
    }
    return 0;
  }
};

// Runs the steps one after the other from a timer (each returns true when done).
class Driver : public CmObject {
public:
  using Step = std::function<bool()>;
  explicit Driver(std::vector<Step> steps) : steps_(std::move(steps)) {}
  int32 handleMessage(FMessage&) override {
    if (next_ < steps_.size() && steps_[next_]()) ++next_;
    return 1;
  }
  bool finished() const { return next_ == steps_.size(); }
  size_t done() const { return next_; }

private:
  std::vector<Step> steps_;
  size_t next_ = 0;
};

class PlatformMenuTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(200, 200, 600, 500), UWindow::kResizable | UWindow::kCaptionClip,
                            "Menus");
    ASSERT_TRUE(window->show());
    windowtest::activate(window);
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  }
  void TearDown() override {
    if (window) window->close();
    UController::get().exitPlatform();
    UController::get().reset();
  }
  // A bar with one menu "Tools": Alpha (1), a separator, Beta (2), Gamma (3).
  UMenuBar* makeBar(Target& target, UMenu*& tools) {
    UMenuBar* bar = new UMenuBar;
    tools = new UMenu("Tools");
    tools->addCommandItem("Alpha", 1, &target);
    tools->addSeparator();
    tools->addCommandItem("Beta", 2, &target);
    tools->addCommandItem("Gamma", 3, &target);
    bar->addMenu(tools);
    return bar;
  }
  // Runs the loop until the driver is through (or the time is up: only a guard against a
  // hang, long enough for a busy 2-core machine, where a menu's whole round took over 8 s).
  bool drive(Driver& driver, uint32 ms = 30000) {
    UTimer* timer = UController::get().addTimer(&driver, 0, 30);
    const bool ok = windowtest::runLoopUntil([&] { return driver.finished(); }, ms);
    UController::get().removeTimer(timer);
    return ok;
  }
  UWindow* window = nullptr;
};

TEST_F(PlatformMenuTest, ABarCommandIsChosenWithTwoClicks) {
  Target target;
  UMenu* tools = nullptr;
  UMenuBar* bar = makeBar(target, tools);
  window->setMenuBar(bar);
  bar->dropReference();
  ASSERT_TRUE(bar->isAttached());
  URect title, entry;
  Driver driver({[&] {
                   if (!menutest::titleRect(bar, 0, title)) return false;
                   menutest::clickIn(title);
                   return true;
                 },
                 [&] {
                   // Beta: native position 2 (after Alpha and the separator).
                   if (!menutest::itemRect(tools, 2, entry)) return false;
                   windowtest::screenshotScreen(
                       URect(title.left - 10, title.top, title.left + 300, entry.bottom + 60),
                       "menu_bar_open");
                   menutest::clickIn(entry);
                   return true;
                 },
                 [&] { return !target.executed.empty(); }});
  EXPECT_TRUE(drive(driver)) << "steps done: " << driver.done();
  EXPECT_EQ(target.executed, (std::vector<int64>{2}));
  // The menu asked its items before it opened.
  EXPECT_NE(std::find(target.asked.begin(), target.asked.end(), 2), target.asked.end());
  // Taken from the window, a window's bar lets its native menus go; the application's bar
  // (the Mac's) stays in the menu bar.
  bar->addReference();
  window->setMenuBar(nullptr);
  EXPECT_EQ(bar->isAttached(), !menutest::barBelongsToWindow());
  EXPECT_EQ(tools->hasPlatformMenu(), !menutest::barBelongsToWindow());
  bar->detach();
  bar->dropReference();
}

// Entries with key shortcuts (a letter, a keypad key, a function key, an arrow) open and are
// chosen as the others; the screenshot shows their shortcuts beside them.
TEST_F(PlatformMenuTest, EntriesWithShortcutsShowThemAndAreChosen) {
  Target target;
  UMenuBar* bar = new UMenuBar;
  UMenu* keys = new UMenu("Keys");
  keys->addCommandItem("Save", 1, &target)->setKeyCode(UKeyCode('S', 0, 0x4));
  keys->addCommandItem("Workspace 1", 2, &target)->setKeyCode(UKeyCode(0, 25, 0x2));
  keys->addCommandItem("Zoom In", 3, &target)->setKeyCode(UKeyCode(0, 35, 0x4));
  keys->addCommandItem("Refresh", 4, &target)->setKeyCode(UKeyCode(0, 44, 0));
  keys->addCommandItem("Back", 5, &target)->setKeyCode(UKeyCode(0, 11, 0x4));
  bar->addMenu(keys);
  window->setMenuBar(bar);
  bar->dropReference();
  URect title, entry, last;
  Driver driver({[&] {
                   if (!menutest::titleRect(bar, 0, title)) return false;
                   menutest::clickIn(title);
                   return true;
                 },
                 [&] {
                   if (!menutest::itemRect(keys, 1, entry) || !menutest::itemRect(keys, 4, last))
                     return false;
                   windowtest::screenshotScreen(
                       URect(title.left - 10, title.top, title.left + 320, last.bottom + 20),
                       "menu_shortcuts");
                   menutest::clickIn(entry);
                   return true;
                 },
                 [&] { return !target.executed.empty(); }});
  EXPECT_TRUE(drive(driver)) << "steps done: " << driver.done();
  EXPECT_EQ(target.executed, (std::vector<int64>{2}));
  bar->addReference();
  window->setMenuBar(nullptr);
  bar->detach();
  bar->dropReference();
}

TEST_F(PlatformMenuTest, ADisabledEntryCannotBeChosen) {
  Target target;
  target.disabledTag = 3;
  UMenu* tools = nullptr;
  UMenuBar* bar = makeBar(target, tools);
  window->setMenuBar(bar);
  bar->dropReference();
  URect title, entry;
  int32 waited = 0;
  Driver driver({[&] {
                   if (!menutest::titleRect(bar, 0, title)) return false;
                   menutest::clickIn(title);
                   return true;
                 },
                 [&] {
                   if (!menutest::itemRect(tools, 3, entry)) return false;
                   menutest::clickIn(entry); // Gamma, disabled by its target
                   return true;
                 },
                 [&] { return ++waited > 8; },
                 [&] {
                   // Still open: Alpha is chosen instead.
                   if (!menutest::itemRect(tools, 0, entry)) return false;
                   menutest::clickIn(entry);
                   return true;
                 },
                 [&] { return !target.executed.empty(); }});
  EXPECT_TRUE(drive(driver)) << "steps done: " << driver.done();
  EXPECT_EQ(target.executed, (std::vector<int64>{1}));
  EXPECT_FALSE(tools->getItem(3)->isEnabled());
}

TEST_F(PlatformMenuTest, APopupAnswersTheChosenItemsFlatIndexAndTag) {
  Target target;
  UMenu* menu = new UMenu("Pop");
  menu->addCommandItem("One", 11, &target);
  UMenu* sub = new UMenu("More");
  sub->addCommandItem("Two", 12, &target);
  menu->addItem(sub);
  menu->addCommandItem("Three", 13, &target);
  int32 result = -2, tag = 0;
  bool opened = false;
  // One timer opens the pop-up, the other clicks in it.
  struct Opener : public CmObject {
    std::function<void()> run;
    bool busy = false;
    int32 handleMessage(FMessage&) override {
      if (!busy) {
        busy = true;
        run();
      }
      return 1;
    }
  } opener;
  UPoint where(260, 260);
  opener.run = [&] {
    if (opened) return;
    opened = true;
    // Flags left from before the pop-up: the choice reads the keys again.
    UController::get().setModifierFlags(UController::kCtrl | UController::kShift);
    result = menu->popup(where, 0, &tag);
  };
  URect entry;
  Driver driver({[&] { return opened; },
                 [&] {
                   // Three: native position 2 (One, More, Three).
                   if (!menutest::itemRect(menu, 2, entry)) return false;
                   menutest::clickIn(entry);
                   return true;
                 },
                 [&] { return result != -2; }});
  UTimer* openTimer = UController::get().addTimer(&opener, 0, 50);
  EXPECT_TRUE(drive(driver)) << "steps done: " << driver.done();
  UController::get().removeTimer(openTimer);
  EXPECT_EQ(result, 2); // flat: One 0, Two 1, Three 2
  EXPECT_EQ(tag, 13);
  EXPECT_EQ(target.executed, (std::vector<int64>{13}));
  EXPECT_EQ(target.modifiersAtCommand, 0) << "the modifier state was not read again";
  EXPECT_TRUE(menu->getItem(0)->isChecked()); // the check index
  EXPECT_FALSE(menu->hasPlatformMenu());      // made for the pop-up only
  EXPECT_FALSE(UController::get().isPopupActive());
  menu->dropReference();
}
// Counts the screen pixels of the colour inside the rectangle.
int32 countPixels(const URect& r, uint32 rgb) {
  int32 n = 0;
  for (int32 y = r.top; y < r.bottom; ++y)
    for (int32 x = r.left; x < r.right; ++x)
      if (windowtest::screenPixel(x, y) == rgb) ++n;
  return n;
}

TEST_F(PlatformMenuTest, IconsAreDrawnInTheirEntriesAndGreyedWhenDisabled) {
  Target target;
  UBitmap* red = new UBitmap(16, 16, 24);
  red->fill(UColor(0xFF0000));
  UMenu* menu = new UMenu("Icons");
  menu->addCommandItem("Plain", 21, &target);
  menu->addCommandItem("Icon", 22, &target, red);
  UMenuItem* off = menu->addCommandItem("Off", 23, &target, red, UMenuItem::kFixedState);
  off->setEnabled(false);
  red->dropReference();
  int32 result = -2;
  bool opened = false;
  struct Opener : public CmObject {
    std::function<void()> run;
    bool busy = false;
    int32 handleMessage(FMessage&) override {
      if (!busy) {
        busy = true;
        run();
      }
      return 1;
    }
  } opener;
  opener.run = [&] {
    opened = true;
    result = menu->popup(UPoint(300, 300));
  };
  URect plain, icon, greyed;
  int32 redInPlain = -1, redInIcon = -1, redInGreyed = -1;
  int32 waited = 0;
  Driver driver({[&] { return opened; },
                 [&] {
                   return menutest::itemRect(menu, 0, plain) && menutest::itemRect(menu, 1, icon) &&
                          menutest::itemRect(menu, 2, greyed);
                 },
                 // The menu draws once it is shown.
                 [&] { return ++waited > 5; },
                 [&] {
                   windowtest::screenshotScreen(
                       URect(plain.left - 5, plain.top - 5, plain.right + 5, greyed.bottom + 5),
                       "menu_icons");
                   redInPlain = countPixels(plain, 0xFF0000);
                   redInIcon = countPixels(icon, 0xFF0000);
                   redInGreyed = countPixels(greyed, 0xFF0000);
                   menutest::clickIn(plain);
                   return true;
                 },
                 [&] { return result != -2; }});
  UTimer* openTimer = UController::get().addTimer(&opener, 0, 50);
  EXPECT_TRUE(drive(driver)) << "steps done: " << driver.done();
  UController::get().removeTimer(openTimer);
  EXPECT_EQ(redInPlain, 0);
  // The 16 by 16 picture shows in the entry (Wine's menu frame may take one row or column
  // of the entry's edge).
  EXPECT_GE(redInIcon, 15 * 15);
  EXPECT_LE(redInIcon, 16 * 16);
  // The disabled entry shows its icon greyed: no pixel of the plain colour.
  EXPECT_EQ(redInGreyed, 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(target.executed, (std::vector<int64>{21}));
  menu->dropReference();
}
// The same icons in a menu of a window's own bar, opened with a real click on its title:
// the window that tracks the menu measures and draws the entries.
TEST_F(PlatformMenuTest, IconsAreDrawnInTheEntriesOfAWindowsOwnBar) {
  Target target;
  UBitmap* red = new UBitmap(16, 16, 24);
  red->fill(UColor(0xFF0000));
  UMenuBar* bar = new UMenuBar;
  UMenu* menu = new UMenu("Icons");
  menu->addCommandItem("Plain", 21, &target);
  menu->addCommandItem("Icon", 22, &target, red);
  UMenuItem* off = menu->addCommandItem("Off", 23, &target, red, UMenuItem::kFixedState);
  off->setEnabled(false);
  red->dropReference();
  bar->addMenu(menu);
  window->setMenuBar(bar);
  bar->dropReference();
  ASSERT_TRUE(bar->isAttached());
  struct Entry {
    const char* name;
    int32 minRed, maxRed;
  };
  // The 16 by 16 picture (Wine's menu frame may take one row or column of the entry's
  // edge); none without an icon, none in the greyed icon of the disabled entry.
  const Entry entries[] = {{"plain", 0, 0}, {"icon", 15 * 15, 16 * 16}, {"disabled", 0, 0}};
  constexpr int32 kEntries = 3;
  URect title, rects[kEntries];
  int32 redIn[kEntries] = {-1, -1, -1};
  int32 waited = 0;
  Driver driver({[&] {
                   if (!menutest::titleRect(bar, 0, title)) return false;
                   menutest::clickIn(title);
                   return true;
                 },
                 [&] {
                   for (int32 i = 0; i < kEntries; ++i)
                     if (!menutest::itemRect(menu, i, rects[i])) return false;
                   return true;
                 },
                 // The menu draws once it is shown.
                 [&] { return ++waited > 5; },
                 [&] {
                   windowtest::screenshotScreen(
                       URect(rects[0].left - 5, title.top, rects[0].right + 5, rects[2].bottom + 5),
                       "menu_bar_icons");
                   for (int32 i = 0; i < kEntries; ++i) redIn[i] = countPixels(rects[i], 0xFF0000);
                   menutest::clickIn(rects[0]);
                   return true;
                 },
                 [&] { return !target.executed.empty(); }});
  EXPECT_TRUE(drive(driver)) << "steps done: " << driver.done();
  for (int32 i = 0; i < kEntries; ++i) {
    SCOPED_TRACE(entries[i].name);
    EXPECT_GE(redIn[i], entries[i].minRed);
    EXPECT_LE(redIn[i], entries[i].maxRed);
  }
  EXPECT_EQ(target.executed, (std::vector<int64>{21}));
  window->setMenuBar(nullptr);
}
// Takes the actions of one command and counts them; enables it as told.
class ActionHandler : public CmObject {
public:
  bool enabled = true;
  int32 performed = 0;
  int32 asked = 0;
  int32 handleMessage(FMessage& m) override {
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", m.getObject("Action")));
    if (!action || !action->is("MenuTest", "Find")) return 0;
    if (m.isMessage(static_cast<uint32>(GAction::kPerform))) {
      ++performed;
      return 1;
    }
    ++asked;
    return enabled ? 1 : -1;
  }
};

TEST_F(PlatformMenuTest, ACommandItemPerformsItsCommandWhenChosenInTheBar) {
  ActionHandler handler;
  GCommandManager& manager = GCommandManager::get();
  manager.addHandler(&handler);
  UMenuBar* bar = new UMenuBar;
  UMenu* edit = new UMenu("Edit");
  UMenuItem* find = edit->insertCommand("MenuTest", "Find", "Find...", -1, 0, nullptr);
  UMenuItem* never = edit->insertCommand("MenuTest", "Never", nullptr, -1, 0, nullptr);
  bar->addMenu(edit);
  window->setMenuBar(bar);
  bar->dropReference();
  URect title, entry;
  Driver driver({[&] {
                   if (!menutest::titleRect(bar, 0, title)) return false;
                   menutest::clickIn(title);
                   return true;
                 },
                 [&] {
                   if (!menutest::itemRect(edit, 0, entry)) return false;
                   menutest::clickIn(entry);
                   return true;
                 },
                 [&] { return handler.performed > 0; }});
  EXPECT_TRUE(drive(driver)) << "steps done: " << driver.done();
  EXPECT_EQ(handler.performed, 1);
  // Before the menu opened the command was asked through the handler chain; nobody
  // answers for the other command, so its entry was disabled.
  EXPECT_GE(handler.asked, 1);
  EXPECT_TRUE(find->isEnabled());
  EXPECT_FALSE(never->isEnabled());
  window->setMenuBar(nullptr);
  manager.removeHandler(&handler);
  manager.removeCommand("MenuTest", "Find");
  manager.removeCommand("MenuTest", "Never");
}
} // namespace
