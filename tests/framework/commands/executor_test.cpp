// Executors: the action messages they answer, attaching to actions, uniting, descriptions,
// and macro executors that roll back what ran before a failing member.
#include "ActionTestSupport.h"
#include "CmString.h"
#include "FMessage.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace actiontest;

namespace executortest {
// Appends its name to a log on execute and undo; fails or leaves nothing to undo when told.
class Step : public GExecutor {
public:
  Step(std::vector<std::string>* log, const char* name, bool fails = false, bool undoable = true)
      : log_(log), name_(name), fails_(fails) {
    setUndoable(undoable);
  }
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new Step(*this); }
  // The entry is logged before the failure is set, so a failing step still shows its "do" line. In
  // the failure cases below, no matching "undo" line follows for it.
  void execute() override {
    log_->push_back("do " + name_);
    if (fails_) setFailed(true);
  }
  void undo() override { log_->push_back("undo " + name_); }
  // The assignment is also the return value: a call agrees to unite and leaves the flag as its
  // only trace, since nothing goes to the log.
  bool unite(GExecutor*) override { return united = true; }
  // Adds to the text without clearing it, so the caller's string must hold what should stand
  // before the name.
  bool getDescription(FString& text) override {
    text += name_.c_str();
    return true;
  }
  bool united = false;

private:
  // Not owned: the log must outlive the step and its clones, which write to the same vector. The
  // tests declare it before they create a step.
  std::vector<std::string>* log_;
  std::string name_;
  bool fails_;
};
CM_DEFINE_CLASS(Step, GExecutor, nullptr, 0)

// Another class of executor, for the uniting rule.
class OtherStep : public Step {
public:
  using Step::Step;
  // Its own class declaration sets it apart from Step in the uniting tests; its behaviour is all
  // inherited.
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new OtherStep(*this); }
};
CM_DEFINE_CLASS(OtherStep, Step, nullptr, 0)

GMacroExecutor* macroOf(std::vector<std::string>* log, const std::vector<Step*>& steps) {
  auto* macro = new GMacroExecutor;
  // The macro takes over the caller's reference to each step, so the tests drop only the macro and
  // not the steps they pass in.
  for (Step* s : steps) macro->addMember(s);
  (void)log;
  return macro;
}

