// The command manager: commands in categories, the key table (sorted by command, one
// command per key), key presses, firing through the handler chain, the deferral inside the
// idle pass and the keys shown in menus.
#include "CmLinkedList.h"
#include "FClassRegistry.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "GAction.h"
#include "GCommand.h"
#include "GCommandCategory.h"
#include "GCommandEditController.h"
#include "GCommandManager.h"
#include "GCommandValue.h"
#include "GKeyCommand.h"
#include "GMacroCommand.h"
#include "GTree.h"
#include "GTreeEntry.h"
#include "UController.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UValue.h"
#include "UValueContainer.h"
#include "UWindow.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Modifier bits, given as the third argument of UKeyCode and the last field of a
// GKeyCommandRecord. Each is a separate bit, so they could be or-ed together.
constexpr uint8 kCtrl = 4, kShift = 1, kAlt = 2;
// Virtual key codes, given as the second argument of UKeyCode for keys without a character. Their
// texts come out as "F2" and "F3" below.
constexpr uint8 kF2 = 41, kF3 = 42;

// A handler that records the actions it is offered and answers as told.
class Handler : public CmObject {
public:
  // One answer serves perform messages and the other serves queries, so a test can let a command
  // run and still report it as disabled. An answer of 1 accepts, 0 passes the action on and -1
  // refuses it.
  explicit Handler(int32 answer = 1, int32 queryAnswer = 1)
      : answer_(answer), queryAnswer_(queryAnswer) {}
  // A message without a GAction under "Action" gets 0, as does an action message that is neither
  // perform nor query, so this handler does not stop the chain for things it does not record.
  int32 handleMessage(FMessage& m) override {
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", m.getObject("Action")));
    if (!action) return 0;
    const std::string what =
        std::string(action->getCategory().text()) + "/" + action->getName().text();
    if (m.isMessage(static_cast<uint32>(GAction::kPerform))) {
      performed.push_back(what);
      // performed, keyCodes and titles grow together, so one index describes the same action in
      // all three. The key code is 0 when the command was not fired by a key.
      keyCodes.push_back(action->getInt("KeyCommand"));
      titles.push_back(action->getTitle().text());
      return answer_;
    }
    if (m.isMessage(static_cast<uint32>(GAction::kQuery))) {
      asked.push_back(what);
      // The pointer is kept for comparison alone. A test must compare it while the menu item still
      // lives.
      menuItems.push_back(action->getObject("CommandMenuItem"));
      return queryAnswer_;
    }
    return 0;
  }
  std::vector<std::string> performed, asked, titles;
  std::vector<int64> keyCodes;
  std::vector<CmObject*> menuItems;

private:
  int32 answer_;
  int32 queryAnswer_;
};

// A window that answers the action messages like a handler.
class HandlerWindow : public UWindow {
public:
  explicit HandlerWindow(int32 answer) : UWindow(URect(0, 0, 50, 50), "W"), handler(answer) {}
  // Every message goes to the recording handler and none to UWindow, so the window's answer is
  // exactly the one the test chose.
  int32 handleMessage(FMessage& m) override { return handler.handleMessage(m); }
  Handler handler;
};

// The manager is process-wide, so commands and keys would leak from one test into the next. The
// fixture empties it before and after each test, and the counts and indexes in the tests rely on
// starting from nothing.
class CommandManagerTest : public ::testing::Test {
protected:
  void SetUp() override { manager().removeAllCommands(); }
  void TearDown() override {
    for (CmObject* h : added_) manager().removeHandler(h);
    manager().removeAllCommands();
  }
  static GCommandManager& manager() { return GCommandManager::get(); }
  void addHandler(CmObject* h) {
    manager().addHandler(h);
    added_.push_back(h);
  }
  // Collects the key texts by walking the whole key table and filtering with isFor, so the result
  // is in table order. findKeyCommands is asked the same question separately and must agree on the
  // count, which makes each use of this helper a check of both paths.
  std::vector<std::string> keysOf(const char* category, const char* name) {
    CmLinkedList list;
    manager().findKeyCommands(category, name, list);
    std::vector<std::string> out;
    for (int32 i = 0; i < manager().countKeyCommands(); ++i) {
      GKeyCommand* k = manager().getKeyCommandAt(i);
      if (k->isFor(category, name)) {
        FString text;
        k->getKey().toString(text);
        out.push_back(text.text());
      }
    }
    EXPECT_EQ(static_cast<size_t>(list.count()), out.size());
    return out;
  }
  std::vector<CmObject*> added_;
};

