// Macro commands: their steps run in order as one undoable group, nested macros join the
// outer group, a refusing step ends the run, and the manager keeps macros, their steps and
// their menus in step with the commands. Also the class records of the subsystem.
#include "ActionTestSupport.h"
#include "FClassRegistry.h"
#include "FMessage.h"
#include "GCommandCategory.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "GMacroCommand.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UWindow.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace actiontest;

namespace macrotest {
// Performs every "Edit" action with a name of one letter as an undoable change of that
// value of the document; refuses "Edit"/"Refuse"; disables "Edit"/"Off".
class EditHandler : public CmObject {
public:
  // Both pointers are borrowed and never released here, so the document and the processor must
  // outlive the handler.
  EditHandler(TestDocument* doc, GActionProcessor* processor) : doc_(doc), processor_(processor) {}
  int32 handleMessage(FMessage& m) override {
    // A message without an action, or with an action of another category than "Edit", is answered
    // 0 and leaves no trace in order.
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", m.getObject("Action")));
    if (!action || action->getCategory() != "Edit") return 0;
    if (m.isMessage(uint32(GAction::kQuery))) return action->getName() == "Off" ? -1 : 1;
    if (!m.isMessage(uint32(GAction::kPerform))) return 0;
    // Written down before the refusal is decided, so a refused step shows in order too: the steps
    // "a", "Refuse", "b" leave {"a", "Refuse"}.
    order.push_back(action->getName().text());
    if (action->getName() == "Refuse") return -1;
    if (action->getName().length() != 1) return 1;
    // The running number gives each change its own value, so steps "a" and "b" store 1 and 2. The
    // reference made by new is dropped after perform, so whatever keeps the step for undo must
    // hold its own.
    auto* step = new SetValue(doc_, action->getName().text(), ++counter_);
    step->perform(action->getName().text(), processor_);
    step->dropReference();
    return 1;
  }
  std::vector<std::string> order;

private:
  TestDocument* doc_;
  GActionProcessor* processor_;
  int64 counter_ = 0;
};

class MacroCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The manager is one object shared by all tests, so commands left by an earlier one are
    // cleared first; a leftover macro of the same name would be found again with its old steps.
    manager().removeAllCommands();
    manager().addHandler(&handler);
  }
  void TearDown() override {
    // The handler is a member of the fixture and dies with it, so it has to leave the shared
    // manager before that.
    manager().removeHandler(&handler);
    manager().removeAllCommands();
  }
  static GCommandManager& manager() { return GCommandManager::get(); }
  // Appends to a macro that already has this name instead of starting afresh, so each test uses
  // new names. The name must not belong to a plain command of the "Macro" category, since
  // findOrAddMacro then gives null.
  GMacroCommand* macroOf(const char* name, std::initializer_list<const char*> steps) {
    GMacroCommand* macro = manager().findOrAddMacro(name, nullptr);
    for (const char* s : steps) macro->addNewStep("Edit", s, nullptr);
    return macro;
  }
  TestClock clock;
  TestDocument doc;
  GActionProcessor processor;
  // Declared after doc and processor, so it is destroyed before the two objects it points to.
  EditHandler handler{&doc, &processor};
};

