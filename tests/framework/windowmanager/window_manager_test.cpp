// The window manager's layouts and workspaces, its commands and menus, its stored forms
// (the settings file's attribute tree and the binary forms, byte by byte) and the
// components' factories.
#include "FAttributes.h"
#include "FDefaultPool.h"
#include "FHostClassEntry.h"
#include "FMemoryStream.h"
#include "FMessage.h"
#include "FNPath.h"
#include "FXmlFile.h"
#include "GAction.h"
#include "GApplication.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "TempFolder.h"
#include "UMenu.h"
#include "UWindowState.h"
#include "WindowManagerTestSupport.h"
#include <cstring>
#include <functional>
#include <vector>

using namespace wmtest;

namespace {
// Fixture for the workspace tests. It adds three window kinds to the base set-up and a shortcut
// that hands the manager a command the way a key or menu would, returning the handler's raw answer
// so that tests can tell 1, 0 and -1 apart.
class WorkspaceTest : public WindowManagerTest {
protected:
  void SetUp() override {
    WindowManagerTest::SetUp();
    // The pointers are dropped because the factories are made for the effect of their
    // constructors. The letters are the window kinds that the tests open and that shown() lists.
    new TestFactory("A");
    new TestFactory("B");
    new TestFactory("C");
  }
  // The kinds of the open document windows, front to back.
  static std::string shown() { return planeOrder(UDesktop::kDocumentPlane); }
  // Wraps a category and name in a kPerform message and passes it straight to the manager,
  // bypassing the command manager. The action lives on the stack, so the message must not be used
  // after this call. The tests expect 1 for a handled command, 0 for another category or hidden
  // workspaces, and -1 before the manager is enabled.
  int32 perform(const char* category, const char* name) {
    GAction action(category, name);
    FMessage message(GAction::kPerform);
    message.setObject("Action", &action, false);
    return manager->handleMessage(message);
  }
};

// Switching away from a workspace records the windows as they stand, and switching to one brings
// its record back. Workspace 0 is left with A, workspace 1 with B and C, and each must reappear
// after a round trip.
TEST_F(WorkspaceTest, EachWorkspaceKeepsTheArrangementItWasLeftIn) {
  open("A", URect(0, 0, 100, 100));
  ASSERT_EQ(manager->newWorkspace(false), 0);
  ASSERT_EQ(manager->newWorkspace(false), 1);
  EXPECT_STREQ(manager->getWorkspaceName(1), "Workspace 2");
  EXPECT_EQ(manager->getActiveWorkspaceIndex(), 1);
  // A new workspace leaves the windows as they are.
  EXPECT_EQ(shown(), "A");
  // Workspace 1 is active from here on, so closing A and opening B and C changes what it will be
  // left with, not what workspace 0 holds.
  closeAll();
  open("B", URect(0, 0, 100, 100));
  open("C", URect(0, 0, 100, 100));
  ASSERT_TRUE(manager->activateWorkspace(0));
  EXPECT_EQ(shown(), "A");
  ASSERT_TRUE(manager->activateWorkspace(1));
  // C was opened last and so lies in front; the stacking order must survive the switch as well as
  // the set of windows.
  EXPECT_EQ(shown(), "C B");
  ASSERT_TRUE(manager->activateWorkspace(0));
  EXPECT_EQ(shown(), "A");
  // The workspaces recorded the desktop size.
  EXPECT_EQ(manager->getWorkspace(1)->getScreenWidth(), 1920);
  EXPECT_TRUE(manager->isModified());
}

// Activating the workspace that is already active returns false while it is unlocked. Once locked
// it has a fixed arrangement, and activating it again goes back to that arrangement.
TEST_F(WorkspaceTest, TheActiveWorkspaceIsReappliedOnlyWhenLocked) {
  open("A", URect(0, 0, 100, 100));
  ASSERT_EQ(manager->newWorkspace(false), 0);
  EXPECT_FALSE(manager->activateWorkspace(0));
  // Locking the active workspace captures the windows as they are now.
  ASSERT_TRUE(manager->toggleWorkspaceLock(0));
  EXPECT_TRUE(manager->getWorkspace(0)->isLocked());
  // B is opened after the lock captured A alone, so reapplying workspace 0 has to take B away
  // again.
  open("B", URect(0, 0, 100, 100));
  ASSERT_EQ(shown(), "B A");
  EXPECT_TRUE(manager->activateWorkspace(0));
  EXPECT_EQ(shown(), "A");
  // Locking another workspace only sets its flag.
  ASSERT_EQ(manager->newWorkspace(false), 1);
  ASSERT_TRUE(manager->activateWorkspace(0));
  UWindowLayout* other = manager->getWorkspace(1);
  ASSERT_TRUE(manager->toggleWorkspaceLock(1));
  // The pointer is compared to show that the entry itself stays in place, with no new capture put
  // in its stead.
  EXPECT_EQ(manager->getWorkspace(1), other);
  EXPECT_TRUE(other->isLocked());
  // Two workspaces exist, so index 7 is out of range and the call reports false.
  EXPECT_FALSE(manager->toggleWorkspaceLock(7));
}

// The second workspace made is the active one, at index 1. Removing index 0 moves it down, so the
// active index must follow from 1 to 0 and still name the same workspace.
TEST_F(WorkspaceTest, TheActiveWorkspaceCannotBeRemoved) {
  manager->newWorkspace(false);
  manager->newWorkspace(false);
  EXPECT_FALSE(manager->removeWorkspace(1));
  EXPECT_TRUE(manager->removeWorkspace(0));
  EXPECT_EQ(manager->countWorkspaces(), 1);
  EXPECT_EQ(manager->getActiveWorkspaceIndex(), 0);
  EXPECT_FALSE(manager->removeWorkspace(3));
}

// Numbers in command names count from 1 and indices from 0, so "Workspace 3" leads to index 2. A
// number beyond the last workspace is still answered with 1 but changes nothing: with four
// workspaces, "Workspace 9" from index 2 stays at 2.
TEST_F(WorkspaceTest, WorkspaceCommandsActivateByNumberAndUnknownNamesTheFirst) {
  UWindowManager::enable();
  manager->showWorkspaces();
  for (int32 i = 0; i < 4; ++i) manager->newWorkspace(false);
  ASSERT_EQ(manager->getActiveWorkspaceIndex(), 3);
  // Each row gives the index to start from, the command name, and the index expected to be active
  // afterwards.
  struct Case {
    int32 from;
    const char* name;
    int32 active;
  } const cases[] = {
      {3, "Workspace 3", 2},
      {3, "Workspace 1", 0},
      {2, "Workspace 9", 2},
      {0, "Workspace 2", 1},
      // The number 0, no number, or a name that is not recognised: the first workspace.
      {2, "Workspace 0", 0},
      {1, "Workspacex", 0},
      {3, "Flip", 0},
      {2, "Workspace", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is ignored on purpose: in the first row index 3 is already active and unlocked,
    // which makes the call return false. The next line checks the index instead.
    manager->activateWorkspace(c.from);
    ASSERT_EQ(manager->getActiveWorkspaceIndex(), c.from);
    EXPECT_EQ(perform("Workspaces", c.name), 1);
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), c.active);
  }
  // Starting at index 1 makes the check meaningful, since a "Workspace 1" that was carried out
  // would move to index 0.
  manager->activateWorkspace(1);
  EXPECT_EQ(perform("Elsewhere", "Workspace 1"), 0);
  EXPECT_EQ(manager->getActiveWorkspaceIndex(), 1) << "another category changes nothing";
  // With IDs the number is an ID.
  manager->setUseLayoutIDs(true);
  // There is no seventh workspace, so reaching index 3 through the number 7 proves that the ID was
  // looked up and not the position.
  manager->setWorkspaceID(3, 7);
  EXPECT_EQ(perform("Workspaces", "Workspace 7"), 1);
  EXPECT_EQ(manager->getActiveWorkspaceIndex(), 3);
  // With the ID cleared, no workspace has the ID 1. The command is answered but index 3 stays
  // active; a lookup by position would have gone to index 0.
  manager->setWorkspaceID(3, -1);
  EXPECT_EQ(perform("Workspaces", "Workspace 1"), 1);
  EXPECT_EQ(manager->getActiveWorkspaceIndex(), 3);
  // Hidden workspaces answer no command.
  manager->hideWorkspaces();
  EXPECT_EQ(perform("Workspaces", "Workspace 1"), 0);
}

