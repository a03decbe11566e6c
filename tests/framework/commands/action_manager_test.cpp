// The command manager as components reach it (IActionManager): commands added and fired by
// name, a component's handler in the handler chain, browsing, the last performed command,
// and firing from another thread.
#include "FHostClassEntry.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FUID.h"
#include "GAction.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "GPlugCommandHandler.h"
#include "IActionManager.h"
#include "UTranslator.h"
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace actionmanagertest {
// A component's handler: answers as told and records what it was asked.
class PlugHandler : public IPlugCommandHandler, public IPlugCommandInterpreter {
public:
  // The interpreter interface is given out only while interprets is set, so the same class can
  // stand for a plain handler or for one that claims actions. Each success adds a reference that
  // the asker has to release.
  tresult queryInterface(const TUID iid, void** obj) override {
    if (interprets && IID_IPlugCommandInterpreter.equals(iid)) {
      *obj = static_cast<IPlugCommandInterpreter*>(this);
      addRef();
      return kResultOk;
    }
    *obj = nullptr;
    return kResultFalse;
  }
  int32 addRef() override { return ++refs; }
  // Counts down without deleting: the handlers live on the tests' stacks, and refs, which starts
  // at 1 for the test itself, is read to see what the manager still holds.
  int32 release() override { return --refs; }
  tresult handleCommand(const char* category, const char* name, bool query) override {
    // Queries and performs go into one list in the order they come, for example "query
    // Plug/Unregistered", so a test can tell which kind of call reached the handler.
    calls.push_back(std::string(query ? "query " : "perform ") + category + "/" + name);
    return query ? queryAnswer : answer;
  }
  tresult canInterpret(const char*, const char* name) override {
    return std::string(name) == "Zoom" ? kResultOk : kResultFalse;
  }
  int32 refs = 1;
  tresult answer = kResultOk;
  tresult queryAnswer = kResultOk;
  bool interprets = false;
  std::vector<std::string> calls;
};

// The manager and the last performed command are shared by the whole process, so both are reset
// before each test; otherwise the category indexes and getLastCommand would depend on the tests
// run before.
class ActionManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    manager().removeAllCommands();
    GCommand::lastPerformed() = GCommand();
  }
  void TearDown() override { manager().removeAllCommands(); }
  static GCommandManager& manager() { return GCommandManager::get(); }
  static IActionManager& plug() { return *manager().getActionManager(); }
};

TEST_F(ActionManagerTest, TheHostHandsOutTheManagersInterface) {
  FHostClassInit::runPending();
  FUnknown* object = FHostClasses::createObject(IID_IActionManager);
  // Both ways to the interface, the host's class list and the manager's own queryInterface, must
  // end at the same object.
  EXPECT_EQ(object, static_cast<FUnknown*>(manager().getActionManager()));
  void* asked = nullptr;
  TUID iid;
  IID_IActionManager.toTUID(iid);
  EXPECT_EQ(manager().queryInterface(iid, &asked), kResultOk);
  EXPECT_EQ(asked, manager().getActionManager());
}