TEST_F(CommandManagerTest, TheFirstBindingOfAKeyWins) {
  const GKeyCommandRecord table[] = {{"File", "Save", 'S', 0, kCtrl}};
  manager().addKeyCommands(table, 1);
  // The key already belongs to File/Save, so the second binding answers false and leaves the table
  // as it was.
  EXPECT_FALSE(manager().addKeyCommand("File", "Save As", UKeyCode('S', 0, kCtrl)));
  // Bound as capital S and looked up as small s: both must reduce to the same normal form for the
  // lookup to succeed.
  GKeyCommand* bound = manager().findKeyCommandByKey(UKeyCode('s', 0, kCtrl));
  ASSERT_NE(bound, nullptr);
  EXPECT_STREQ(bound->getName().text(), "Save");
  EXPECT_EQ(manager().countKeyCommands(), 1);
  // An empty key binds nothing and is no failure.
  EXPECT_TRUE(manager().addKeyCommand("File", "Save As", UKeyCode(0, 0, kCtrl)));
  EXPECT_EQ(manager().countKeyCommands(), 1);
}

TEST_F(CommandManagerTest, TheKeysOfACommandLieTogetherInTheOrderTheyWereBound) {
  // The rows are mixed on purpose. Edit/Copy stands in rows two and five and must end up at table
  // indexes 0 and 1, while View/Zoom comes first here and must end up at indexes 3 and 4.
  const GKeyCommandRecord table[] = {{"View", "Zoom", 0, kF2, 0},
                                     {"Edit", "Copy", 'C', 0, kCtrl},
                                     {"View", "Zoom", 0, kF3, 0},
                                     {"Edit", "Cut", 'X', 0, kCtrl},
                                     {"Edit", "Copy", 0, 21, kCtrl}};
  manager().addKeyCommands(table, 5);
  ASSERT_EQ(manager().countKeyCommands(), 5);
  const char* order[][2] = {
      {"Edit", "Copy"}, {"Edit", "Copy"}, {"Edit", "Cut"}, {"View", "Zoom"}, {"View", "Zoom"}};
  for (int32 i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(manager().getKeyCommandAt(i)->isFor(order[i][0], order[i][1]));
  }
  EXPECT_EQ(keysOf("View", "Zoom"), (std::vector<std::string>{"F2", "F3"}));
  EXPECT_EQ(keysOf("Edit", "Copy"), (std::vector<std::string>{"Ctrl+C", "Ctrl+Insert"}));
  FString text;
  // The text joins the keys in table order inside one pair of brackets. A command without keys
  // answers false instead of giving empty brackets.
  ASSERT_TRUE(manager().getKeysText("Edit", "Copy", text));
  EXPECT_STREQ(text.text(), "(Ctrl+C, Ctrl+Insert)");
  EXPECT_FALSE(manager().getKeysText("Edit", "Paste", text));
  // Registration order of the categories and their commands.
  ASSERT_EQ(manager().countCategories(), 2);
  // Unlike the key table, categories are not sorted: View leads because its row came first. In
  // Edit, Copy is command 0 and Cut is command 1, since the second Copy row adds a key but no
  // second command.
  EXPECT_STREQ(manager().getCategoryAt(0)->getName().text(), "View");
  EXPECT_STREQ(manager().getCategoryAt(1)->getCommandAt(1)->getName().text(), "Cut");
}