// The same command gives -1 before enable() and 1 after it, although the workspaces are shown in
// both cases. Enabling also registers the manager as a command handler, together with its keys.
TEST_F(WorkspaceTest, TheManagerAnswersNothingUntilEnabled) {
  manager->showWorkspaces();
  manager->newWorkspace(false);
  EXPECT_EQ(perform("Workspaces", "Workspace 1"), -1);
  UWindowManager::enable();
  EXPECT_EQ(perform("Workspaces", "Workspace 1"), 1);
  // The default keys are registered with the command manager.
  GKeyCommand* key = GCommandManager::get().findFirstKeyCommand("Workspaces", "Workspace 3");
  ASSERT_NE(key, nullptr);
  // The key code is 24 plus the workspace number, here 24 + 3 = 27; the menu items follow the same
  // sum.
  EXPECT_EQ(key->getKey().virtualKey, 27);
  EXPECT_EQ(key->getKey().modifiers, 2);
  EXPECT_TRUE(GCommandManager::get().isHandler(manager));
}

// Menu commands arrive with a numeric tag instead of a category and name. Tag 1026 activates the
// first workspace, 2048 toggles the active one's lock, 1025 makes a workspace and 2 makes a
// layout.
TEST_F(WorkspaceTest, MenuCommandsGoByTheirIds) {
  UWindowManager::enable();
  manager->showWorkspaces();
  open("A", URect(0, 0, 100, 100));
  manager->newWorkspace(false);
  manager->newWorkspace(false);
  auto menu = [this](int32 tag) {
    FMessage message(UApplication::kMenuCommand);
    message.setInt("Tag", tag);
    return manager->handleMessage(message);
  };
  EXPECT_EQ(menu(1026), 1);
  EXPECT_EQ(manager->getActiveWorkspaceIndex(), 0);
  EXPECT_EQ(menu(2048), 1);
  EXPECT_TRUE(manager->getWorkspace(0)->isLocked());
  EXPECT_EQ(menu(1025), 1);
  EXPECT_EQ(manager->countWorkspaces(), 3);
  EXPECT_EQ(menu(2), 1);
  EXPECT_EQ(manager->countLayouts(), 1);
  EXPECT_STREQ(manager->getLayoutName(0), "Layout 1");
  // An unknown tag is answered with 1 as well, so the return value alone does not show that a
  // command did something. That is why the calls above also check the manager's state.
  EXPECT_EQ(menu(9999), 1);
  manager->hideWorkspaces();
  // Hidden workspaces give -1 for a menu command, where the same state gives 0 for a command sent
  // by category and name.
  EXPECT_EQ(menu(1026), -1);
}

// Collects the item texts in menu order, so an index into the result is also an item index. The
// strings are copies: after the menu is refilled the earlier vector is out of date and the
// function has to be called again.
std::vector<std::string> titles(UMenu* menu) {
  std::vector<std::string> out;
  for (UMenuItem* item : menu->getItems()) out.push_back(item->getTitle().text());
  return out;
}