TEST_F(ActionManagerTest, AComponentsCommandIsNeverHiddenAndFiresThroughItsHandler) {
  PlugHandler handler;
  ASSERT_EQ(plug().addCommand("Plug", "Zoom"), kResultOk);
  GCommand* command = manager().findCommand("Plug", "Zoom");
  ASSERT_NE(command, nullptr);
  EXPECT_FALSE(command->isHideable());
  EXPECT_EQ(plug().addCommandHandler(&handler), kResultOk);
  // One reference is the test's, the second the manager's for as long as the handler is in the
  // chain.
  EXPECT_EQ(handler.refs, 2);
  struct Case {
    const char* name;
    tresult answer;
    tresult performed;
    int32 direct;
  };
  // Each row gives the handler's answer, what performCommand makes of it and what the command's
  // own perform returns: ok gives 1, an error gives -1 and kResultFalse, not handled, gives 0.
  const Case cases[] = {{"done", kResultOk, kResultOk, 1},
                        {"refused", kInternalError, kInternalError, -1},
                        {"not handled", kResultFalse, kResultFalse, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler.answer = c.answer;
    EXPECT_EQ(plug().performCommand("Plug", "Zoom"), c.performed);
    EXPECT_EQ(command->perform(0), c.direct);
  }
  // An error answered to the query counts as not enabled: the caller gets kResultFalse, not the
  // error.
  handler.queryAnswer = kInternalError;
  EXPECT_EQ(plug().isCommandEnabled("Plug", "Zoom"), kResultFalse);
  handler.queryAnswer = kResultOk;
  // A command nobody added is still put to the handlers, so the handler's yes makes it enabled.
  EXPECT_EQ(plug().isCommandEnabled("Plug", "Unregistered"), kResultOk);
  EXPECT_EQ(handler.calls.back(), "query Plug/Unregistered");
  // Only a handler the manager holds is removed.
  PlugHandler stranger;
  EXPECT_EQ(plug().removeCommandHandler(&stranger), kResultFalse);
  EXPECT_EQ(plug().removeCommandHandler(&handler), kResultOk);
  EXPECT_EQ(handler.refs, 1);
  EXPECT_EQ(plug().performCommand("Plug", "Zoom"), kResultFalse);
}

TEST_F(ActionManagerTest, AnEditorComponentClaimsTheActionsItCanInterpret) {
  PlugHandler handler;
  handler.interprets = true;
  plug().addCommandHandler(&handler);
  for (const char* name : {"Zoom", "Pan"}) {
    SCOPED_TRACE(name);
    GAction* action = new GAction("Plug", name);
    FMessage message(GAction::kPerform);
    message.setObject("Action", action, true);
    EXPECT_EQ(manager().sendToEditor(message), std::string(name) == "Zoom");
  }
  // Still the test's and the manager's reference only: whatever queryInterface added while the
  // actions were offered has been released again.
  EXPECT_EQ(handler.refs, 2);
  plug().removeCommandHandler(&handler);
}

TEST_F(ActionManagerTest, CategoriesAndCommandsAreBrowsedByIndex) {
  plug().addCommand("File", "Open");
  plug().addCommand("File", "Close");
  plug().addCommand("View", "Grid");
  const char* text = nullptr;
  EXPECT_EQ(plug().countCategories(), 2);
  EXPECT_EQ(plug().getCategoryName(1, &text), kResultOk);
  EXPECT_STREQ(text, "View");
  EXPECT_EQ(plug().getCategoryTitle(0, &text), kResultOk);
  EXPECT_STREQ(text, "File");
  EXPECT_EQ(plug().findCategory("View"), 1);
  EXPECT_EQ(plug().findCategory("None"), -1);
  EXPECT_EQ(plug().countCommands(0), 2);
  // A bad category index is reported in two ways: countCommands gives -1, while findCommand and
  // getCommandTitle give kInvalidArgument; findCommand keeps -1 for a name that is not in a valid
  // category.
  EXPECT_EQ(plug().countCommands(5), -1);
  EXPECT_EQ(plug().getCommandName(0, 1, &text), kResultOk);
  EXPECT_STREQ(text, "Close");
  EXPECT_EQ(plug().getCommandTitle(2, 0, &text), kInvalidArgument);
  EXPECT_EQ(plug().getCommandName(0, 0, nullptr), kInvalidArgument);
  EXPECT_EQ(plug().getCategoryName(-1, &text), kInvalidArgument);
  EXPECT_EQ(plug().findCommand(0, "Close"), 1);
  EXPECT_EQ(plug().findCommand(0, "Grid"), -1);
  EXPECT_EQ(plug().findCommand(9, "Grid"), kInvalidArgument);
  EXPECT_EQ(plug().removeCommand("File", "Close"), kResultOk);
  EXPECT_EQ(plug().countCommands(0), 1);
}

TEST_F(ActionManagerTest, TitlesGivenOutAreTheTranslatedNames) {
  UTranslator& t = UTranslator::global();
  // The translator is global, so it is reset here and again at the end to keep the German titles
  // out of other tests.
  t.reset();
  t.addLanguage("de", "Deutsch");
  t.setCurrentLanguage("de");
  t.addEntry("Zoom", "de", "Vergroessern");
  t.addEntry("Plug", "de", "Zusatz");
  ASSERT_EQ(plug().addCommand("Plug", "Zoom"), kResultOk);
  const int32 category = plug().findCategory("Plug");
  ASSERT_GE(category, 0);
  const int32 command = plug().findCommand(category, "Zoom");
  ASSERT_GE(command, 0);
  const char* text = nullptr;
  EXPECT_EQ(plug().getCategoryTitle(category, &text), kResultOk);
  EXPECT_STREQ(text, "Zusatz");
  EXPECT_EQ(plug().getCategoryName(category, &text), kResultOk);
  EXPECT_STREQ(text, "Plug");
  EXPECT_EQ(plug().getCommandTitle(category, command, &text), kResultOk);
  EXPECT_STREQ(text, "Vergroessern");
  EXPECT_EQ(plug().getCommandName(category, command, &text), kResultOk);
  EXPECT_STREQ(text, "Zoom");
  t.reset();
}

TEST_F(ActionManagerTest, TheLastCommandLeavesOutFileCommandsAndTheEditor) {
  const char* category = nullptr;
  const char* name = nullptr;
  EXPECT_EQ(plug().getLastCommand(&category, &name), kResultFalse);
  EXPECT_EQ(plug().getLastCommand(nullptr, &name), kInvalidArgument);
  for (const auto& [c, n] : std::vector<std::pair<const char*, const char*>>{
           {"View", "Grid"}, {"File", "Save"}, {"Edit", "Key Commands"}})
    manager().findOrAddCommand(c, n, nullptr)->perform(0);
  // File/Save and Edit/Key Commands were performed after View/Grid, yet neither took its place.
  EXPECT_EQ(plug().getLastCommand(&category, &name), kResultOk);
  EXPECT_STREQ(category, "View");
  EXPECT_STREQ(name, "Grid");
  // Nobody handles it: 1.
  EXPECT_EQ(plug().performCommand("View", "Nothing"), kResultFalse);
}

TEST_F(ActionManagerTest, FromAnotherThreadThePerformIsPostedToTheMainThread) {
  PlugHandler handler;
  plug().addCommand("Transport", "Stop");
  plug().addCommandHandler(&handler);
  // The results start at -5, so a worker that stored nothing cannot pass for one that got
  // kResultOk.
  std::atomic<tresult> fromThread{-5}, unregistered{-5};
  std::thread worker([&] {
    fromThread = plug().performCommand("Transport", "Stop");
    unregistered = plug().performCommand("Transport", "Missing");
  });
  worker.join();
  EXPECT_EQ(fromThread.load(), kResultOk);
  // Off the main thread the result only says that the perform was posted, so an unregistered
  // command gets kResultOk too; after the flush only the registered one has reached the handler.
  EXPECT_EQ(unregistered.load(), kResultOk);
  EXPECT_TRUE(handler.calls.empty());
  gMessenger->flush();
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"perform Transport/Stop"}));
  plug().removeCommandHandler(&handler);
}
} // namespace actionmanagertest