TEST_F(CommandManagerTest, KeyPressesFindTheirCommands) {
  Handler handler;
  addHandler(&handler);
  // addCommandKey registers the command as well as binding the key, whereas addKeyCommand on the
  // next line binds a key to a name that has no command behind it.
  manager().addCommandKey("File", "Save", UKeyCode('S', 0, kCtrl));
  manager().addKeyCommand("Ghost", "Nobody", UKeyCode(0, kF2, 0));
  // Keys bound to the modifier keys themselves are never fired.
  manager().addCommandKey("File", "Save", UKeyCode(0, 54, kShift));
  manager().addCommandKey("File", "Save", UKeyCode(0, 55, kCtrl));
  manager().addCommandKey("File", "Save", UKeyCode(0, 56, kAlt));
  struct Case {
    const char* name;
    UKeyCode key;
    bool taken;
    // A running total, not a count for the single case, because one handler serves the whole
    // table. The last case therefore expects 1 again: its key is consumed but no further action
    // arrives.
    size_t performed;
  };
  const Case cases[] = {
      {"Shift alone is never looked up", UKeyCode(0, 54, kShift), false, 0},
      {"Ctrl and Control alone", UKeyCode(0, 55, kCtrl), false, 0},
      {"Alt alone", UKeyCode(0, 56, kAlt), false, 0},
      {"an unbound key", UKeyCode('q', 0, kCtrl), false, 0},
      {"Ctrl with a small s finds Ctrl with S", UKeyCode('s', 0, kCtrl), true, 1},
      {"a key bound to a missing command is consumed", UKeyCode(0, kF2, 0), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(manager().processKey(c.key), c.taken);
    EXPECT_EQ(handler.performed.size(), c.performed);
  }
  // The action carries the code of the key as it came in, not its normal form.
  ASSERT_EQ(handler.keyCodes.size(), 1u);
  // The key was bound with a capital S and pressed with a small s. Comparing with the code of the
  // small s proves that the lookup's normal form does not leak into the action.
  EXPECT_EQ(handler.keyCodes[0], static_cast<int64>(UKeyCode('s', 0, kCtrl).getCode()));
  EXPECT_EQ(handler.performed[0], "File/Save");
}

TEST_F(CommandManagerTest, AStoredKeyIsBoundWhenItsCommandIsRegistered) {
  // A pending key waits outside the key table, so looking it up finds nothing until its command
  // exists.
  manager().addPendingKeyCommand(new GKeyCommand("Tools", "Measure", UKeyCode('M', 0, kCtrl)));
  EXPECT_EQ(manager().findKeyCommandByKey(UKeyCode('m', 0, kCtrl)), nullptr);
  manager().findOrAddCommand("Tools", "Measure", nullptr);
  GKeyCommand* bound = manager().findKeyCommandByKey(UKeyCode('m', 0, kCtrl));
  ASSERT_NE(bound, nullptr);
  EXPECT_TRUE(bound->isFor("Tools", "Measure"));
  // Binding copies nothing out of the waiting list for good: the pending entry is still counted
  // after its key has become active.
  EXPECT_EQ(manager().countPendingKeyCommands(), 1);
}

TEST_F(CommandManagerTest, ResetGivesBackTheDefaultKeys) {
  // Keys that come in through addKeyCommands are the defaults a reset returns to. A key bound
  // singly with addKeyCommand, like Shift+Insert further down, is dropped by the reset.
  const GKeyCommandRecord table[] = {{"Edit", "Copy", 'C', 0, kCtrl},
                                     {"Edit", "Copy", 0, 21, kCtrl},
                                     {"Edit", "Paste", 'V', 0, kCtrl}};
  manager().addKeyCommands(table, 3);
  EXPECT_TRUE(manager().removeKeyCommands("Edit", "Copy"));
  // The first call removed both keys of Copy, so a second call finds nothing to remove and says so
  // with false.
  EXPECT_FALSE(manager().removeKeyCommands("Edit", "Copy"));
  EXPECT_TRUE(keysOf("Edit", "Copy").empty());
  manager().addKeyCommand("Edit", "Paste", UKeyCode(0, 21, kShift));
  manager().resetKeyCommands();
  EXPECT_EQ(keysOf("Edit", "Copy"), (std::vector<std::string>{"Ctrl+C", "Ctrl+Insert"}));
  // A key the user added is no default key.
  EXPECT_EQ(keysOf("Edit", "Paste"), (std::vector<std::string>{"Ctrl+V"}));
}

TEST_F(CommandManagerTest, RenamingMovesTheKeysWithTheCommand) {
  // The names are chosen for their order: Old sorts before Other, but Zeta sorts after it. F2
  // therefore has to move from index 0 to index 1, which a rename that merely changed the text in
  // place would miss.
  manager().addCommandKey("Macro", "Old", UKeyCode(0, kF2, 0));
  manager().addCommandKey("Macro", "Other", UKeyCode(0, kF3, 0));
  ASSERT_TRUE(manager().renameCommand("Macro", "Old", "Zeta"));
  EXPECT_EQ(manager().findCommand("Macro", "Old"), nullptr);
  GCommand* renamed = manager().findCommand("Macro", "Zeta");
  ASSERT_NE(renamed, nullptr);
  // The command was registered without a title of its own, so its title has to follow the new
  // name.
  EXPECT_STREQ(renamed->getTitle().text(), "Zeta");
  EXPECT_EQ(keysOf("Macro", "Zeta"), (std::vector<std::string>{"F2"}));
  // The table stays sorted: the renamed command now comes last.
  EXPECT_TRUE(manager().getKeyCommandAt(1)->isFor("Macro", "Zeta"));
  EXPECT_FALSE(manager().renameCommand("Macro", "Missing", "X"));
  // A name another command of the category has, or none, is refused and changes nothing.
  for (const char* taken : {"Other", ""}) {
    EXPECT_FALSE(manager().renameCommand("Macro", "Zeta", taken)) << taken;
    EXPECT_EQ(keysOf("Macro", "Zeta"), (std::vector<std::string>{"F2"}));
    EXPECT_EQ(keysOf("Macro", "Other"), (std::vector<std::string>{"F3"}));
  }
}

// A macro renamed in place in the editor's macro tree keeps its keys under the new name.
TEST_F(CommandManagerTest, AMacroRenamedInItsTreeTakesItsKeysAlong) {
  GMacroCommand* macro = manager().findOrAddMacro("Old", nullptr);
  ASSERT_NE(macro, nullptr);
  ASSERT_NE(manager().findOrAddMacro("Other", nullptr), nullptr);
  manager().addCommandKey(GMacroCommand::kCategory, "Old", UKeyCode(0, kF2, 0));
  GMacroCommandInformer informer(nullptr, &manager(), nullptr);
  auto* entry = new GTreeEntry(nullptr, "Old", nullptr, macro);
  // Keys are tied to a command by category and name. The informer must therefore rename through
  // the manager, or F2 would stay bound to a macro called Old that no longer exists.
  EXPECT_TRUE(informer.setName(entry, "Renamed"));
  EXPECT_STREQ(macro->getName().text(), "Renamed");
  EXPECT_TRUE(keysOf(GMacroCommand::kCategory, "Old").empty());
  EXPECT_EQ(keysOf(GMacroCommand::kCategory, "Renamed"), (std::vector<std::string>{"F2"}));
  // Another macro's name is refused.
  EXPECT_FALSE(informer.setName(entry, "Other"));
  EXPECT_STREQ(macro->getName().text(), "Renamed");
  entry->dropReference();
}

// A copy of either editor informer is one of its kind, naming objects as the original does.
TEST_F(CommandManagerTest, TheEditorsInformersCopyThemselves) {
  // Title and name differ here, so the expected "Show Grid" proves that the command informer shows
  // the title and not the name "Grid".
  GCommand* command = manager().findOrAddCommand("View", "Grid", "Show Grid");
  GMacroCommand* macro = manager().findOrAddMacro("Copied", nullptr);
  ASSERT_NE(command, nullptr);
  ASSERT_NE(macro, nullptr);
  GTree* tree = new GTree("Root", nullptr, 0);
  // One informer has a tree and the other has none, so the copies are checked for carrying over
  // both a real tree pointer and a null one.
  GCommandInformer commands(tree, &manager(), 0);
  GMacroCommandInformer macros(nullptr, &manager(), nullptr);
  struct Case {
    const char* className;
    GTreeInformer* informer;
    CmObject* object;
    const char* name;
  } const cases[] = {
      {"GCommandInformer", &commands, command, "Show Grid"},
      {"GMacroCommandInformer", &macros, macro, "Copied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    // The clone is a separate object with its own reference, which is dropped at the end of the
    // case. The originals are locals and are not released that way.
    CmObject* copy = c.informer->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getClassName(), c.className);
    auto* informer = static_cast<GTreeInformer*>(copy);
    EXPECT_STREQ(informer->getName(c.object), c.name);
    EXPECT_EQ(informer->getTree(), c.informer->getTree());
    copy->dropReference();
  }
  tree->dropReference();
}

TEST_F(CommandManagerTest, AnInactiveCommandRefusesAndMakesNoAction) {
  Handler handler;
  addHandler(&handler);
  GCommand* c = manager().findOrAddCommand("View", "Grid", "Show Grid");
  c->setFlags(c->getFlags() & ~GCommand::kActive);
  // The -1 comes from the command itself, since the handler would have answered 1 and it recorded
  // nothing.
  EXPECT_EQ(c->perform(0), -1);
  EXPECT_TRUE(handler.performed.empty());
  c->setFlags(c->getFlags() | GCommand::kActive);
  EXPECT_EQ(c->perform(0), 1);
  ASSERT_EQ(handler.titles.size(), 1u);
  EXPECT_EQ(handler.titles[0], "Show Grid");
  EXPECT_EQ(handler.keyCodes[0], 0);
}

TEST_F(CommandManagerTest, CommandsRunAndAreTestedByCategoryAndName) {
  struct Case {
    const char* name;
    int32 answer, queryAnswer;
    // These results use another scale than the handler's answers. performCommand gives 0 when the
    // action was taken, 1 when nobody answered and -1 when it was refused; testCommand gives 0 for
    // enabled and 1 for both other cases.
    int32 performed, tested;
  };
  const Case cases[] = {{"taken and enabled", 1, 1, 0, 0},
                        {"nobody answers", 0, 0, 1, 1},
                        {"refused and disabled", -1, -1, -1, 1}};
  manager().findOrAddCommand("File", "Preferences", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handler handler(c.answer, c.queryAnswer);
    manager().addHandler(&handler);
    EXPECT_EQ(manager().performCommand("File", "Preferences"), c.performed);
    EXPECT_EQ(manager().testCommand("File", "Preferences"), c.tested);
    manager().removeHandler(&handler);
  }
  // An unknown command gives the same 1 as a known one that nobody handles, so a caller cannot
  // tell the two apart by the result.
  EXPECT_EQ(manager().performCommand("File", "Missing"), 1);
  EXPECT_EQ(manager().testCommand("File", "Missing"), 1);
}

TEST_F(CommandManagerTest, TheHandlerChainAsksInOrderAndTheFirstAnswerDecides) {
  struct Case {
    const char* name;
    int32 first, second;
    int32 result;
    // Tells whether the action travelled on: 0 passes it to the second handler, while both 1 and
    // -1 end the search at the first.
    size_t secondAsked;
  };
  const Case cases[] = {
      {"the first takes it", 1, 1, 1, 0},
      {"the first passes, the second takes it", 0, 1, 1, 1},
      {"the first refuses", -1, 1, -1, 0},
      {"nobody takes it", 0, 0, 0, 1},
  };
  GCommand* c = manager().findOrAddCommand("Edit", "Find", nullptr);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Handler first(k.first), second(k.second);
    manager().addHandler(&first);
    manager().addHandler(&second);
    // Adding a handler again must neither enter it twice nor move it to the end. With a second
    // entry, the cases where the first handler answers 0 would record two actions for it instead
    // of one.
    manager().addHandler(&first);
    EXPECT_EQ(c->perform(0), k.result);
    EXPECT_EQ(first.performed.size(), 1u);
    EXPECT_EQ(second.performed.size(), k.secondAsked);
    manager().removeHandler(&first);
    manager().removeHandler(&second);
  }
}