// The menu has four leading entries, then at most nine workspaces, then "More..." if there are
// others. Workspace index i is therefore item 4 + i: the first is item 4, the ninth item 12, and
// with eleven workspaces "More..." is item 13.
TEST_F(WorkspaceTest, TheMenuListsNineWorkspacesThenMore) {
  UWindowManager::enable();
  manager->showWorkspaces();
  for (int32 i = 0; i < 11; ++i) manager->newWorkspace(false);
  manager->toggleWorkspaceLock(1);
  UMenu* menu = manager->createWorkspacesMenu();
  ASSERT_NE(menu, nullptr);
  const std::vector<std::string> t = titles(menu);
  ASSERT_EQ(t.size(), 4u + 9u + 1u);
  EXPECT_EQ(t[0], "Lock Active Workspace");
  EXPECT_EQ(t[1], "New Workspace");
  EXPECT_EQ(t[2], "Organize...");
  EXPECT_EQ(t[4], "(1) - Workspace 1");
  // The dot after the number marks a locked workspace; index 1 was locked before the menu was
  // made.
  EXPECT_EQ(t[5], "(2.) - Workspace 2");
  EXPECT_EQ(t[12], "(9) - Workspace 9");
  EXPECT_EQ(t[13], "More...");
  EXPECT_EQ(menu->getItem(13)->getTag(), UWindowManager::kMoreCommand);
  // This is the tag that activates the first workspace when it comes back in a menu command.
  EXPECT_EQ(menu->getItem(4)->getTag(), 1026);
  // The active one (the eleventh) is past the list; the window menu's title names it.
  FString title;
  manager->getWindowMenuTitle(title);
  EXPECT_STREQ(title.text(), "Window (11)");
  // Index 1 is item 5 and is locked. The existing menu must be updated in place: its check mark,
  // its first entry, which turns to "Unlock", and the window menu's title.
  manager->activateWorkspace(1);
  manager->getWindowMenuTitle(title);
  EXPECT_STREQ(title.text(), "Window (2.)");
  EXPECT_TRUE(menu->getItem(5)->isChecked());
  EXPECT_EQ(titles(menu)[0], "Unlock Active Workspace");
  // Hidden workspaces empty and disable the menu.
  manager->hideWorkspaces();
  EXPECT_EQ(menu->countItems(), 0);
  EXPECT_FALSE(menu->isEnabled());
  // The manager is told to forget the menu before the caller gives up the reference it got from
  // createWorkspacesMenu.
  manager->forgetMenu(menu);
  menu->dropReference();
}

// With IDs in use the key shown comes from the ID and not the position. The three workspaces are
// items 4 to 6 with the IDs 5, 12 and none; of these just the 5 leads to a key.
TEST_F(WorkspaceTest, MenuItemsShowTheKeyOfTheWorkspaceTheirIdOrPositionNames) {
  GApplication application(1, "Workspace Menu");
  UWindowManager::enable();
  manager->showWorkspaces();
  for (int32 i = 0; i < 3; ++i) manager->newWorkspace(false);
  manager->setUseLayoutIDs(true);
  manager->setWorkspaceID(0, 5);
  manager->setWorkspaceID(1, 12);
  UMenu* menu = manager->createWorkspacesMenu();
  ASSERT_NE(menu, nullptr);
  UKeyCode key;
  ASSERT_TRUE(menu->getItem(4)->getKeyCode(key));
  // By position this item would have 24 + 1 = 25; its ID 5 makes it 29.
  EXPECT_EQ(key.virtualKey, 24 + 5);
  // The variable still holds 29 from the item before, so the return value is tested first. An item
  // passes if it reports no key at all or a key code of 0.
  EXPECT_FALSE(menu->getItem(5)->getKeyCode(key) && key.virtualKey != 0);
  EXPECT_FALSE(menu->getItem(6)->getKeyCode(key) && key.virtualKey != 0);
  manager->forgetMenu(menu);
  menu->dropReference();
}

// Follows one list of layouts through its changes. Restoring makes a layout the current one, and
// copying in either direction adds an entry at the end whose workspace mark fits its new list.
TEST_F(WorkspaceTest, LayoutsAreMadeRestoredAndCopiedIntoWorkspaces) {
  open("A", URect(0, 0, 100, 100));
  ASSERT_EQ(manager->newLayout(false), 0);
  EXPECT_EQ(manager->getCurrentLayoutIndex(), 0);
  closeAll();
  open("B", URect(0, 0, 100, 100));
  ASSERT_EQ(manager->newLayout(false), 1);
  ASSERT_TRUE(manager->restoreLayout(0));
  EXPECT_EQ(shown(), "A");
  EXPECT_TRUE(manager->isCurrentLayout(0));
  // The layouts are at 0 and 1, so index 2 is the first one out of range.
  EXPECT_FALSE(manager->restoreLayout(2));
  ASSERT_TRUE(manager->layoutToWorkspace(1));
  ASSERT_EQ(manager->countWorkspaces(), 1);
  EXPECT_TRUE(manager->getWorkspace(0)->isWorkspace());
  ASSERT_TRUE(manager->workspaceToLayout(0));
  EXPECT_EQ(manager->countLayouts(), 3);
  EXPECT_FALSE(manager->getLayout(2)->isWorkspace());
  ASSERT_TRUE(manager->removeLayout(0));
  // Removing the current layout leaves no current one (-1); the neighbour that moves into its
  // index does not take over.
  EXPECT_EQ(manager->getCurrentLayoutIndex(), -1);
  // Lookups out of range give a fixed text and -1, so callers get no null name to deal with.
  EXPECT_STREQ(manager->getLayoutName(5), "Not found");
  EXPECT_EQ(manager->getLayoutID(5), -1);
}

// The active workspace takes over the layout's windows but keeps its own name and stays a
// workspace. It was made with no windows open, so the one state found afterwards must come from
// the layout.
TEST_F(WorkspaceTest, RestoringALayoutReplacesTheUnlockedActiveWorkspace) {
  open("A", URect(0, 0, 100, 100));
  manager->newLayout(false);
  closeAll();
  manager->newWorkspace(false);
  manager->renameWorkspace(0, "Mine");
  ASSERT_TRUE(manager->restoreLayout(0));
  // Fetched after the restore because restoring may put another object in the active place; a
  // pointer taken earlier might no longer be the entry in the list.
  UWindowLayout* active = manager->getActiveWorkspace();
  ASSERT_NE(active, nullptr);
  EXPECT_STREQ(active->getName().text(), "Mine");
  EXPECT_TRUE(active->isWorkspace());
  EXPECT_EQ(active->countStates(), 1);
}

