// Actions and the action processors: performing with sub-actions, recording (uniting, the
// undo depth, the redo stack), undo and redo, busy processors, the filtered and combined
// views, the macro's group, removal, and random edit sequences undone and redone against
// the document's state at every step.
#include "ActionTestSupport.h"
#include "CmString.h"
#include "FMessage.h"
#include "GCombinedActionProcessor.h"
#include "GFilteredActionProcessor.h"
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace actiontest;

namespace processortest {
// A target that records the messages it gets and sets the done flag on do when told.
class Recorder : public CmObject {
public:
  // The log belongs to the test and is shared by several recorders, so it shows the order of calls
  // across targets; it has to outlive them.
  Recorder(std::vector<std::string>* log, const char* name, bool done)
      : log_(log), name_(name), done_(done) {}
  int32 handleMessage(FMessage& m) override {
    auto* action = static_cast<GAction*>(CmObjectCast("GAction", m.getObject("Action")));
    const char* what = m.isMessage(uint32(2002))   ? "do"
                       : m.isMessage(uint32(2003)) ? "undo"
                       : m.isMessage(uint32(2004)) ? "redo"
                                                   : nullptr;
    // Asked whether two actions may unite, the recorder only counts the question and gives the set
    // answer; it stays out of the log, so the logs hold nothing but do, undo and redo.
    if (m.isMessage(GAction::kUniteActions)) {
      ++uniteAsked;
      return uniteAnswer;
    }
    if (!what) return 0;
    log_->push_back(name_ + ":" + what);
    // Only a do sets the flag, and only when the recorder was built with done; without it the
    // action counts as one that changed nothing.
    if (m.isMessage(uint32(2002)) && done_ && action) action->setDone(true);
    return 1;
  }
  int32 uniteAnswer = 0;
  int32 uniteAsked = 0;

private:
  std::vector<std::string>* log_;
  std::string name_;
  bool done_;
};

// The caller owns the returned action's first reference: it either drops it after perform, which
// takes a reference of its own when it records, or hands it over to addAction.
GAction* actionFor(CmObject* target, const char* name = "A") {
  auto* a = new GAction("Edit", name);
  a->setTarget(target);
  return a;
}

// Records the change messages a processor sends.
class ChangeLog : public CmObject {
public:
  void update(CmObject*, int32 message) override { messages.push_back(message); }
  std::vector<int32> messages;
};

class ActionProcessorTest : public ::testing::Test {
protected:
  // The undo depth is static and so shared by the processors of all tests; -1, which sets no
  // bound, is put in before and after each test so that a test's own depth does not carry over.
  void SetUp() override { GActionProcessor::setUndoDepth(-1); }
  void TearDown() override { GActionProcessor::setUndoDepth(-1); }
  TestClock clock;
  TestDocument doc;
};

TEST_F(ActionProcessorTest, ExecuteDropsSubActionsThatDidNothing) {
  std::vector<std::string> log;
  Recorder kept(&log, "kept", true), idle(&log, "idle", false), top(&log, "top", false);
  struct Case {
    const char* name;
    std::vector<Recorder*> subs;
    int32 remaining;
    bool done;
  };
  // Idle sub-actions are taken out on execute. In the second case three go in and one stays, and
  // it alone makes the parent done, since the top target never sets the flag; in the first none
  // stays and the parent is not done.
  const Case cases[] = {
      {"all sub-actions idle: the target's flag stays", {&idle, &idle}, 0, false},
      {"one sub-action changed something", {&idle, &kept, &idle}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GAction* a = actionFor(&top);
    for (Recorder* r : c.subs) a->addAction(actionFor(r));
    a->execute();
    EXPECT_EQ(a->countActions(false), c.remaining);
    EXPECT_EQ(a->isDone(), c.done);
    a->dropReference();
  }
}

TEST_F(ActionProcessorTest, UndoRunsSubActionsBackwardsRedoForwardsTargetLast) {
  std::vector<std::string> log;
  Recorder r1(&log, "1", true), r2(&log, "2", true), top(&log, "top", true);
  GAction* a = actionFor(&top);
  a->addAction(actionFor(&r1));
  a->addAction(actionFor(&r2));
  a->execute();
  a->undo();
  a->redo();
  // Undo turns round only the order of the sub-actions, 2 before 1; the action's own target comes
  // last in all three runs.
  EXPECT_EQ(log, (std::vector<std::string>{"1:do", "2:do", "top:do", "2:undo", "1:undo", "top:undo",
                                           "1:redo", "2:redo", "top:redo"}));
  a->dropReference();
}

TEST_F(ActionProcessorTest, RecentActionsWithATargetUniteWithThePreviousOne) {
  std::vector<std::string> log;
  struct Case {
    const char* name;
    uint32 pause;
    bool withSubAction;
    int32 answer;
    int32 stack;
    int32 asked;
  };
  // The columns are the pause, whether the second action gets a sub-action, the target's answer,
  // the expected undo count and how often the target was asked. Below 800 ms the target is asked;
  // at 800 ms, or with a sub-action, it is not asked at all, so its yes has no effect.
  const Case cases[] = {
      {"799 ms: united", 799, false, 1, 1, 1},
      {"800 ms: recorded apart", 800, false, 1, 2, 0},
      {"the target refuses", 10, false, 0, 2, 1},
      {"an action with sub-actions is never offered", 10, true, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GActionProcessor p;
    Recorder target(&log, "t", true), sub(&log, "s", true);
    target.uniteAnswer = c.answer;
    GAction* first = actionFor(&target);
    p.perform(first);
    first->dropReference();
    TestClock::now += c.pause;
    GAction* second = actionFor(&target);
    if (c.withSubAction) second->addAction(actionFor(&sub));
    p.perform(second);
    // A united action is not kept, so only the test's reference is left; a recorded one has the
    // processor's as well.
    EXPECT_EQ(second->getRefCount(), c.stack == 1 ? 1 : 2);
    second->dropReference();
    EXPECT_EQ(p.getUndoStack().count(), c.stack);
    EXPECT_EQ(target.uniteAsked, c.asked);
  }
}

TEST_F(ActionProcessorTest, TheUndoDepthBoundsTheStack) {
  std::vector<std::string> log;
  Recorder target(&log, "t", true);
  struct Case {
    int32 depth;
    int32 kept;
  };
  for (const Case& c : {Case{3, 3}, Case{0, 0}, Case{-1, 4}}) {
    SCOPED_TRACE(c.depth);
    GActionProcessor::setUndoDepth(c.depth);
    GActionProcessor p;
    std::vector<GAction*> actions;
    for (int32 i = 0; i < 4; ++i) {
      TestClock::now += 1000;
      GAction* a = actionFor(&target);
      // This extra reference keeps the action alive after the processor lets it go, so its count
      // can still be read below.
      a->addReference();
      actions.push_back(a);
      p.perform(a);
      a->dropReference();
    }
    EXPECT_EQ(p.getUndoStack().count(), c.kept);
    // The oldest go first; at depth 0 nothing is kept, and nothing leaks.
    for (int32 i = 0; i < 4; ++i) {
      // At depth 3 the actions 1 to 3 are kept and 0 has gone; at depth 0 no index passes; at -1
      // all four do.
      const bool kept = i >= 4 - c.kept;
      EXPECT_EQ(actions[static_cast<size_t>(i)]->getRefCount(), kept ? 2 : 1) << i;
      actions[static_cast<size_t>(i)]->dropReference();
    }
  }
}

TEST_F(ActionProcessorTest, RecordingEmptiesTheRedoStackAndUndoMovesBetweenStacks) {
  std::vector<std::string> log;
  Recorder target(&log, "t", true);
  GActionProcessor p;
  ChangeLog changes;
  p.addDependent(&changes);
  for (int32 i = 0; i < 3; ++i) {
    TestClock::now += 1000;
    GAction* a = actionFor(&target);
    p.perform(a);
    a->dropReference();
  }
  p.undo();
  p.undo();
  EXPECT_EQ(p.getUndoStack().count(), 1);
  EXPECT_EQ(p.getRedoStack().count(), 2);
  p.redo();
  GAction* a = actionFor(&target);
  p.perform(a);
  a->dropReference();
  EXPECT_EQ(p.getRedoStack().count(), 0);
  // Three recorded, two undone, one redone and one new make 3 again; the action still on the redo
  // stack is lost with the new record.
  EXPECT_EQ(p.getUndoStack().count(), 3);
  p.clear();
  EXPECT_EQ(p.getUndoStack().count() + p.getRedoStack().count(), 0);
  // 1000 is sent for a record, 1001 for an undo, 1002 for a redo and 1003 for a clear. Emptying
  // the redo stack in the last record sends nothing of its own.
  EXPECT_EQ(changes.messages, (std::vector<int32>{1000, 1000, 1000, 1001, 1001, 1002, 1000, 1003}));
  p.removeDependent(&changes);
}

TEST_F(ActionProcessorTest, AFailedOrIdlePerformIsNotKept) {
  GActionProcessor p;
  class Failing : public SetValue {
  public:
    using SetValue::SetValue;
    // Marks the action failed without touching the document; the idle recorder below covers the
    // other case, an action that ran but was never set done.
    void execute() override { setFailed(true); }
  };
  auto* failing = new Failing(&doc, "x", 1);
  failing->perform("Fail", &p);
  failing->dropReference();
  std::vector<std::string> log;
  Recorder idle(&log, "idle", false);
  GAction* a = actionFor(&idle);
  p.perform(a);
  a->dropReference();
  EXPECT_EQ(p.getUndoStack().count(), 0);
}

TEST_F(ActionProcessorTest, ABusyProcessorNeitherUndoesNorRedoes) {
  std::vector<std::string> log;
  Recorder target(&log, "t", true);
  GActionProcessor p;
  GAction* a = actionFor(&target);
  p.perform(a);
  a->dropReference();
  // Busy is a count, not a flag: after two trues and one false it stands at 1, and the undo below
  // leaves the stack as it is.
  p.setBusy(true);
  p.setBusy(true);
  p.setBusy(false);
  EXPECT_TRUE(p.isBusy());
  p.undo();
  EXPECT_EQ(p.getUndoStack().count(), 1);
  p.setBusy(false);
  p.setBusy(false);
  EXPECT_FALSE(p.isBusy());
  p.undo();
  EXPECT_EQ(p.getRedoStack().count(), 1);
  // The unmatched false left the count at 0: the next true makes it busy again.
  p.setBusy(true);
  EXPECT_TRUE(p.isBusy());
  p.setBusy(false);
}

TEST_F(ActionProcessorTest, AFilteredUndoTakesItsNewestActionWhereverItLies) {
  GActionProcessor* inner = new GActionProcessor;
  GFilteredActionProcessor texts(inner, new CategoryFilter("Text"));
  ChangeLog innerChanges, viewChanges;
  inner->addDependent(&innerChanges);
  texts.addDependent(&viewChanges);
  const struct {
    const char* category;
    const char* name;
  } edits[] = {{"Text", "t1"}, {"Shape", "s1"}, {"Text", "t2"}, {"Shape", "s2"}};
  for (const auto& e : edits) {
    TestClock::now += 1000;
    GAction* a = newSetAction(&doc, e.category, e.name, 1);
    inner->perform(a);
    a->dropReference();
  }
  EXPECT_STREQ(texts.getUndoAction()->getTitle().text(), "t2");
  innerChanges.messages.clear();
  viewChanges.messages.clear();
  texts.undo();
  // t2 went to the redo stack; the newer shape action stayed on top.
  EXPECT_EQ(doc.values.count("t2"), 0u);
  EXPECT_STREQ(inner->getUndoAction()->getTitle().text(), "s2");
  EXPECT_STREQ(texts.getUndoAction()->getTitle().text(), "t1");
  EXPECT_STREQ(texts.getRedoAction()->getTitle().text(), "t2");
  EXPECT_EQ(innerChanges.messages, (std::vector<int32>{1001}));
  EXPECT_EQ(viewChanges.messages, (std::vector<int32>{1001}));
  // Redo puts t2 on top of the shared undo stack, above s2, not back to its old place between s1
  // and s2; the next inner undo therefore takes t2.
  texts.redo();
  EXPECT_EQ(doc.values.count("t2"), 1u);
  EXPECT_STREQ(inner->getUndoAction()->getTitle().text(), "t2");
  // Changes of the inner processor reach the view's dependents.
  inner->undo();
  EXPECT_EQ(viewChanges.messages.back(), 1001);
  inner->removeDependent(&innerChanges);
  texts.removeDependent(&viewChanges);
  inner->dropReference();
}

TEST_F(ActionProcessorTest, ACombinedProcessorUndoesItsMembersInOneOrder) {
  GActionProcessor a, b;
  GCombinedActionProcessor combined;
  combined.addProcessor(&a);
  combined.addProcessor(&b);
  const struct {
    GActionProcessor* member;
    const char* name;
  } edits[] = {{&a, "a1"}, {&b, "b1"}, {&a, "a2"}};
  for (const auto& e : edits) {
    TestClock::now += 1000;
    // The current processor decides which member records the next action; the combined one keeps
    // the order across members, so undo gives a2, b1, a1 although a1 and a2 lie in the same
    // member.
    combined.setCurrentProcessor(e.member);
    GAction* action = newSetAction(&doc, "Edit", e.name, 1);
    combined.perform(action);
    action->dropReference();
  }
  std::vector<std::string> undone;
  while (GAction* next = combined.getUndoAction()) {
    undone.push_back(next->getTitle().text());
    combined.undo();
  }
  EXPECT_EQ(undone, (std::vector<std::string>{"a2", "b1", "a1"}));
  EXPECT_TRUE(doc.values.empty());
  std::vector<std::string> redone;
  while (GAction* next = combined.getRedoAction()) {
    redone.push_back(next->getTitle().text());
    combined.redo();
  }
  EXPECT_EQ(redone, (std::vector<std::string>{"a1", "b1", "a2"}));
  combined.clear();
  EXPECT_EQ(combined.getUndoOrder().count() + combined.getRedoOrder().count(), 0);
  EXPECT_EQ(a.getUndoStack().count() + b.getUndoStack().count(), 0);
}

TEST_F(ActionProcessorTest, InAGroupEveryProcessorRecordsIntoTheFirstOne) {
  GActionProcessor first, second;
  // Between beginGroup and endGroup, performed actions become sub-actions of this one instead of
  // entries on an undo stack. The first processor to perform claims the group, here first, and
  // second's action joins it too.
  GActionProcessorBase::beginGroup(new GAction("Macro", "Group"));
  for (GActionProcessor* p : {&first, &second, &first}) {
    GAction* a = newSetAction(&doc, "Edit", "x", 1);
    p->perform(a);
    a->dropReference();
  }
  GAction* group = nullptr;
  GActionProcessorBase* processor = nullptr;
  GActionProcessorBase::endGroup(group, processor);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(processor, &first);
  EXPECT_EQ(group->countActions(false), 3);
  EXPECT_EQ(first.getUndoStack().count() + second.getUndoStack().count(), 0);
  // endGroup leaves the group's reference to the caller, which here simply drops it.
  group->dropReference();
  // Outside a group nobody claims it.
  GActionProcessorBase::claimGroup(&first);
  EXPECT_EQ(GActionProcessorBase::getGroupProcessor(), nullptr);
}

TEST_F(ActionProcessorTest, RemovingTakesActionsOutOfTheStacksAndTheirParents) {
  std::vector<std::string> log;
  Recorder t1(&log, "1", true), t2(&log, "2", true);
  GActionProcessor p;
  GAction* parent = actionFor(&t1);
  GAction* child = actionFor(&t2);
  // addAction takes over the creation reference; this one lets the test read the child's count
  // after the removal, when 1 shows that parent and processor hold it no more.
  child->addReference();
  parent->addAction(child);
  // With no target of its own the parent does something only through the child.
  parent->setTarget(nullptr);
  p.perform(parent);
  parent->dropReference();
  TestClock::now += 1000;
  GAction* plain = actionFor(&t1);
  p.perform(plain);
  plain->dropReference();
  ASSERT_EQ(p.getUndoStack().count(), 2);
  // The child was the parent's only target: the parent goes with it.
  EXPECT_TRUE(p.removeAction(child));
  EXPECT_EQ(p.getUndoStack().count(), 1);
  EXPECT_FALSE(p.removeAction(child));
  EXPECT_EQ(child->getRefCount(), 1);
  child->dropReference();
  // Only plain still acts on t1, since the parent's target was cleared and the parent is gone.
  EXPECT_TRUE(p.removeActionsOf(&t1));
  EXPECT_EQ(p.getUndoStack().count(), 0);
}

TEST_F(ActionProcessorTest, ATargetDescribesItsAction) {
  GAction* a = newSetAction(&doc, "Edit", "width", 3);
  CmString text;
  EXPECT_TRUE(a->getDescription(text));
  EXPECT_STREQ(text.text(), "width");
  a->dropReference();
}

// Random edit sequences ----------------------------------------------------------------

// Undoes everything and redoes everything, checking the document against the states
// recorded before each undo point.
void expectRoundTrip(GActionProcessorBase& p, TestDocument& doc,
                     const std::vector<std::string>& states) {
  // states[i] is the document after i undo points and states[0] the start, so n states stand for n
  // - 1 undos. The list must hold at least the start state, or size() - 1 would wrap round.
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_NE(p.getUndoAction(), nullptr) << i;
    p.undo();
    ASSERT_EQ(doc.dump(), states[i - 1]) << "after undo to step " << i - 1;
  }
  EXPECT_EQ(p.getUndoAction(), nullptr);
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_NE(p.getRedoAction(), nullptr) << i;
    p.redo();
    ASSERT_EQ(doc.dump(), states[i]) << "after redo to step " << i;
  }
  EXPECT_EQ(p.getRedoAction(), nullptr);
}

TEST_F(ActionProcessorTest, RandomEditsThroughTheStandardProcessorUndoAndRedoExactly) {
  for (uint32 seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    TestDocument d;
    GActionProcessor p;
    std::vector<std::string> states{d.dump()};
    const int32 steps = 5 + static_cast<int32>(rng() % 40);
    for (int32 s = 0; s < steps; ++s) {
      // 1000 ms lies past the 800 ms limit, so no step unites with the one before and each gives
      // one undo point.
      TestClock::now += 1000;
      const std::string name(1, static_cast<char>('a' + rng() % 5));
      // Some steps are groups of sub-actions.
      GAction* a = newSetAction(&d, "Edit", name.c_str(), static_cast<int64>(rng() % 100));
      // The sub-actions are undone before their parent's target: they change values of
      // their own.
      for (uint32 k = rng() % 3; k > 0; --k) {
        // There are none, one or two sub-actions, with values named p to t, apart from the
        // parent's a to e.
        const std::string sub(1, static_cast<char>('p' + rng() % 5));
        a->addAction(newSetAction(&d, "Edit", sub.c_str(), static_cast<int64>(rng() % 100)));
      }
      p.perform(a);
      a->dropReference();
      states.push_back(d.dump());
      // Now and then some of the history is undone before going on (the next step's
      // record empties the redo stack again).
      if (rng() % 7 == 0 && states.size() > 2 && s + 1 < steps) {
        // Not after the last step: a redo stack left filled would break the helper's final check
        // that nothing is left to redo. The popped state keeps the list in step with the undo
        // stack.
        p.undo();
        states.pop_back();
        ASSERT_EQ(d.dump(), states.back());
      }
    }
    expectRoundTrip(p, d, states);
  }
}

TEST_F(ActionProcessorTest, RandomTypingUnitesWithinTheIntervalAndUndoesPerUnit) {
  // The uniting switch is static as well, so it is turned off again at the end.
  SetValue::uniting = true;
  for (uint32 seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    TestDocument d;
    GActionProcessor p;
    std::vector<std::string> states{d.dump()};
    std::string lastName;
    for (int32 s = 0; s < 60; ++s) {
      const bool soon = rng() % 3 != 0;
      // Two steps in three pause 1 to 799 ms and may unite, the others 800 to 2799 ms and may not.
      // Each pause counts from the change before, not from the start of the unit, so a long quick
      // run on one value stays one undo point.
      TestClock::now += soon ? 1 + rng() % 799 : 800 + rng() % 2000;
      const std::string name(1, static_cast<char>('a' + rng() % 2));
      GAction* a = newSetAction(&d, "Edit", name.c_str(), s);
      p.perform(a);
      a->dropReference();
      // A quick change of the same value joins the last unit; anything else starts one.
      if (soon && name == lastName && s > 0)
        states.back() = d.dump();
      else
        states.push_back(d.dump());
      lastName = name;
    }
    expectRoundTrip(p, d, states);
  }
  SetValue::uniting = false;
}

TEST_F(ActionProcessorTest, RandomEditsThroughFilteredViewsUndoEachViewsOwnHistory) {
  for (uint32 seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    TestDocument d;
    auto* inner = new GActionProcessor;
    GFilteredActionProcessor views[2] = {{inner, new CategoryFilter("A")},
                                         {inner, new CategoryFilter("B")}};
    // Each view edits values of its own; its history is the document's values of its
    // prefix, step by step.
    std::vector<std::string> history[2];
    // Writes out only the values whose name starts with the view's letter, a for view 0 and b for
    // view 1, so one view's history can be checked while the other changes.
    auto viewState = [&d](int32 v) {
      std::string s;
      for (const auto& [name, value] : d.values)
        if (name[0] == "ab"[v]) s += name + "=" + std::to_string(value) + ";";
      return s;
    };
    for (int32 v = 0; v < 2; ++v) history[v].push_back(viewState(v));
    for (int32 s = 0; s < 50; ++s) {
      TestClock::now += 1000;
      const int32 v = static_cast<int32>(rng() % 2);
      const std::string name = std::string(1, "ab"[v]) + static_cast<char>('0' + rng() % 3);
      GAction* a = newSetAction(&d, v == 0 ? "A" : "B", name.c_str(), s);
      views[v].perform(a);
      a->dropReference();
      history[v].push_back(viewState(v));
      if (rng() % 5 == 0) {
        // An undo through the other view leaves this view's values alone.
        const int32 w = 1 - v;
        // The first entry is the start state, so an undo needs at least two.
        if (history[w].size() > 1) {
          views[w].undo();
          history[w].pop_back();
          ASSERT_EQ(viewState(w), history[w].back());
          ASSERT_EQ(viewState(v), history[v].back());
          // The redo stack is the shared one; the next record empties it.
        }
      }
    }
    // Each view undoes back to its start, newest first, leaving the other view alone.
    for (int32 v = 0; v < 2; ++v) {
      // Taken before the undos, to show at the end that undoing this view to its start changed
      // nothing of the other's.
      const std::string other = viewState(1 - v);
      for (size_t i = history[v].size() - 1; i > 0; --i) {
        ASSERT_NE(views[v].getUndoAction(), nullptr);
        views[v].undo();
        ASSERT_EQ(viewState(v), history[v][i - 1]);
      }
      EXPECT_EQ(views[v].getUndoAction(), nullptr);
      EXPECT_EQ(viewState(1 - v), other);
    }
    inner->dropReference();
  }
}

TEST_F(ActionProcessorTest, RandomEditsThroughACombinedProcessorFollowOneOrder) {
  for (uint32 seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    TestDocument d;
    GActionProcessor members[3];
    GCombinedActionProcessor combined;
    for (GActionProcessor& m : members) combined.addProcessor(&m);
    std::vector<std::string> states{d.dump()};
    for (int32 s = 0; s < 40; ++s) {
      TestClock::now += 1000;
      combined.setCurrentProcessor(&members[rng() % 3]);
      // The members change the same four values, so undoing in any but the overall order could
      // bring back a wrong value.
      const std::string name(1, static_cast<char>('a' + rng() % 4));
      GAction* a = newSetAction(&d, "Edit", name.c_str(), s);
      combined.perform(a);
      a->dropReference();
      states.push_back(d.dump());
      if (rng() % 6 == 0 && s + 1 < 40) {
        combined.undo();
        states.pop_back();
        ASSERT_EQ(d.dump(), states.back());
      }
    }
    expectRoundTrip(combined, d, states);
  }
}
} // namespace processortest
