// Context menus: a real right click collects the items of the view under the mouse and
// its ancestors (one separator between their contributions), shows them as a pop-up, and
// the action item chosen with a real click reaches the window's main view as message 2000.
#include "FMessage.h"
#include "UDesktop.h"
#include "MenuTestSupport.h"
#include "UContextMenu.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UMenu.h"
#include "UTimer.h"
#include "WindowTestSupport.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A view that answers the collecting message: adds its items and answers as told.
class Contributor : public UView {
public:
  Contributor(const URect& frame, const char* name) : UView(frame, name) {}
  std::vector<std::string> titles;
  // Returned for the collecting message: 0 lets the ancestors add their items too, 1 ends the
  // collection with what is there, and -1 cancels the menu.
  int32 answer = 0;
  int32 asked = 0;
  // Set while collecting and not owned. The driver steps poll it to learn that the right click has
  // arrived.
  UContextMenu* seen = nullptr;
  // Paired with titles by index. A title without an action becomes a command item instead, with
  // tag 500 plus its index and this view as its target.
  std::vector<CmObject*> actions;
  std::vector<CmObject*> received;
  std::vector<int64> commands;
  int32 handleMessage(FMessage& m) override {
    if (m.isMessage(static_cast<uint32>(UContextMenu::kCollectMessage))) {
      ++asked;
      // The cast goes by class name and its result is checked, so a message without a menu still
      // counts as asked but adds nothing.
      seen = static_cast<UContextMenu*>(CmObjectCast("UContextMenu", m.getObject("ContextMenu")));
      if (seen)
        for (size_t i = 0; i < titles.size(); ++i) {
          if (i < actions.size())
            EXPECT_TRUE(seen->addActionItem(actions[i], titles[i].c_str()));
          else
            seen->addCommandItem(titles[i].c_str(), 500 + static_cast<int32>(i), this);
        }
      return answer;
    }
    if (m.isMessage(static_cast<uint32>(UContextMenu::kActionMessage))) {
      // Only the pointer is kept, for comparing with the test's own action objects.
      received.push_back(m.getObject("Action"));
      return 1;
    }
    if (m.isMessage(static_cast<uint32>(UMenuItem::kMenuCommand))) {
      commands.push_back(m.getInt("Tag"));
      return 1;
    }
    // Everything else must reach the base class, or the view would stop behaving as a normal one.
    return UView::handleMessage(m);
  }
};

// Runs a list of steps from a timer, at most one a tick. A step that returns false is tried again
// on the next tick, which is how a test waits for a menu to appear and then clicks in it.
class Driver : public CmObject {
public:
  using Step = std::function<bool()>;
  explicit Driver(std::vector<Step> steps) : steps_(std::move(steps)) {}
  int32 handleMessage(FMessage&) override {
    // The bounds check comes first because ticks may still arrive after the last step. next_ moves
    // on only once the step has returned, so a step must not run the message loop itself, or a
    // nested tick would enter it again.
    if (next_ < steps_.size() && steps_[next_]()) ++next_;
    return 1;
  }
  bool finished() const { return next_ == steps_.size(); }
  // The index of the step that is still waiting; the failure messages print it to show where a run
  // got stuck.
  size_t done() const { return next_; }

private:
  std::vector<Step> steps_;
  size_t next_ = 0;
};

class ContextMenuTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    // The window's frame is 400 x 300, just what main covers. base lies inside main, so a click in
    // base has both views on its path to the window.
    window = new UDocWindow(URect(150, 150, 550, 450), UWindow::kCaptionClip, "Context");
    main = new Contributor(URect(0, 0, 400, 300), "main");
    base = new Contributor(URect(50, 50, 250, 200), "base");
    main->addView(base);
    window->addView(main);
    ASSERT_TRUE(window->show());
    windowtest::activate(window);
    // Clicks are real mouse input, so the window has to be on the screen before a test aims at it.
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
  }
  // Also runs when SetUp stopped early, hence the null check. The window must close while the
  // platform is still up.
  void TearDown() override {
    if (window) window->close();
    UController::get().exitPlatform();
    UController::get().reset();
  }
  bool drive(Driver& driver, uint32 ms = 8000) {
    // The timer holds the address of a driver that lives on the test's stack, so it is removed
    // before returning, whether the steps finished or time ran out.
    UTimer* timer = UController::get().addTimer(&driver, 0, 30);
    const bool ok = windowtest::runLoopUntil([&] { return driver.finished(); }, ms);
    UController::get().removeTimer(timer);
    return ok;
  }
  // Takes coordinates inside the view; localToScreen changes the point in place.
  UPoint screenPointIn(UView* view, int32 x, int32 y) {
    UPoint p(x, y);
    view->localToScreen(p);
    return p;
  }
  UWindow* window = nullptr;
  Contributor* main = nullptr;
  Contributor* base = nullptr;
};