// With automatic instantiation, which is on by default, a reset turns each of the two global
// layouts into a workspace and a project layout, and activates the first. With it off, a reset
// leaves a single workspace called "Main", although the layouts are still there.
TEST_F(WorkspaceTest, AResetSeedsTheWorkspacesFromTheGlobalLayouts) {
  open("A", URect(0, 0, 100, 100));
  manager->newLayout(false);
  manager->newLayout(false);
  manager->resetWorkspaces(nullptr);
  EXPECT_EQ(manager->countWorkspaces(), 2);
  EXPECT_EQ(manager->getActiveWorkspaceIndex(), 0);
  EXPECT_EQ(manager->getProjectLayouts().count(), 2);
  manager->setAutoInstantiate(false);
  manager->resetWorkspaces(nullptr);
  ASSERT_EQ(manager->countWorkspaces(), 1);
  EXPECT_STREQ(manager->getWorkspaceName(0), "Main");
}

// Storing puts the workspaces and the active index into the attributes. The reset in between keeps
// the checks from passing just because the old workspaces were still there.
TEST_F(WorkspaceTest, TheProjectPartStoresAndRestoresTheWorkspaces) {
  open("A", URect(0, 0, 100, 100));
  manager->newWorkspace(false);
  manager->newWorkspace(false);
  manager->activateWorkspace(0);
  FAttributes project;
  ASSERT_TRUE(manager->storeWorkspaces(project));
  manager->resetWorkspaces(nullptr);
  ASSERT_TRUE(manager->restoreWorkspaces(project));
  EXPECT_EQ(manager->countWorkspaces(), 2);
  EXPECT_EQ(manager->getActiveWorkspaceIndex(), 0);
  EXPECT_EQ(manager->getWorkspace(0)->countStates(), 1);
  FAttributes none;
  // Attributes without a stored part make the restore fail, and the two workspaces at hand must
  // survive that.
  EXPECT_FALSE(manager->restoreWorkspaces(none));
  EXPECT_EQ(manager->countWorkspaces(), 2);
}