TEST_F(CommandManagerTest, WithAModalWindowOnlyTheModalWindowIsAsked) {
  Handler handler;
  addHandler(&handler);
  HandlerWindow* modal = new HandlerWindow(0);
  HandlerWindow* document = new HandlerWindow(1);
  UDesktop::get().addWindow(document, UDesktop::kDocumentPlane);
  GCommand* c = manager().findOrAddCommand("Edit", "Select All", nullptr);
  // The document window answers before the plain handler is reached: its count goes to 1, and the
  // handler's list is still empty at the end of the test.
  EXPECT_EQ(c->perform(0), 1);
  EXPECT_EQ(document->handler.performed.size(), 1u);
  UDesktop::get().addWindow(modal, UDesktop::kModalPlane);
  // The modal window's 0 is the answer; nothing else hears of the action.
  EXPECT_EQ(c->perform(0), 0);
  EXPECT_EQ(modal->handler.performed.size(), 1u);
  EXPECT_EQ(document->handler.performed.size(), 1u);
  EXPECT_TRUE(handler.performed.empty());
  UDesktop::get().removeWindow(modal);
  UDesktop::get().removeWindow(document);
  modal->dropReference();
  document->dropReference();
}

TEST_F(CommandManagerTest, MenuItemsPerformAndAskThroughTheCommand) {
  struct Case {
    const char* name;
    int32 queryAnswer;
    // An unanswered query disables the item just as a refusal does, so the handler's 0 turns into
    // -1 here.
    int32 enableAnswer;
  };
  const Case cases[] = {{"enabled", 1, 1}, {"not handled", 0, -1}, {"refused", -1, -1}};
  GCommand* c = manager().findOrAddCommand("Edit", "Paste", nullptr);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Handler handler(1, k.queryAnswer);
    manager().addHandler(&handler);
    UCommandMenuItem item("Paste", 0, c);
    FMessage query(static_cast<int32>(UMenuItem::kMenuEnable));
    query.setObject("MenuItem", &item, false);
    EXPECT_EQ(c->handleMessage(query), k.enableAnswer);
    ASSERT_EQ(handler.menuItems.size(), 1u);
    // The query's action carries the very item that asked, so a handler can tell which menu item
    // it is answering for.
    EXPECT_EQ(handler.menuItems[0], &item);
    FMessage run(static_cast<int32>(UMenuItem::kMenuCommand));
    // Running does not ask the query first: the command is performed in all three cases, even
    // where the same handler has just refused to enable the item.
    EXPECT_EQ(c->handleMessage(run), 1);
    EXPECT_EQ(handler.performed.size(), 1u);
    manager().removeHandler(&handler);
  }
}