TEST_F(MacroCommandTest, AMacroIsOneUndoStepTakenBackLastStepFirst) {
  GMacroCommand* macro = macroOf("Two", {"a", "b"});
  EXPECT_EQ(macro->perform(0), 1);
  EXPECT_EQ(handler.order, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(processor.getUndoStack().count(), 1);
  GAction* group = processor.getUndoAction();
  // The count covers the two value changes and not the group that holds them.
  EXPECT_EQ(group->countActions(false), 2);
  EXPECT_STREQ(group->getTitle().text(), "Two");
  EXPECT_EQ(doc.values, (std::map<std::string, int64>{{"a", 1}, {"b", 2}}));
  // Neither "a" nor "b" had a value before the macro, so undoing must take the entries out of the
  // map, not set them to 0.
  processor.undo();
  EXPECT_TRUE(doc.values.empty());
  processor.redo();
  EXPECT_EQ(doc.values.size(), 2u);
  // The open group is static state shared by the processors; one left open after the run could
  // catch later actions that have nothing to do with the macro.
  EXPECT_EQ(GActionProcessorBase::getGroupAction(), nullptr);
}

TEST_F(MacroCommandTest, AMacroInsideAMacroJoinsTheOuterGroup) {
  GMacroCommand* inner = macroOf("Inner", {"b", "c"});
  GMacroCommand* outer = macroOf("Outer", {"a"});
  // The existing macro itself becomes a step, between "a" and "d", so its own steps "b" and "c"
  // run at that place.
  outer->addStep(inner);
  outer->addNewStep("Edit", "d", nullptr);
  EXPECT_EQ(outer->perform(0), 1);
  EXPECT_EQ(handler.order, (std::vector<std::string>{"a", "b", "c", "d"}));
  ASSERT_EQ(processor.getUndoStack().count(), 1);
  // The changes of a, b, c and d all sit in one group; had the inner macro closed a group of its
  // own, the undo stack would hold more than one entry.
  EXPECT_EQ(processor.getUndoAction()->countActions(false), 4);
  processor.undo();
  EXPECT_TRUE(doc.values.empty());
}

TEST_F(MacroCommandTest, ARefusingStepEndsTheRunAndWhatRanStaysOneStep) {
  GMacroCommand* macro = macroOf("Stops", {"a", "Refuse", "b"});
  // "a" was recorded before the refusal, so the answer is 1 and not the handler's -1, and "b" is
  // not run.
  EXPECT_EQ(macro->perform(0), 1);
  EXPECT_EQ(handler.order, (std::vector<std::string>{"a", "Refuse"}));
  EXPECT_EQ(processor.getUndoStack().count(), 1);
  // Nothing recorded: the refusal is the answer.
  GMacroCommand* refused = macroOf("Refused", {"Refuse", "a"});
  EXPECT_EQ(refused->perform(0), -1);
}

TEST_F(MacroCommandTest, EnablingFollowsTheFirstStep) {
  struct Case {
    const char* name;
    std::vector<const char*> steps;
    bool enabled;
  };
  // The handler answers the query for "Off" with -1 and for "a" with 1. "Off" in second place
  // leaves the macro enabled, so a later step has no say.
  const Case cases[] = {{"no steps", {}, false},
                        {"first step disabled", {"Off", "a"}, false},
                        {"first step enabled", {"a", "Off"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GMacroCommand* macro = manager().findOrAddMacro(c.name, nullptr);
    for (const char* s : c.steps) macro->addNewStep("Edit", s, nullptr);
    EXPECT_EQ(macro->isEnabled(nullptr), c.enabled);
  }
  // Finds the macro made in the loop, still without steps: running it answers 0, which is neither
  // done (1) nor refused (-1).
  EXPECT_EQ(manager().findOrAddMacro("no steps", nullptr)->perform(0), 0);
}

TEST_F(MacroCommandTest, WithAModalWindowOpenAMacroKeyDoesNothing) {
  GMacroCommand* macro = macroOf("Keyed", {"a"});
  // Binds the key to the macro that macroOf made under the same category and name, so processKey
  // can run it.
  manager().addKeyCommand("Macro", "Keyed", UKeyCode(0, 41, 0));
  UWindow* modal = new UWindow(URect(0, 0, 10, 10), "Modal");
  UDesktop::get().addWindow(modal, UDesktop::kModalPlane);
  EXPECT_EQ(macro->perform(0), 0);
  // The key is not taken: it goes on to the modal window.
  EXPECT_FALSE(manager().processKey(UKeyCode(0, 41, 0)));
  EXPECT_TRUE(handler.order.empty());
  UDesktop::get().removeWindow(modal);
  modal->dropReference();
  // With the window gone the same key runs the macro. The single "a" in order also shows that the
  // two tries before ran nothing.
  EXPECT_TRUE(manager().processKey(UKeyCode(0, 41, 0)));
  EXPECT_EQ(handler.order, (std::vector<std::string>{"a"}));
}

// Between two steps the window system runs one idle pass; none before the first step or
// after the last.
TEST_F(MacroCommandTest, OneIdlePassRunsBetweenTwoSteps) {
  struct IdleWatch : CmObject {
    explicit IdleWatch(const std::vector<std::string>& steps) : ran(steps) {}
    int32 handleMessage(FMessage& m) override {
      if (m.isMessage(static_cast<uint32>(IViewServices::kIdleMessage)))
        stepsBefore.push_back(ran.size());
      return 1;
    }
    // A reference to the handler's live list and not a copy, so its size at an idle message is the
    // number of steps run so far.
    const std::vector<std::string>& ran;
    std::vector<size_t> stepsBefore;
  } idle(handler.order);
  GMacroCommand* macro = macroOf("Three", {"a", "b", "c"});
  // The watcher lives on the stack of this test, so it must be taken out of the shared services
  // before the test returns.
  IViewServices::get().addIdleHandler(&idle);
  EXPECT_EQ(macro->perform(0), 1);
  IViewServices::get().removeIdleHandler(&idle);
  EXPECT_EQ(handler.order, (std::vector<std::string>{"a", "b", "c"}));
  // One pass after "a" (1 step run) and one after "b" (2 steps run). A pass before the start would
  // add a 0, one after the end a 3.
  EXPECT_EQ(idle.stepsBefore, (std::vector<size_t>{1, 2}));
}

// A macro menu its owner lets go leaves the manager's list; rebuilding the menus afterwards
// touches only those still there.
TEST_F(MacroCommandTest, ADestroyedMacroMenuLeavesTheManagersList) {
  macroOf("Listed", {"a"});
  // The manager may already list menus from elsewhere, so the later counts are compared with this
  // one.
  const int32 before = manager().countMacroMenus();
  UMenu* kept = manager().createMacroMenu();
  UMenu* gone = manager().createMacroMenu();
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(manager().countMacroMenus(), before + 2);
  // The test holds the last reference to the menu: dropping it destroys the menu, so being listed
  // by the manager does not keep a menu alive.
  gone->dropReference();
  EXPECT_EQ(manager().countMacroMenus(), before + 1);
  macroOf("Another", {"b"});
  manager().updateMacroMenus();
  // One item for each macro that exists now, "Listed" and "Another".
  EXPECT_EQ(kept->countItems(), 2);
  kept->dropReference();
  EXPECT_EQ(manager().countMacroMenus(), before);
}

TEST_F(MacroCommandTest, UndoAndRedoAreNeverSteps) {
  struct Case {
    const char* category;
    const char* name;
    bool allowed;
  };
  // The exact pair of category and name decides: "Undo" under "File" is allowed, and so is "undo"
  // in lower case.
  const Case cases[] = {{"Edit", "Undo", false},
                        {"Edit", "Redo", false},
                        {"Edit", "Copy", true},
                        {"File", "Undo", true},
                        {"Edit", "undo", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.category) + "/" + c.name);
    EXPECT_EQ(IsMacroStepAllowed(c.category, c.name), c.allowed);
  }
}

TEST_F(MacroCommandTest, RemovingACommandDropsItFromTheMacrosAndTheMenus) {
  UMenu* menu = manager().createMacroMenu();
  ASSERT_NE(menu, nullptr);
  GMacroCommand* macro = macroOf("Uses", {"a", "b"});
  manager().addKeyCommand("Macro", "Uses", UKeyCode('u', 0, 4));
  manager().updateMacroMenus();
  ASSERT_EQ(menu->countItems(), 1);
  UKeyCode shown;
  ASSERT_TRUE(menu->getItem(0)->getKeyCode(shown));
  // The key was added as a lower-case 'u'; the menu item gives it back in upper case.
  EXPECT_EQ(shown.character, 'U');
  EXPECT_EQ(menu->getItem(0)->getTarget(), macro);
  GCommand* a = manager().findCommand("Edit", "a");
  // Keeps the command alive past its removal, so that its reference count can still be read.
  a->addReference();
  EXPECT_TRUE(manager().removeCommand("Edit", "a"));
  // The step held its own reference and let it go.
  EXPECT_EQ(a->getRefCount(), 1);
  a->dropReference();
  EXPECT_EQ(macro->countSteps(), 1);
  // The menu loses the item as part of the removal; updateMacroMenus is not called again.
  EXPECT_TRUE(manager().removeCommand("Macro", "Uses"));
  EXPECT_EQ(menu->countItems(), 0);
  EXPECT_TRUE(manager().removeMacroMenu(menu));
  EXPECT_FALSE(manager().removeMacroMenu(menu));
  menu->dropReference();
}

TEST_F(MacroCommandTest, MacrosAreFoundOrAddedByName) {
  GMacroCommand* m = manager().findOrAddMacro("New Command", nullptr);
  EXPECT_EQ(manager().findOrAddMacro("New Command", nullptr), m);
  // A plain command now holds the name in the "Macro" category. Asking for a macro of that name
  // gives null; the command is neither replaced nor handed back as a macro.
  manager().findOrAddCommand("Macro", "Plain", nullptr);
  EXPECT_EQ(manager().findOrAddMacro("Plain", nullptr), nullptr);
  GCommand* keyed = manager().addMacroCommand("Keyed", UKeyCode(0, 42, 0));
  ASSERT_NE(CmObjectCast("GMacroCommand", keyed), nullptr);
  EXPECT_EQ(manager().findKeyCommandByKey(UKeyCode(0, 42, 0))->getName(), "Keyed");
  // A known name with a new key gives the same command, which then answers to both keys.
  EXPECT_EQ(manager().addMacroCommand("Keyed", UKeyCode(0, 43, 0)), keyed);
  EXPECT_EQ(keyed->countKeys(), 2);
}

TEST(CommandsClassRecords, AreRegisteredWithTheirParents) {
  FClassRegistry* registry = FClassRegistry::instance();
  struct Case {
    const char* className;
    const char* parent;
    bool creatable;
  };
  const Case cases[] = {
      {"GAction", "CmObject", true},
      {"GActionProcessorBase", "CmObject", true},
      {"GActionProcessor", "GActionProcessorBase", true},
      {"GFilteredActionProcessor", "GActionProcessorBase", true},
      {"GCombinedActionProcessor", "GActionProcessorBase", true},
      {"GExecutor", "CmObject", false},
      {"GMacroExecutor", "GExecutor", true},
      {"GMacroCommand", "GCommand", true},
      {"GPlugCommandHandler", "CmObject", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    ASSERT_NE(registry->find(c.className), nullptr);
    CmObject* o = registry->createObject(c.className);
    EXPECT_EQ(o != nullptr, c.creatable);
    // GExecutor is registered but cannot be created, so for it the check ends here.
    if (!o) continue;
    EXPECT_TRUE(o->isTypeOf(c.parent));
    CmObject* copy = o->clone();
    ASSERT_NE(copy, nullptr);
    // A class that merely inherited its parent's clone would report the parent's name here.
    EXPECT_STREQ(copy->getClassName(), c.className);
    copy->dropReference();
    o->dropReference();
  }
}
} // namespace macrotest