TEST_F(ContextMenuTest, ARightClickShowsTheItemsAndTheChosenActionReachesTheMainView) {
  CmObject first, second;
  base->titles = {"First", "Second"};
  base->actions = {&first, &second};
  main->titles = {"From Main"};
  const UPoint at = screenPointIn(base, 40, 30);
  URect entry;
  UMenu* shown = nullptr;
  std::vector<std::string> titles;
  // The steps capture locals by reference, so at, entry, shown and titles are declared before the
  // driver and outlive it.
  Driver driver({[&] {
                   windowtest::click(at.h, at.v, 3);
                   return true;
                 },
                 [&] {
                   if (!base->seen) return false;
                   shown = base->seen->getMenu();
                   // Second: native position 1 (First, Second, a separator, From Main).
                   if (!menutest::itemRect(shown, 1, entry)) return false;
                   // Reached only on the tick where the entry was found, after which the step
                   // succeeds, so the titles are gathered once. Hidden items are left out to match
                   // what is on the screen.
                   for (UMenuItem* item : shown->getItems())
                     if (!item->isHidden()) titles.push_back(item->getTitle().text());
                   windowtest::screenshotScreen(URect(at.h - 20, at.v - 20, at.h + 220, at.v + 120),
                                                "context_menu");
                   menutest::clickIn(entry);
                   return true;
                 },
                 [&] { return !main->received.empty(); }});
  EXPECT_TRUE(drive(driver)) << "steps done: " << driver.done();
  EXPECT_EQ(titles,
            (std::vector<std::string>{"First", "Second", UMenuItem::kSeparator, "From Main"}));
  // Stops the test here if nothing arrived, since the next line reads element 0.
  ASSERT_EQ(main->received.size(), 1u);
  // base offered the action, yet it arrives at main: the main view receives it, not the
  // contributor.
  EXPECT_EQ(main->received[0], &second);
  EXPECT_EQ(base->asked, 1);
  EXPECT_EQ(main->asked, 1);
}

TEST_F(ContextMenuTest, AViewThatCancelsSuppressesTheMenu) {
  base->titles = {"Never"};
  base->answer = -1;
  main->titles = {"Neither"};
  const UPoint at = screenPointIn(base, 20, 20);
  int32 ticks = 0;
  // The second step starts counting once base has been asked and succeeds on the 11th tick, about
  // 330 ms later. That leaves time for a wrongly asked ancestor to show up in main->asked.
  Driver driver({[&] {
                   windowtest::click(at.h, at.v, 3);
                   return true;
                 },
                 [&] { return base->asked > 0 && ++ticks > 10; }});
  EXPECT_TRUE(drive(driver)) << "steps done: " << driver.done();
  EXPECT_EQ(base->asked, 1);
  EXPECT_EQ(main->asked, 0); // no further ancestors after a cancel
  // The released button is the last one, and the right button's bit in the word is 4.
  EXPECT_TRUE(windowtest::runLoopUntil([] {
    return UController::get().getLastMouseButtons() == 4;
  })) << UController::get().getLastMouseButtons();
}

TEST_F(ContextMenuTest, AViewThatCompletesEndsTheCollection) {
  base->titles = {"Only"};
  base->answer = 1;
  main->titles = {"Not asked"};
  const UPoint at = screenPointIn(base, 20, 20);
  URect entry;
  // The item is looked for only once base has seen the menu, and the step repeats until position 0
  // has a rectangle to click in.
  Driver driver({[&] {
                   windowtest::click(at.h, at.v, 3);
                   return true;
                 },
                 [&] {
                   if (!base->seen || !menutest::itemRect(base->seen->getMenu(), 0, entry))
                     return false;
                   menutest::clickIn(entry);
                   return true;
                 },
                 [&] { return !base->commands.empty(); }});
  EXPECT_TRUE(drive(driver)) << "steps done: " << driver.done();
  EXPECT_EQ(main->asked, 0);
  // The only title has index 0 and no action, so its tag is 500 + 0, and it comes to base because
  // base named itself as the target.
  EXPECT_EQ(base->commands, (std::vector<int64>{500}));
}