// Every edit of a layout or workspace marks the manager changed.
TEST_F(WorkspaceTest, EditingLayoutsAndWorkspacesMarksTheManagerModified) {
  open("A", URect(0, 0, 100, 100));
  manager->newLayout(false);
  manager->newWorkspace(false);
  // Pairs an edit with its name for the trace. The edit is held as a function so that it runs
  // inside the loop, after the modified mark has been cleared.
  struct Case {
    const char* what;
    std::function<bool()> edit;
  };
  // The rows run in this order on the same manager. The last one copies the layout into a second
  // workspace, which is why two are counted after the loop.
  const Case cases[] = {
      {"renameLayout", [&] { return manager->renameLayout(0, "Renamed"); }},
      {"setLayoutID", [&] { return manager->setLayoutID(0, 4); }},
      {"renameWorkspace", [&] { return manager->renameWorkspace(0, "Renamed"); }},
      {"setWorkspaceID", [&] { return manager->setWorkspaceID(0, 4); }},
      {"layoutToWorkspace", [&] { return manager->layoutToWorkspace(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before every edit; otherwise the mark left by one row would make the next one pass.
    manager->clearModified();
    EXPECT_TRUE(c.edit());
    EXPECT_TRUE(manager->isModified());
  }
  EXPECT_STREQ(manager->getLayoutName(0), "Renamed");
  EXPECT_STREQ(manager->getWorkspaceName(0), "Renamed");
  EXPECT_EQ(manager->countWorkspaces(), 2);
  // Out of range: nothing changes, nothing is marked.
  manager->clearModified();
  EXPECT_FALSE(manager->setLayoutID(5, 1));
  EXPECT_FALSE(manager->layoutToWorkspace(5));
  EXPECT_FALSE(manager->isModified());
}

// Restoring the project's part with its own layouts drops a current project layout: the
// menus are rebuilt and the manager is marked changed.
TEST_F(WorkspaceTest, RestoringProjectLayoutsDropsTheCurrentLayoutAndMarksTheChange) {
  open("A", URect(0, 0, 100, 100));
  // From here a new layout goes to the project's list, which is the list that storeWorkspaces
  // writes along with the workspaces.
  manager->setUseProjectLayouts(true);
  manager->newWorkspace(false);
  ASSERT_GE(manager->newLayout(false), 0);
  ASSERT_NE(manager->getCurrentLayout(), nullptr);
  FAttributes project;
  ASSERT_TRUE(manager->storeWorkspaces(project));
  ASSERT_NE(project.getAttributes("Project Layouts"), nullptr);
  // Storing and creating are done, so a mark found later can come from the restore alone.
  manager->clearModified();
  ASSERT_TRUE(manager->restoreWorkspaces(project));
  EXPECT_EQ(manager->getCurrentLayout(), nullptr);
  EXPECT_TRUE(manager->isModified());
  // The stored list replaces the one in memory. If it were appended, there would be two layouts
  // here.
  EXPECT_EQ(manager->getProjectLayouts().count(), 1);
}

// The "Workspaces" menus are named, not held: a menu destroyed by its owner leaves the
// manager's list, and later changes fill only the menus still there.
TEST_F(WorkspaceTest, ADestroyedWorkspacesMenuLeavesTheManagersList) {
  UWindowManager::enable();
  manager->showWorkspaces();
  manager->newWorkspace(false);
  UMenu* kept = manager->createWorkspacesMenu();
  UMenu* gone = manager->createWorkspacesMenu();
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(manager->countMenus(), 2);
  EXPECT_EQ(gone->getRefCount(), 1) << "the creator's reference alone";
  // The menu is destroyed without a forgetMenu call, and the manager's list must still shrink from
  // two to one.
  gone->dropReference();
  EXPECT_EQ(manager->countMenus(), 1);
  manager->newWorkspace(false);
  // Four leading entries and two workspaces; the refill reached the menu that is left without
  // touching the destroyed one.
  EXPECT_EQ(kept->countItems(), 4 + 2) << "refilled";
  // A copy of the manager names the same menus and has its own factories.
  auto* copy = static_cast<UWindowManager*>(manager->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->countMenus(), 1);
  EXPECT_EQ(copy->countFactories(), manager->countFactories());
  EXPECT_EQ(copy->countLayouts(), manager->countLayouts());
  EXPECT_EQ(copy->countWorkspaces(), manager->countWorkspaces());
  kept->dropReference();
  EXPECT_EQ(manager->countMenus(), 0);
  EXPECT_EQ(copy->countMenus(), 0) << "the copy forgets it too";
  copy->dropReference();
}

// The settings file ---------------------------------------------------------------------

class LayoutsFileTest : public WorkspaceTest {
protected:
  // Points the user data folder at a temporary one, so that saving and loading in these tests
  // leave the real settings alone.
  void SetUp() override {
    WorkspaceTest::SetUp();
    folder = new testsupport::TempFolder("layouts");
    FNPath::setLocationOverride(FNPath::kUserDataFolder, folder->text().c_str());
  }
  void TearDown() override {
    // The override is lifted before the folder is deleted, so the path is not in force once the
    // folder is gone.
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    delete folder;
    WorkspaceTest::TearDown();
  }
  // Owned by the fixture: made in SetUp and deleted in TearDown. Tests use it to build the path of
  // the layouts file.
  testsupport::TempFolder* folder = nullptr;
};

// Saves three layouts that differ in name, ID, lock and windows, then reads them into a fresh
// manager. B is opened after the first layout is made, so the first holds A while the other two
// hold A and B.
TEST_F(LayoutsFileTest, ThreeLayoutsReadBackInTheirOrderWithTheirWindows) {
  open("A", URect(10, 20, 210, 220));
  manager->newLayout(false);
  open("B", URect(30, 40, 330, 240));
  manager->newLayout(false);
  manager->newLayout(false);
  manager->renameLayout(2, "Three");
  manager->setLayoutID(2, 3);
  manager->toggleLayoutLock(1);
  manager->setUseLayoutIDs(true);
  ASSERT_TRUE(manager->saveLayoutsFile());

  // Releasing the instance makes sure that what is checked below was read from the file. The old
  // pointer is invalid after this and must be fetched again, and the new manager needs its
  // factories before it can restore windows of those kinds.
  UWindowManager::releaseInstance();
  manager = UWindowManager::instance();
  new TestFactory("A");
  new TestFactory("B");
  ASSERT_TRUE(manager->loadLayoutsFile());
  ASSERT_EQ(manager->countLayouts(), 3);
  EXPECT_STREQ(manager->getLayoutName(0), "Layout 1");
  EXPECT_STREQ(manager->getLayoutName(1), "Layout 2");
  EXPECT_STREQ(manager->getLayoutName(2), "Three");
  EXPECT_EQ(manager->getLayoutID(2), 3);
  EXPECT_EQ(manager->getLayoutID(0), -1);
  EXPECT_TRUE(manager->getLayout(1)->isLocked());
  EXPECT_FALSE(manager->getLayout(0)->isLocked());
  EXPECT_TRUE(manager->getFlags() & UWindowManager::kUseLayoutIDs);
  EXPECT_EQ(manager->getLayout(2)->countStates(), 2);
  // The screen size does not come back from the settings file, unlike in the binary form, which
  // carries it.
  EXPECT_EQ(manager->getLayout(2)->getScreenWidth(), 0);
  closeAll();
  ASSERT_TRUE(manager->restoreLayout(1));
  EXPECT_EQ(shown(), "B A");
  const UPoint p = find("B")->getPosition();
  EXPECT_EQ(p, UPoint(30, 40));
}

// A write hook that refuses every write, to stand for a full or failing disk.
bool failingWrite(const char*, const void*, size_t) { return false; }

// The first save puts one layout in the file. The second would store two but fails, and reading
// the file must still give one, so a failed write may not touch the previous contents.
TEST_F(LayoutsFileTest, AFailedSaveLeavesThePreviousFileWhole) {
  open("A", URect(0, 0, 100, 100));
  manager->newLayout(false);
  ASSERT_TRUE(manager->saveLayoutsFile());
  manager->newLayout(false);
  SetXmlFileWriteHook(&failingWrite);
  // The result is kept in a variable so that the hook is removed before a check can end the test;
  // left in place it would make later saves fail too.
  const bool saved = manager->saveLayoutsFile();
  SetXmlFileWriteHook(nullptr);
  EXPECT_FALSE(saved);
  FAttributes file;
  ASSERT_TRUE(LoadAttributesFromXmlFile(UWindowManager::kSettingsName,
                                        UWindowManager::kSettingsEntry, file));
  EXPECT_EQ(file.getListCount("Layouts"), 1);
}

// The file holds one option. The other two are set away from their defaults first, IDs on and
// automatic instantiation off, so a load that fell back to defaults would be noticed.
TEST_F(LayoutsFileTest, OptionsAbsentFromTheFileKeepTheirValues) {
  FAttributes set;
  ASSERT_TRUE(set.setInt("UseProjectLayouts", 1));
  ASSERT_TRUE(SaveAttributesToXmlFile(UWindowManager::kSettingsName, UWindowManager::kSettingsEntry,
                                      set, false));
  manager->setUseLayoutIDs(true);
  manager->setAutoInstantiate(false);
  ASSERT_TRUE(manager->loadLayoutsFile());
  EXPECT_TRUE(manager->getFlags() & UWindowManager::kUseLayoutIDs);
  EXPECT_TRUE(manager->getFlags() & UWindowManager::kUseProjectLayouts);
  EXPECT_FALSE(manager->getFlags() & UWindowManager::kAutoInstantiate);
}

// Tries two failures in turn, no file at all and then one that breaks off inside a tag. The layout
// in memory must remain after both, so a load may not clear the list before the file has been
// read.
TEST_F(LayoutsFileTest, AMissingOrDamagedFileIsAFailedReadThatChangesNothing) {
  open("A", URect(0, 0, 100, 100));
  manager->newLayout(false);
  EXPECT_FALSE(manager->loadLayoutsFile());
  EXPECT_EQ(manager->countLayouts(), 1);
  const std::string path = folder->file("Window Layouts.xml");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("<Layouts><Layouts><obj", f);
  std::fclose(f);
  EXPECT_FALSE(manager->loadLayoutsFile());
  EXPECT_EQ(manager->countLayouts(), 1);
}

// The defaults pool's hooks read and write the layouts file only once the manager is
// enabled; before that, storing the defaults leaves no layouts file behind.
TEST_F(LayoutsFileTest, TheDefaultsHooksKeepTheLayoutsOnlyOnceEnabled) {
  FDefaultPool& pool = FDefaultPool::get();
  pool.reset();
  pool.setFolder(folder->text().c_str());
  ASSERT_TRUE(pool.finishLoad());
  open("A", URect(0, 0, 100, 100));
  manager->newLayout(false);
  const std::string path = folder->file("Window Layouts.xml");
  ASSERT_FALSE(UWindowManager::isEnabled());
  EXPECT_TRUE(pool.save(true));
  // Opening for reading gives null when the file does not exist, which shows that saving the
  // defaults wrote no layouts.
  EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);

  UWindowManager::enable();
  EXPECT_TRUE(pool.save(true));
  FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f) std::fclose(f);

  // A new manager, not enabled, reads nothing; enabled, it reads the stored layout.
  UWindowManager::releaseInstance();
  manager = UWindowManager::instance();
  new TestFactory("A");
  ASSERT_TRUE(pool.finishLoad());
  EXPECT_EQ(manager->countLayouts(), 0);
  UWindowManager::enable();
  ASSERT_TRUE(pool.finishLoad());
  EXPECT_EQ(manager->countLayouts(), 1);
  // The pool is shared by the whole program and outlives this test, while its folder is deleted in
  // TearDown; both settings are therefore put back.
  pool.reset();
  pool.setFolder("");
}

// The stored options are three bits: 0x10 for IDs, 0x20 for project layouts and 0x40 for automatic
// instantiation, which is set from the start. All three give 0x70; taking out 0x40 leaves 0x30.
TEST_F(WorkspaceTest, SwitchingAutoInstantiateChangesOnlyItsBit) {
  manager->setUseLayoutIDs(true);
  manager->setUseProjectLayouts(true);
  ASSERT_EQ(manager->getFlags() & UWindowManager::kStoredFlags, 0x70);
  manager->setAutoInstantiate(false);
  EXPECT_EQ(manager->getFlags() & UWindowManager::kStoredFlags, 0x30);
  manager->setAutoInstantiate(true);
  EXPECT_EQ(manager->getFlags() & UWindowManager::kStoredFlags, 0x70);
}

// The start-up default of "Keep Open" is 1 and a stored value stays.
TEST(WindowManagerDefaults, KeepOpenIsOneUnlessAlreadyStored) {
  FDefaultPool& pool = FDefaultPool::get();
  // There is no fixture here, so the test removes the group itself, before and after, to keep
  // other tests' values out and its own from staying behind.
  pool.removeDefaults("Window Manager", 0);
  EXPECT_TRUE(initWindowManagerDefaults());
  FDefaults* group = pool.findDefaults("Window Manager", 0, false);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getInt("Keep Open"), 1);
  group->setInt("Keep Open", 0);
  // A second initialisation must leave the stored 0 alone, so the default is filled in just when
  // the value is absent.
  EXPECT_TRUE(initWindowManagerDefaults());
  EXPECT_EQ(group->getInt("Keep Open"), 0);
  pool.removeDefaults("Window Manager", 0);
}