TEST(MacroExecutorTest, AFailingMemberTakesBackWhatRanBeforeIt) {
  struct Case {
    const char* name;
    int32 failing; // -1: none
    std::vector<std::string> log;
  };
  // The index counts from zero while the names count from one. With failing = 2, step "3" logs its
  // "do", then "2" and "1" are undone in reverse order; "3" itself is not undone.
  const Case cases[] = {
      {"the third fails", 2, {"do 1", "do 2", "do 3", "undo 2", "undo 1"}},
      {"the second fails", 1, {"do 1", "do 2", "undo 1"}},
      {"none fails", -1, {"do 1", "do 2", "do 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    // At most one comparison is true for a case, and -1 matches none, so that macro runs through.
    GMacroExecutor* macro =
        macroOf(&log, {new Step(&log, "1", c.failing == 0), new Step(&log, "2", c.failing == 1),
                       new Step(&log, "3", c.failing == 2)});
    macro->execute();
    EXPECT_EQ(log, c.log);
    const bool failed = c.failing >= 0;
    EXPECT_EQ(macro->hasFailed(), failed);
    EXPECT_EQ(macro->isUndoable(), !failed);
    // After the rollback the macro has given up its members, including those that ran well: 0
    // remain, against 3 after a full run.
    EXPECT_EQ(macro->countMembers(), failed ? 0 : 3);
    macro->dropReference();
  }
}

TEST(MacroExecutorTest, MembersWithNothingToUndoAreDroppedAndItsActionIsNotRecorded) {
  std::vector<std::string> log;
  GActionProcessor processor;
  GMacroExecutor* macro =
      macroOf(&log, {new Step(&log, "1", false, false), new Step(&log, "2", false, false)});
  macro->perform("Nothing", &processor);
  // Both steps have run by now, but neither can be undone, so the macro ends up empty and the
  // processor gets no entry.
  EXPECT_EQ(macro->countMembers(), 0);
  EXPECT_FALSE(macro->isUndoable());
  EXPECT_EQ(processor.getUndoStack().count(), 0);
  macro->dropReference();

  // One undoable member keeps the macro undoable; undo runs the kept members backwards.
  log.clear();
  // The second macro reuses the variable, which is possible only because the first was dropped
  // above; perform left the test its own reference.
  macro =
      macroOf(&log, {new Step(&log, "a"), new Step(&log, "b", false, false), new Step(&log, "c")});
  macro->perform("Some", &processor);
  ASSERT_EQ(processor.getUndoStack().count(), 1);
  EXPECT_EQ(macro->countMembers(), 2);
  processor.undo();
  processor.redo();
  // "b" runs once, in the first pass. It was dropped from the members then, so undo gives "c", "a"
  // and redo gives "a", "c" without it.
  EXPECT_EQ(log,
            (std::vector<std::string>{"do a", "do b", "do c", "undo c", "undo a", "do a", "do c"}));
  EXPECT_EQ(macro->getMember(0)->getState(), GExecutor::kDone);
  macro->dropReference();
}

TEST(ExecutorTest, TheActionMessagesRunTheExecutorAndSetItsState) {
  std::vector<std::string> log;
  GAction* action = new GAction("Edit", "Command");
  auto* step = new Step(&log, "x");
  step->attach(action, "Change X");
  // The action keeps the executor alive from here on. The pointer stays usable until the action is
  // dropped at the end of the test.
  step->dropReference();
  EXPECT_STREQ(action->getTitle().text(), "Change X");
  EXPECT_EQ(action->getTarget(), step);
  EXPECT_EQ(action->getObject("Executor"), step);
  action->execute();
  EXPECT_TRUE(action->isDone());
  EXPECT_EQ(step->getState(), GExecutor::kDone);
  action->undo();
  EXPECT_EQ(step->getState(), GExecutor::kUndone);
  action->redo();
  EXPECT_EQ(step->getState(), GExecutor::kDone);
  // Step has no redo of its own, so redoing runs execute again and logs a second "do x".
  EXPECT_EQ(log, (std::vector<std::string>{"do x", "undo x", "do x"}));
  action->dropReference();
}

TEST(ExecutorTest, OnlyExecutorsOfTheSameClassUnite) {
  std::vector<std::string> log;
  struct Case {
    const char* name;
    bool otherClass;
    int32 answer;
  };
  for (const Case& c : {Case{"same class", false, 1}, Case{"another class", true, 0}}) {
    SCOPED_TRACE(c.name);
    GAction* previous = new GAction("Edit", "Command");
    auto* earlier = new Step(&log, "1");
    earlier->attach(previous, "1");
    earlier->dropReference();
    GAction* next = new GAction("Edit", "Command");
    Step* later = c.otherClass ? new OtherStep(&log, "2") : new Step(&log, "2");
    later->attach(next, "2");
    later->dropReference();
    // The message is built by hand and given to the later executor, which finds the earlier one
    // through "PrevAction".
    FMessage unite(GAction::kUniteActions);
    unite.setObject("Action", next, false);
    unite.setObject("PrevAction", previous, false);
    EXPECT_EQ(later->handleMessage(unite), c.answer);
    // The later executor gets the message, but unite is called on the earlier one. With another
    // class it is not called at all, and the answer is 0.
    EXPECT_EQ(earlier->united, c.answer == 1);
    previous->dropReference();
    next->dropReference();
  }
}

TEST(ExecutorTest, AMacroDescriptionListsTenMembersThenDots) {
  std::vector<std::string> log;
  struct Case {
    int32 members;
    const char* text;
  };
  // Ten members are still listed in full. With 12, the names 0 to 9 are followed directly by the
  // dots, without a comma, and the last two are left out.
  const Case cases[] = {{0, ""},
                        {3, "0, 1, 2"},
                        {10, "0, 1, 2, 3, 4, 5, 6, 7, 8, 9"},
                        {12, "0, 1, 2, 3, 4, 5, 6, 7, 8, 9..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    auto* macro = new GMacroExecutor;
    std::vector<std::string> names;
    for (int32 i = 0; i < c.members; ++i) names.push_back(std::to_string(i));
    for (const std::string& n : names) macro->addMember(new Step(&log, n.c_str()));
    GAction* action = new GAction("Edit", "Command");
    macro->attach(action, "Macro");
    macro->dropReference();
    CmString text;
    // An empty macro reports that it has no description, besides leaving the text empty.
    EXPECT_EQ(action->getDescription(text), c.members > 0);
    EXPECT_STREQ(text.text(), c.text);
    action->dropReference();
  }
}

TEST(MacroExecutorTest, BuiltAroundAnActionItTakesOverTheDoneExecutor) {
  std::vector<std::string> log;
  GActionProcessor processor;
  GAction* action = new GAction("Edit", "Command");
  auto* first = new Step(&log, "first");
  first->attach(action, "Two steps");
  first->dropReference();
  // The action must have run before the macro is built around it: the macro then starts in the
  // done state with "first" as its member.
  action->execute();
  auto* macro = new GMacroExecutor(action);
  EXPECT_EQ(action->getObject("Executor"), macro);
  // The one reference is the action's. The test therefore never drops the macro, and must not use
  // it once the action is gone.
  EXPECT_EQ(macro->getRefCount(), 1);
  EXPECT_EQ(macro->getState(), GExecutor::kDone);
  // Runs the step at once and answers whether it was kept. "idle" also runs, but has nothing to
  // undo, so the answer is false and the count stays at 2.
  EXPECT_TRUE(macro->executeAndAdd(new Step(&log, "second")));
  EXPECT_FALSE(macro->executeAndAdd(new Step(&log, "idle", false, false)));
  EXPECT_EQ(macro->countMembers(), 2);
  EXPECT_TRUE(macro->containsType("Step"));
  // Recording files the action without running it again, so "do first" and "do second" each appear
  // once in the log.
  processor.record(action);
  processor.undo();
  EXPECT_EQ(log, (std::vector<std::string>{"do first", "do second", "do idle", "undo second",
                                           "undo first"}));
  GExecutor* second = macro->getMember(1);
  EXPECT_TRUE(macro->containsExecutor(second));
  EXPECT_TRUE(macro->removeExecutor(second));
  EXPECT_FALSE(macro->containsExecutor(second));
  action->dropReference();
}
TEST(MacroExecutorTest, MacrosUniteMemberByMemberWhenCountsAndClassesMatch) {
  std::vector<std::string> log;
  const struct {
    const char* name;
    bool laterIsOther; // the later macro's second member is of another class
    bool laterHasThird;
    bool united;
  } cases[] = {{"the same classes", false, false, true},
               {"another class in the second pair", true, false, false},
               {"one member more", false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* a1 = new Step(&log, "a1");
    auto* a2 = new Step(&log, "a2");
    GMacroExecutor* earlier = macroOf(&log, {a1, a2});
    Step* b2 = c.laterIsOther ? new OtherStep(&log, "b2") : new Step(&log, "b2");
    std::vector<Step*> later = {new Step(&log, "b1"), b2};
    if (c.laterHasThird) later.push_back(new Step(&log, "b3"));
    GMacroExecutor* next = macroOf(&log, later);
    EXPECT_EQ(earlier->unite(next), c.united);
    // The second member is the telling one: its pair differs in the second case. It also stays
    // untouched when the counts differ, 2 against 3.
    EXPECT_EQ(a2->united, c.united);
    earlier->dropReference();
    next->dropReference();
  }
}

TEST(MacroExecutorTest, UndoGoesBackwardsRedoForwardsAndTheStateReachesEveryMember) {
  std::vector<std::string> log;
  auto* one = new Step(&log, "1");
  auto* two = new Step(&log, "2");
  GMacroExecutor* macro = macroOf(&log, {one, two});
  macro->execute();
  // Setting the state only marks the members and runs nothing: the log below holds a single pair
  // of undo lines, from the undo call further down.
  macro->setState(GExecutor::kUndone);
  EXPECT_EQ(one->getState(), GExecutor::kUndone);
  EXPECT_EQ(two->getState(), GExecutor::kUndone);
  macro->setState(GExecutor::kDone);
  EXPECT_EQ(two->getState(), GExecutor::kDone);
  macro->undo();
  EXPECT_EQ(one->getState(), GExecutor::kUndone);
  EXPECT_EQ(two->getState(), GExecutor::kUndone);
  macro->redo();
  EXPECT_EQ(two->getState(), GExecutor::kDone);
  EXPECT_EQ(log, (std::vector<std::string>{"do 1", "do 2", "undo 2", "undo 1", "do 1", "do 2"}));
  macro->dropReference();
}
TEST(ExecutorTest, PerformRunsTheWorkAndRecordOnlyFilesWorkAlreadyDone) {
  std::vector<std::string> log;
  GActionProcessor processor;
  auto* performed = new Step(&log, "p");
  performed->perform("Performed", &processor);
  EXPECT_EQ(performed->getState(), GExecutor::kDone);
  // Of another class, so that the processor does not unite it with the one before.
  auto* recorded = new OtherStep(&log, "r");
  recorded->record("Recorded", &processor);
  // The state is done although execute was never called; the log at the end has no "do r".
  EXPECT_EQ(recorded->getState(), GExecutor::kDone);
  EXPECT_EQ(processor.getUndoStack().count(), 2);
  GAction* top = nullptr;
  // Looks through both entries by title, so the test does not depend on which end of the stack
  // holds the newest action.
  for (int32 i = 0; i < 2; ++i) {
    auto* a = static_cast<GAction*>(processor.getUndoStack().at(i));
    if (a && a->getTitle().isEqual(FString("Recorded"))) top = a;
  }
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->isDone());
  EXPECT_STREQ(top->getTitle().text(), "Recorded");
  // The test passed only a title; the category and the name come from record itself.
  EXPECT_STREQ(top->getCategory().text(), "Edit");
  EXPECT_STREQ(top->getName().text(), "Command");
  processor.undo();
  processor.undo();
  EXPECT_EQ(log, (std::vector<std::string>{"do p", "undo r", "undo p"}));
  performed->dropReference();
  recorded->dropReference();
}
// A clone of a macro executor copies its state, its flags and clones of its members; the
// description message without a string answers -1.
TEST(MacroExecutorTest, ACloneCopiesStateFlagsAndMembers) {
  std::vector<std::string> log;
  GMacroExecutor* macro = macroOf(&log, {new Step(&log, "a"), new Step(&log, "b")});
  macro->execute();
  macro->setState(GExecutor::kDone);
  ASSERT_TRUE(macro->isUndoable());
  auto* copy = static_cast<GMacroExecutor*>(macro->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getState(), GExecutor::kDone);
  EXPECT_TRUE(copy->isUndoable());
  ASSERT_EQ(copy->countMembers(), 2);
  for (int32 i = 0; i < 2; ++i) {
    // The members must be separate objects, as the two macros are dropped independently.
    EXPECT_NE(copy->getMember(i), macro->getMember(i));
    EXPECT_EQ(copy->getMember(i)->getState(), GExecutor::kDone);
  }
  FMessage describe(GAction::kGetDescription);
  EXPECT_EQ(copy->handleMessage(describe), -1);
  copy->dropReference();
  macro->dropReference();
}

} // namespace executortest