TEST_F(CommandManagerTest, ACommandDependentOfAValuePerformsWhenTheValueIsOn) {
  Handler handler;
  addHandler(&handler);
  GCommand* c = manager().findOrAddCommand("View", "Toggle", nullptr);
  UValue value;
  value.setValue(0);
  // The test calls update itself in place of a change notice. The value is 0 at this point, so the
  // command stays quiet; with 1 it performs once.
  c->update(&value, 1);
  EXPECT_TRUE(handler.performed.empty());
  value.setValue(1);
  c->update(&value, 1);
  EXPECT_EQ(handler.performed.size(), 1u);
  // Objects that are no values are ignored.
  GCommand other("A", "B");
  c->update(&other, 1);
  EXPECT_EQ(handler.performed.size(), 1u);
}

// An idle receiver that fires a command from inside the idle pass.
class IdleFirer : public CmObject {
public:
  GCommand* command = nullptr;
  Handler* handler = nullptr;
  int32 result = 0;
  // Starts at a count the test cannot reach, so the expected 0 proves that the idle pass really
  // got to this receiver.
  size_t performedDuringIdle = 99;
  int32 handleMessage(FMessage& m) override {
    if (!m.isMessage(static_cast<uint32>(UController::kIdleMessage)) || !command) return 0;
    result = command->perform(0);
    performedDuringIdle = handler->performed.size();
    // Cleared after the first shot, so a further idle message would find no command and fire
    // nothing.
    command = nullptr;
    return 1;
  }
};