// The binary forms --------------------------------------------------------------------------

std::vector<uint8> bytesOf(FMemoryStream& stream) {
  const int64 size = stream.seek(0, 2);
  std::vector<uint8> out(static_cast<size_t>(size));
  stream.seek(0, 0);
  if (size > 0) stream.read(out.data(), size);
  stream.seek(0, 0);
  return out;
}

// Little-endian words as the machine writes them.
void put32(std::vector<uint8>& b, int32 v) {
  for (int32 i = 0; i < 4; ++i)
    b.push_back(static_cast<uint8>((static_cast<uint32>(v) >> (8 * i)) & 0xFF));
}
void put16(std::vector<uint8>& b, int16 v) {
  b.push_back(static_cast<uint8>(v & 0xFF));
  b.push_back(static_cast<uint8>((static_cast<uint16>(v) >> 8) & 0xFF));
}
// A text is its length as 32 bits, then its bytes and a closing zero that the length includes.
// "Mix" is stored as the number 4 and four bytes, eight in all.
void putText(std::vector<uint8>& b, const char* text) {
  put32(b, static_cast<int32>(std::strlen(text)) + 1);
  for (const char* p = text; *p; ++p) b.push_back(static_cast<uint8>(*p));
  b.push_back(0);
}

// The bytes as a stream read from its start.
void fill(FMemoryStream& stream, const std::vector<uint8>& bytes) {
  stream.write(bytes.data(), static_cast<int64>(bytes.size()));
  stream.seek(0, 0);
}