TEST(ContextMenu, CommandsOutsideTheActionsAreNotHandled) {
  CmObject action;
  UContextMenu menu("Popup Menu", nullptr);
  EXPECT_TRUE(menu.addActionItem(&action, "Act"));
  struct Case {
    const char* name;
    int64 tag;
  };
  // With a single action the one valid tag is 0, so 1 is the first value past the end.
  const Case cases[] = {{"negative", -1}, {"past the actions", 1}, {"far past", 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMessage command(static_cast<int32>(UMenuItem::kMenuCommand));
    command.setInt("Tag", c.tag);
    // 0 means not handled. The counts after the loop show that refused commands left the menu as
    // it was.
    EXPECT_EQ(menu.handleMessage(command), 0);
  }
  EXPECT_EQ(menu.countActions(), 1);
  EXPECT_EQ(menu.countItems(), 1);
}
// A command item is the command manager's command, at the end of the menu, titled with its
// description or its name.
TEST(ContextMenu, CommandItemsAreTheCommandManagersCommands) {
  UContextMenu menu("Popup Menu", nullptr);
  // Gives the two command items something to follow, so they must land at positions 1 and 2 rather
  // than in front.
  menu.addCommandItem("Before", 1, nullptr);
  UMenuItem* described = menu.addItem("Edit", "Select All", "Select Everything");
  UMenuItem* named = menu.addItem("Edit", "Deselect");
  ASSERT_NE(described, nullptr);
  ASSERT_NE(named, nullptr);
  ASSERT_EQ(menu.countItems(), 3);
  EXPECT_EQ(menu.getMenu()->getItems()[1], described);
  EXPECT_EQ(menu.getMenu()->getItems()[2], named);
  EXPECT_STREQ(described->getTitle().text(), "Select Everything");
  EXPECT_STREQ(named->getTitle().text(), "Deselect");
  // Without a category there is no command to find: the result is null and the menu keeps its
  // three items.
  EXPECT_EQ(menu.addItem(nullptr, "Deselect"), nullptr);
  EXPECT_EQ(menu.countItems(), 3);
}

// At the mouse, the menu's window comes to the front of its kind first, unless every
// window is blocked. Before, it was compared with the front document window only.
TEST_F(ContextMenuTest, AtTheMouseTheWindowComesToTheFrontUnlessAllAreBlocked) {
  base->answer = -1; // nothing is shown, so no menu loop runs
  auto* other = new UDocWindow(URect(200, 200, 500, 400), UWindow::kCaptionClip, "Other");
  ASSERT_TRUE(other->show());
  // Puts the fixture's window behind another one, so that coming to the front is a visible change.
  other->bringToFront();
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return UDesktop::get().getPlane4()->getFrontWindow() == other; }));
  UController::get().setAllWindowsBlocked(true);
  {
    UContextMenu menu("Popup Menu", window);
    // popup returns false in both halves because base cancels, so the result says nothing about
    // the window order; only the front window does.
    EXPECT_FALSE(menu.popup(base, true));
  }
  // Lets pending messages run first, so that a late change of order would be caught by the check.
  windowtest::runLoopFor(100);
  EXPECT_EQ(UDesktop::get().getPlane4()->getFrontWindow(), other);
  // Has to be lifted before the second half, where the same call must now bring the window
  // forward.
  UController::get().setAllWindowsBlocked(false);
  {
    UContextMenu menu("Popup Menu", window);
    EXPECT_FALSE(menu.popup(base, true));
  }
  EXPECT_TRUE(windowtest::runLoopUntil(
      [&] { return UDesktop::get().getPlane4()->getFrontWindow() == window; }));
  // TearDown closes only the fixture's window, so this one is closed here.
  other->close();
}
} // namespace