TEST_F(CommandManagerTest, InsideTheIdlePassTheActionWaitsForTheMessenger) {
  Handler handler;
  addHandler(&handler);
  IdleFirer firer;
  firer.command = manager().findOrAddCommand("Transport", "Play", nullptr);
  firer.handler = &handler;
  UController::get().addIdleHandler(&firer);
  UController::get().onIdle(false);
  UController::get().removeIdleHandler(&firer);
  // A deferred action reports 1 at once, before a handler has seen it. Inside the idle pass this
  // result therefore says nothing about whether the action will be taken.
  EXPECT_EQ(firer.result, 1);
  EXPECT_EQ(firer.performedDuringIdle, 0u);
  // The idle pass's own flush was skipped; the next one delivers the action.
  EXPECT_TRUE(handler.performed.empty());
  gMessenger->flush();
  EXPECT_EQ(handler.performed, (std::vector<std::string>{"Transport/Play"}));
}

TEST_F(CommandManagerTest, StandardCommandsAreNeverHidden) {
  struct Case {
    const char* category;
    const char* name;
    // Category and name count together: Save is fixed under File but can be hidden under View.
    bool hideable;
  };
  const Case cases[] = {{"File", "Save", false},  {"File", "Key Commands", false},
                        {"File", "Export", true}, {"Edit", "Undo", false},
                        {"Edit", "Paste", false}, {"Edit", "Delete", true},
                        {"View", "Save", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.category) + "/" + c.name);
    GCommand command(c.category, c.name);
    EXPECT_EQ(command.isHideable(), c.hideable);
    // setFlags replaces the whole set, so a command left with kActive alone loses its hideable
    // state whatever its name, as File/Export shows.
    command.setFlags(GCommand::kActive);
    EXPECT_FALSE(command.isHideable());
    // Deactivating is ignored for a command that cannot be hidden. The View/Grid command below
    // keeps its initial flags and does follow updateActive both ways.
    command.updateActive(false);
    EXPECT_TRUE(command.isActive());
  }
  GCommand hideable("View", "Grid");
  hideable.updateActive(false);
  EXPECT_FALSE(hideable.isActive());
  hideable.updateActive(true);
  EXPECT_TRUE(hideable.isActive());
}