// Compares the written form with one built by hand, so a change to the order or width of a field
// fails here even if reading and writing still agree with each other. The two zeros after the name
// are the numbers of states and of Z-order entries.
TEST(WindowLayoutBinary, ALayoutWithoutWindowsIsItsVersionNameCountsFlagsAndScreen) {
  UWindowLayout layout("Mix");
  layout.setFlag(UWindowLayout::kCaptured | UWindowLayout::kLocked, true);
  layout.setScreenSize(1920, 1200);
  // Set to something other than the default -1, so the check at the end can tell a lost ID from
  // one that was never given.
  layout.setID(9);
  FMemoryStream stream;
  ASSERT_TRUE(layout.write(stream));
  std::vector<uint8> expected;
  put32(expected, 5);
  putText(expected, "Mix");
  put32(expected, 0);
  put32(expected, 0);
  put16(expected, 0x0A);
  put32(expected, 1920);
  put32(expected, 1200);
  // 4 + (4 + 4) + 4 + 4 + 2 + 4 + 4 bytes.
  EXPECT_EQ(expected.size(), 30u);
  EXPECT_EQ(bytesOf(stream), expected);
  UWindowLayout back;
  ASSERT_TRUE(back.read(stream));
  EXPECT_STREQ(back.getName().text(), "Mix");
  EXPECT_EQ(back.getFlags(), 0x0A);
  EXPECT_EQ(back.getScreenWidth(), 1920);
  // The ID is not part of the binary form.
  EXPECT_EQ(back.getID(), -1);
}

// An empty manager takes 16 bytes: version 1, the options, the list of layouts with a count of 0,
// and the current index, -1 for none. The options are 0x50, which is 0x10 for IDs plus the 0x40
// that is on by default.
TEST(WindowLayoutBinary, TheManagerIsVersionOptionsLayoutsAndStoredIndex) {
  UWindowManager manager;
  manager.setUseLayoutIDs(true);
  FMemoryStream stream;
  ASSERT_TRUE(manager.write(stream));
  std::vector<uint8> expected;
  put32(expected, 1);
  put16(expected, 0x50);
  put32(expected, 0);
  put32(expected, 0);
  put16(expected, -1);
  EXPECT_EQ(bytesOf(stream), expected);
  UWindowManager back;
  // Switched off beforehand, so the bit can be back after the read if the stream supplied it.
  back.setAutoInstantiate(false);
  ASSERT_TRUE(back.read(stream));
  EXPECT_EQ(back.getFlags() & UWindowManager::kStoredFlags, 0x50);
  // Another version ends the read successfully with nothing changed.
  std::vector<uint8> other;
  put32(other, 2);
  // Options of 0 would clear both bits if this version were applied; 0x50 afterwards shows they
  // were ignored.
  put16(other, 0);
  FMemoryStream later;
  fill(later, other);
  ASSERT_TRUE(back.read(later));
  EXPECT_EQ(back.getFlags() & UWindowManager::kStoredFlags, 0x50);
}

// Writes the global layouts followed by an index, the form that readLayoutFromStream expects, and
// gets back the entry at that index. Both layouts hold the same windows, so the name tells which
// one was picked.
TEST_F(WorkspaceTest, CapturedLayoutsSurviveTheBinaryFormWithTheirWindows) {
  open("A", URect(10, 20, 210, 220));
  open("B", URect(30, 40, 330, 240));
  manager->newLayout(false);
  manager->newLayout(false);
  FMemoryStream stream;
  ASSERT_TRUE(UWindowManager::writeLayouts(stream, manager->getGlobalLayouts()));
  ASSERT_TRUE(stream.writeInt32(1));
  stream.seek(0, 0);
  UWindowLayout* second = manager->readLayoutFromStream(stream);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->getName().text(), "Layout 2");
  ASSERT_EQ(second->countStates(), 2);
  EXPECT_EQ(second->countZOrder(), 2);
  closeAll();
  ASSERT_TRUE(second->restore(0));
  EXPECT_EQ(shown(), "B A");
  EXPECT_EQ(find("A")->getPosition(), UPoint(10, 20));
  // The size follows from the rectangle: 330 - 30 = 300 wide and 240 - 40 = 200 high.
  EXPECT_EQ(find("B")->getSize(), UPoint(300, 200));
  // The layout read from the stream belongs to the caller and is not part of the manager's lists,
  // so it is released here.
  second->dropReference();
}

// A layout that claims 1001 states makes the whole read fail, yet the layout read before it stays
// in the list. Callers that get false must expect a partly filled list.
TEST(WindowLayoutBinary, TooManyStatesFailAndTheLayoutsBeforeRemain) {
  std::vector<uint8> b;
  put32(b, 0);
  put32(b, 2);
  // The first layout: version 5, no windows.
  put32(b, 5);
  putText(b, "One");
  put32(b, 0);
  put32(b, 0);
  put16(b, 2);
  put32(b, 0);
  put32(b, 0);
  // The second claims 1001 states.
  put32(b, 5);
  putText(b, "Two");
  put32(b, 1001);
  FMemoryStream stream;
  fill(stream, b);
  CmLinkedList layouts;
  // The list owns its entries, so emptying it also disposes of the layout that was in it.
  layouts.setOwnership(CmContainer::kOwning);
  // The list is emptied first: what it held before is gone whatever the read gives.
  layouts.append(new UWindowLayout("Before"));
  EXPECT_FALSE(UWindowManager::readLayouts(stream, layouts));
  ASSERT_EQ(layouts.count(), 1);
  EXPECT_STREQ(static_cast<UWindowLayout*>(layouts.at(0))->getName().text(), "One");
}

// A version of the stored form with what reading it should give: whether the layout counts as
// captured, and how many Z-order entries it has.
struct LegacyCase {
  int32 version;
  bool captured;
  int32 zCount;
};

// Builds each older form from the same window state. Version 0 has just the name and the states,
// version 1 adds the Z-order, version 2 adds flags after it, and version 3 puts a 16-bit value
// before the name. Version 1 has no flags but is still read as captured, while version 0 is not.
TEST(WindowLayoutBinary, TheOlderFormsAreRead) {
  const LegacyCase cases[] = {{0, false, 0}, {1, true, 1}, {2, true, 1}, {3, true, 1}};
  for (const LegacyCase& c : cases) {
    SCOPED_TRACE(c.version);
    std::vector<uint8> b;
    put32(b, c.version);
    if (c.version >= 3) put16(b, 0);
    putText(b, "Old");
    put32(b, 1);
    putText(b, "Mixer");
    // In these forms a state is the factory's ID, a length and that many raw bytes. They are kept
    // as they are and handed out through getLegacyData.
    put32(b, 3);
    b.push_back('x');
    b.push_back('y');
    b.push_back('z');
    if (c.version > 0) {
      // One Z-order entry, naming state 0.
      put32(b, 1);
      put32(b, 0);
    }
    if (c.version >= 2) put16(b, 0x02);
    FMemoryStream stream;
    fill(stream, b);
    UWindowLayout layout;
    ASSERT_TRUE(layout.read(stream));
    EXPECT_STREQ(layout.getName().text(), "Old");
    ASSERT_EQ(layout.countStates(), 1);
    EXPECT_STREQ(layout.getStateAt(0)->getFactoryId().text(), "Mixer");
    FMemoryStream* legacy = layout.getStateAt(0)->getLegacyData(false);
    ASSERT_NE(legacy, nullptr);
    char bytes[3] = {};
    EXPECT_EQ(legacy->read(bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "xyz");
    EXPECT_EQ(layout.countZOrder(), c.zCount);
    EXPECT_EQ(layout.isCaptured(), c.captured);
  }
}

// Malformed input must make the read return false. The complete form has 30 bytes, and the loop
// tries every shorter beginning of it, from 0 to 29 bytes.
TEST(WindowLayoutBinary, CutOrOversizedFormsFail) {
  std::vector<uint8> full;
  put32(full, 5);
  putText(full, "Mix");
  put32(full, 0);
  put32(full, 0);
  put16(full, 2);
  put32(full, 100);
  put32(full, 100);
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    FMemoryStream stream;
    if (cut > 0) stream.write(full.data(), static_cast<int64>(cut));
    stream.seek(0, 0);
    UWindowLayout layout;
    EXPECT_FALSE(layout.read(stream));
  }
  // A legacy state of more than 1048575 bytes.
  std::vector<uint8> big;
  put32(big, 2);
  putText(big, "Old");
  put32(big, 1);
  putText(big, "Mixer");
  // One byte above the limit of 1048575.
  put32(big, 1048576);
  FMemoryStream stream;
  fill(stream, big);
  UWindowLayout layout;
  EXPECT_FALSE(layout.read(stream));
  // More Z-order entries than states.
  std::vector<uint8> z;
  put32(z, 5);
  putText(z, "Z");
  put32(z, 0);
  // No states but one Z-order entry, which would have no state to refer to.
  put32(z, 1);
  put32(z, 0);
  FMemoryStream zs;
  fill(zs, z);
  UWindowLayout zl;
  EXPECT_FALSE(zl.read(zs));
}

// Components ----------------------------------------------------------------------------

class ComponentFactory : public IWindowFactory {
public:
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  int32 addRef() override { return ++refs; }
  int32 release() override { return --refs; }
  const char* getFactoryId() override { return "Plug Window"; }
  tresult isManaged(IWindow*, int32) override { return managed ? kResultOk : kResultFalse; }
  // The window starts at the origin, so a restored window found elsewhere must have been moved
  // there by the layout.
  FUnknown* createWindow(int32) override {
    auto* w = new TestWindow("Plug Window", URect(0, 0, 100, 100));
    UDesktop::get().addWindow(w);
    return w;
  }
  int32 refs = 1;
  // Switched by the test to make the component disown its window.
  bool managed = true;
};

// Registers a factory as a component would, through the interface of an object made by the host,
// and follows it through capture, restore and removal. The plain base fixture is used, so the
// kinds A, B and C are not registered here.
TEST_F(WindowManagerTest, AComponentRegistersItsFactoryThroughTheHostInterface) {
  FHostClassInit::runPending();
  FUnknown* made = FHostClasses::createObject(IID_IWindowManager);
  ASSERT_NE(made, nullptr);
  void* face = nullptr;
  // The queried interface holds a reference besides the one from createObject, which is why both
  // are released at the end.
  ASSERT_EQ(made->queryInterface(IID_IWindowManager.data(), &face), kResultOk);
  auto* windows = static_cast<IWindowManager*>(face);
  ComponentFactory component;
  EXPECT_EQ(windows->registerFactory(&component), kResultOk);
  // Registering takes one reference, from 1 to 2; unregistering must give it back.
  EXPECT_EQ(component.refs, 2);
  UWindowFactory* factory = manager->findFactoryById("Plug Window");
  ASSERT_NE(factory, nullptr);
  EXPECT_TRUE(factory->isTypeOf("UPlugWindowFactory"));

  TestWindow* w = open("Plug Window", URect(5, 6, 105, 106));
  EXPECT_EQ(manager->findFactoryForWindow(w), factory);
  UWindowLayout layout;
  ASSERT_TRUE(layout.capture(0));
  ASSERT_EQ(layout.countStates(), 1);
  closeAll();
  ASSERT_TRUE(layout.restore(0));
  ASSERT_NE(find("Plug Window"), nullptr);
  // createWindow places the window at 0, 0, so the position 5, 6 can have come from the captured
  // state alone.
  EXPECT_EQ(find("Plug Window")->getPosition(), UPoint(5, 6));
  // Not managed: not captured.
  component.managed = false;
  ASSERT_TRUE(layout.capture(0));
  // A new capture replaces the earlier one: the state from before is gone, and the window that is
  // still open adds none.
  EXPECT_EQ(layout.countStates(), 0);

  EXPECT_EQ(windows->unregisterFactory(&component), kResultOk);
  EXPECT_EQ(component.refs, 1);
  // The factory is no longer registered, so a second removal answers 1 instead of kResultOk.
  EXPECT_EQ(windows->unregisterFactory(&component), 1);
  windows->release();
  made->release();
}
} // namespace