TEST_F(CommandManagerTest, MenuItemsShowTheLastKeyOfTheirCommand) {
  const GKeyCommandRecord table[] = {
      {"View", "Zoom", 0, kF2, 0}, {"View", "Zoom", 0, kF3, 0}, {"File", "Save", 's', 0, kCtrl}};
  manager().addKeyCommands(table, 3);
  UMenuBar* bar = new UMenuBar;
  UMenu* view = new UMenu("View");
  UMenu* sub = new UMenu("More");
  UMenuItem* zoom = view->insertCommand("View", "Zoom", nullptr, -1, 0, nullptr);
  // This item sits in a submenu of View, so the later updates have to descend into nested menus to
  // reach it.
  UMenuItem* save = sub->insertCommand("File", "Save", nullptr, -1, 0, nullptr);
  UMenuItem* plain = view->addCommandItem("Plain", 3, nullptr);
  view->addItem(sub);
  bar->addMenu(view);
  UKeyCode key;
  // A new item shows the first key, a small letter as its capital.
  ASSERT_TRUE(zoom->getKeyCode(key));
  EXPECT_EQ(key.virtualKey, kF2);
  ASSERT_TRUE(save->getKeyCode(key));
  EXPECT_EQ(key.character, 'S');
  // updateAllMenuKeys takes no menu, so the bar has to be installed in the controller before the
  // update can find these items.
  ASSERT_TRUE(UController::get().setMenuBar(bar));
  manager().updateAllMenuKeys();
  ASSERT_TRUE(zoom->getKeyCode(key));
  // The update settles on F3, the key bound last, where the new item had started with F2.
  EXPECT_EQ(key.virtualKey, kF3);
  EXPECT_FALSE(plain->getKeyCode(key));
  manager().removeKeyCommands("File", "Save");
  manager().updateAllMenuKeys();
  // With no key left in the table, the update also has to clear the key the item was showing.
  EXPECT_FALSE(save->getKeyCode(key));
  // The key shown is the one passed in: Ctrl+Q is bound to nothing in the table, and the small q
  // again appears as a capital.
  manager().updateMenuKeys(manager().findCommand("File", "Save"), UKeyCode('q', 0, kCtrl));
  ASSERT_TRUE(save->getKeyCode(key));
  EXPECT_EQ(key.character, 'Q');
  // The bar is taken out of the controller before the test gives up its own reference.
  UController::get().setMenuBar(nullptr);
  bar->dropReference();
}

TEST_F(CommandManagerTest, AnEditorIsHandedTheActionOnlyWhenItClaimsIt) {
  class Editor : public CmObject {
  public:
    bool claims = false;
    int32 got = 0;
    int32 handleMessage(FMessage& m) override {
      // The claim is a separate question asked ahead of the action. Answering 0 keeps the action
      // away, so got stays 0 until claims is set.
      if (m.isMessage("EditorCanInterpret")) return claims ? 1 : 0;
      if (m.isMessage(static_cast<uint32>(GAction::kPerform))) ++got;
      return 1;
    }
  } editor;
  addHandler(&editor);
  GAction* action = new GAction("Edit", "Cut");
  FMessage message(static_cast<int32>(GAction::kPerform));
  // Without an action in the message there is nothing to offer, and the answer is false.
  EXPECT_FALSE(manager().sendToEditor(message));
  message.setObject("Action", action, true);
  EXPECT_FALSE(manager().sendToEditor(message));
  EXPECT_EQ(editor.got, 0);
  editor.claims = true;
  EXPECT_TRUE(manager().sendToEditor(message));
  EXPECT_EQ(editor.got, 1);
}

TEST_F(CommandManagerTest, RemovingACommandTakesItsKeysAway) {
  manager().addCommandKey("Tools", "Pen", UKeyCode('P', 0, 0));
  manager().addCommandKey("Tools", "Eraser", UKeyCode('E', 0, 0));
  EXPECT_TRUE(manager().removeCommand("Tools", "Pen"));
  EXPECT_EQ(manager().findCommand("Tools", "Pen"), nullptr);
  EXPECT_EQ(manager().findKeyCommandByKey(UKeyCode('p', 0, 0)), nullptr);
  // The removal must pick out the keys of Pen alone; Eraser in the same category keeps its own.
  EXPECT_NE(manager().findKeyCommandByKey(UKeyCode('e', 0, 0)), nullptr);
  EXPECT_FALSE(manager().removeCommand("Tools", "Pen"));
  EXPECT_EQ(manager().findCategory("Nothing"), nullptr);
  EXPECT_FALSE(manager().removeCategory("Tools"));
  EXPECT_EQ(manager().findCategory("Tools"), nullptr);
}
} // namespace

namespace {
TEST_F(CommandManagerTest, ACommandValueTellsItsCommandWhenItIsSwitchedOn) {
  Handler handler;
  addHandler(&handler);
  GCommand* c = manager().findOrAddCommand("View", "Ruler", nullptr);
  // The value looks its command up by category and name, so the command is registered first. A
  // name without a command gives null, as the value for View/Nothing shows.
  GCommandValue byName("View", "Ruler");
  EXPECT_EQ(byName.getGCommand(), c);
  EXPECT_EQ(byName.getTag(), 0);
  EXPECT_EQ(byName.getFlags(), 0x201u);
  EXPECT_EQ(byName.getInterface()->getKind(), 0);
  FString text;
  byName.toString(text);
  EXPECT_STREQ(text.text(), "Off");
  // A plain change does not tell the command; the IValue form does.
  byName.setValue(1);
  EXPECT_TRUE(handler.performed.empty());
  byName.toString(text);
  EXPECT_STREQ(text.text(), "On");
  // The value is already 1 from the plain call, yet the command still fires: it is the call
  // through the interface that counts, not a change of the number. Setting 0 the same way performs
  // nothing.
  byName.getInterface()->setValue(1);
  EXPECT_EQ(handler.performed, (std::vector<std::string>{"View/Ruler"}));
  byName.getInterface()->setValue(0);
  EXPECT_EQ(handler.performed.size(), 1u);
  GCommandValue missing("View", "Nothing");
  EXPECT_EQ(missing.getGCommand(), nullptr);
  GCommandValue direct(c);
  EXPECT_EQ(direct.getGCommand(), c);
  // A value whose command is no GCommand answers null.
  GCommandValue other;
  // The handler is a valid command object but no GCommand, so getGCommand has to check the type
  // and not just hand back the pointer.
  other.setCommand(&handler, 0, false);
  EXPECT_EQ(other.getGCommand(), nullptr);
}
TEST_F(CommandManagerTest, AContainersCommandValueSwitchesItsCommand) {
  Handler handler;
  addHandler(&handler);
  GCommand* c = manager().findOrAddCommand("View", "Snap", nullptr);
  UValueContainer container;
  UValue* snap = container.addCommandValue("View", "Snap", "snap");
  // An unknown command still yields a value in the container, with a null command. Switching it on
  // is harmless to the handler's count, which stays at 1.
  UValue* none = container.addCommandValue("View", "Unknown", "none");
  ASSERT_NE(snap, nullptr);
  EXPECT_EQ(snap->getCommand(), c);
  EXPECT_EQ(snap->getTag(), 0);
  EXPECT_EQ(container.getValue("snap"), snap);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->getCommand(), nullptr);
  snap->getInterface()->setValue(1);
  EXPECT_EQ(handler.performed, (std::vector<std::string>{"View/Snap"}));
  none->getInterface()->setValue(1);
  EXPECT_EQ(handler.performed.size(), 1u);
}
TEST(CommandClasses, AreMadeByNameAndCloned) {
  // Fetched before the loop makes and destroys further managers, by name and by cloning. The
  // comparison at the end would fail if one of them had replaced the process-wide instance.
  GCommandManager& processWide = GCommandManager::get();
  struct Case {
    const char* className;
    const char* base;
  };
  const Case cases[] = {{"GCommandManager", "CmObject"}, {"GCommandCategory", "CmObject"},
                        {"GCommand", "CmObject"},        {"GKeyCommand", "CmObject"},
                        {"GAction", "CmObject"},         {"GCommandValue", "UValue"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    CmObject* o = FClassRegistry::instance()->createObject(c.className);
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->getClassName(), c.className);
    EXPECT_TRUE(o->isTypeOf(c.base));
    // The copy and its source each hold a reference of their own, so both are dropped.
    CmObject* copy = o->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getClassName(), c.className);
    copy->dropReference();
    o->dropReference();
  }
  // A manager made later is an ordinary object: the process-wide one stays.
  GCommandManager* other = new GCommandManager;
  EXPECT_NE(&GCommandManager::get(), other);
  EXPECT_EQ(&GCommandManager::get(), &processWide);
  other->dropReference();
}
} // namespace
