// Controllers: the named value container, controller lists with dotted paths and
// re-entry, the fan-out controller, the value linker and the enable group.
#include "FControllerList.h"
#include "FDefaultPool.h"
#include "UFloatValue.h"
#include "UStringValue.h"
#include "UValueContainer.h"
#include "UValueLinker.h"
#include "ValueTestSupport.h"
#include <gtest/gtest.h>

namespace {

TEST(ValueContainerTest, NamesAreExactAndTagsFindUnnamedValues) {
  UValueContainer c;
  UValue* level = c.addIntValue(0, 10, nullptr, 1, "level");
  UValue* unnamed = c.addBoolValue(nullptr, 2, "");
  // Shares its name with the first value but not its tag, so a lookup by name has two candidates
  // and must give the earlier one.
  UValue* second = c.addIntValue(0, 5, nullptr, 3, "level");
  EXPECT_EQ(c.getValue("Level"), nullptr);
  EXPECT_EQ(c.getValue("level"), level) << "the first of two with the name";
  EXPECT_EQ(c.getValue(""), nullptr);
  EXPECT_EQ(c.findEntry(2), unnamed);
  EXPECT_EQ(c.getValueName(1), nullptr);
  EXPECT_STREQ(c.findValueName(unnamed), "");
  EXPECT_EQ(c.findValueName(nullptr), nullptr);
  EXPECT_NE(second, nullptr);
  c.setIntValue("level", 4);
  EXPECT_EQ(c.getIntValue("level"), 4);
  // The tag is the only handle on the unnamed value, since the empty name finds nothing. Toggling
  // moves it from 0 to 1.
  c.toggleOf(2);
  EXPECT_EQ(unnamed->getValue(), 1);
  // The answer -1 covers two cases: tag 1 belongs to an integer value, and tag 99 to no value. A
  // caller can't tell them apart from the result.
  EXPECT_FLOAT_EQ(c.getFloatOf(1), -1.f) << "not a floating value";
  EXPECT_FLOAT_EQ(c.getFloatOf(99), -1.f);
  c.setStringValue("level", "ignored");
  EXPECT_EQ(c.getIntValue("level"), 4);
}

TEST(ValueContainerTest, TargetsAreCommands) {
  UValueContainer c;
  RecordingCommand* command = new RecordingCommand;
  UValue* v = c.addIntValue(0, 10, command, 12, "gain");
  EXPECT_EQ(v->getCommand(), command);
  EXPECT_EQ(v->getTag(), 12);
  // Setting stores the number silently, while changing also updates the command. The count
  // therefore stays 0 after 3 is set and becomes 1 after the change to 5.
  c.setIntValue("gain", 3);
  EXPECT_EQ(command->updates(), 0);
  c.changeIntValue("gain", 5);
  EXPECT_EQ(command->updates(), 1);
  // The values go first, and only then does the test give up its own reference to the command they
  // were created with.
  c.removeAllValues();
  command->dropReference();
}

TEST(ValueContainerTest, DefaultsRoundTripAndFirstMissingStops) {
  FDefaults* g = new FDefaults("Test", 0);
  {
    // The inner scope destroys the storing container before anything is loaded, so the defaults
    // object alone carries the data across.
    UValueContainer c;
    c.addIntValue(0, 100, nullptr, 0, "a")->setValue(42);
    static_cast<UFloatValue*>(c.addFloatValue(0.f, 1.f, nullptr, 0, "b"))->setFloat(0.25f);
    static_cast<UStringValue*>(c.addStringValue(nullptr, 0, "c"))->setText("hello");
    EXPECT_TRUE(c.storeAllValues(*g));
  }
  UValueContainer c;
  UValue* a = c.addIntValue(0, 100, nullptr, 0, "a");
  // Placed between two stored names on purpose. Loading sets "a" to 42, fails here and stops, so
  // "c" stays empty although its text was stored.
  UValue* missing = c.addIntValue(0, 100, nullptr, 0, "missing");
  UValue* s = c.addStringValue(nullptr, 0, "c");
  EXPECT_FALSE(c.loadAllValues(*g));
  EXPECT_EQ(a->getValue(), 42);
  EXPECT_EQ(missing->getValue(), 0);
  FString t;
  s->toString(t);
  EXPECT_STREQ(t.text(), "") << "values after the missing one keep their state";
  // This container asks only for names that were stored, so loading runs to the end. It also shows
  // that "c" was empty above because loading stopped, not because its text was lost.
  UValueContainer d;
  UFloatValue* b = static_cast<UFloatValue*>(d.addFloatValue(0.f, 1.f, nullptr, 0, "b"));
  UStringValue* cs = static_cast<UStringValue*>(d.addStringValue(nullptr, 0, "c"));
  EXPECT_TRUE(d.loadAllValues(*g));
  EXPECT_FLOAT_EQ(b->getFloat(), 0.25f);
  EXPECT_STREQ(cs->getString().text(), "hello");
  g->dropReference();
}

// Each value is read under its own name: two values sharing a name both take the entry.
TEST(ValueContainerTest, EveryValueOfASharedNameIsLoaded) {
  FDefaults* g = new FDefaults("Test", 0);
  g->setInt("level", 7);
  UValueContainer c;
  UValue* first = c.addIntValue(0, 100, nullptr, 0, "level");
  UValue* second = c.addIntValue(0, 100, nullptr, 0, "level");
  EXPECT_TRUE(c.loadAllValues(*g));
  EXPECT_EQ(first->getValue(), 7);
  EXPECT_EQ(second->getValue(), 7);
  EXPECT_EQ(c.getValue("level"), first);
  g->dropReference();
}

// A scripted controller: it gives a fixed answer, counts how often it is asked and can call back
// into a list while being notified. The list, message and child are plain pointers that must
// outlive their use.
class Answering : public IController {
public:
  explicit Answering(int32 answer, UView* view = nullptr) : answer_(answer), view_(view) {}
  int32 notify(FMessage&) override {
    ++calls;
    // Packs the inner answer into the count: an inner 0 adds 100 and an inner 2 would add 300, so
    // the test can read both the number of calls and the inner result from one field.
    if (reenter) calls += 100 * (reenter->notify(*message) + 1);
    return answer_;
  }
  UValue* getValue(const char*) override { return nullptr; }
  IController* getController(const char* name) override {
    return child && childName == name ? child : nullptr;
  }
  // Without a view of its own it hands back the one it was given, which a caller sees as no
  // change.
  UView* viewCreated(UView* view, FTagNode*) override { return view_ ? view_ : view; }
  int32 calls = 0;
  FControllerList* reenter = nullptr;
  FMessage* message = nullptr;
  IController* child = nullptr;
  std::string childName;

private:
  int32 answer_;
  UView* view_;
};

// An answer of 1 ends the round at once, while 2 is remembered and the asking goes on. So 2, 0, 1
// gives 1, and 2, 0, 0 gives 2 after all three were asked.
TEST(ControllerListTest, FanOutAnswers) {
  struct Case {
    const char* name;
    std::vector<int32> answers;
    int32 expected;
    // Calls received by the last controller: 0 shows that the round stopped before reaching it.
    int32 askedLast;
  };
  const Case cases[] = {{"2, 0, 1", {2, 0, 1}, 1, 1},
                        {"2, 0, 0", {2, 0, 0}, 2, 1},
                        {"1 stops", {1, 2, 0}, 1, 0},
                        {"none", {0, 0, 0}, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Answering> controllers;
    controllers.reserve(3);
    for (int32 a : c.answers) controllers.emplace_back(a);
    FControllerList list;
    // Addresses are taken only once the vector is full, because growth could move its elements.
    for (Answering& a : controllers) list.addController("x", &a);
    FMessage m("Test");
    EXPECT_EQ(list.notify(m), c.expected);
    EXPECT_EQ(controllers.back().calls, c.askedLast);
  }
}

TEST(ControllerListTest, ReentryAnswersZero) {
  Answering a(2);
  FMessage m("Test");
  FControllerList list;
  // The controller calls back on every notification, so a list that passed the inner call on would
  // recurse without end. The list has to answer the inner call itself.
  a.reenter = &list;
  a.message = &m;
  list.addController("a", &a);
  EXPECT_EQ(list.notify(m), 2);
  EXPECT_EQ(a.calls, 1 + 100 * (0 + 1)) << "the inner call answered 0";
}

TEST(ControllerListTest, DottedPaths) {
  Answering b(0);
  Answering a(0);
  a.child = &b;
  a.childName = "b";
  Answering literal(0);
  Answering lonely(0);
  struct Case {
    const char* name;
    bool dotted;
    bool aHasB;
    const char* query;
    IController* expected;
  };
  const Case cases[] = {{"walks into a", true, true, "a.b", &b},
                        {"spaces trimmed", true, true, " a . b ", &b},
                        {"falls back to the literal entry", true, false, "a.b", &literal},
                        {"off: literal only", false, true, "a.b", &literal},
                        {"missing", true, true, "q.r", nullptr},
                        {"empty", true, true, "", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FControllerList list;
    list.setDottedPaths(c.dotted);
    // Renaming the child makes the step from "a" to "b" fail while "a" itself is still found. That
    // is the case in which the entry literally named "a.b" must be the answer.
    a.childName = c.aHasB ? "b" : "none";
    list.addController("a", &a);
    // This entry has the dot in its own name, so the same query can mean a path or a plain name.
    // With dotted paths on, the path is tried first.
    list.addController("a.b", &literal);
    list.addController("lonely", &lonely);
    EXPECT_EQ(list.getController(c.query), c.expected);
  }
}

TEST(MultiControllerTest, FirstDifferentViewWins) {
  // These are made-up addresses that serve only as distinct identities to compare. No view exists
  // there, so they must not be dereferenced.
  UView* v = reinterpret_cast<UView*>(0x1000);
  UView* w = reinterpret_cast<UView*>(0x2000);
  Answering same(0);
  Answering other(0, w);
  UMultiController* both = new UMultiController(&same, false);
  both->addController(&other);
  // The first controller returns v unchanged, so its answer does not count, and the second one's w
  // is taken.
  EXPECT_EQ(both->viewCreated(v, nullptr), w);
  both->removeController(&other);
  both->addController(&same);
  EXPECT_EQ(both->viewCreated(v, nullptr), v);
  EXPECT_EQ(both->release(), 0);
}

TEST(ValueLinkerTest, AlignsToTheMasterAndForgetsItWhenItGoes) {
  UIntValue* master = new UIntValue(0, 4);
  master->setImmediateNotify(true);
  // The linked value takes the master's relative position: 1 in 0 to 4 is a quarter, which is 25
  // in 0 to 100. Moving the master to 2 later gives 50.
  master->setValue(1);
  UIntValue* linked = new UIntValue(0, 100);
  RecordingCommand* command = new RecordingCommand;
  // The command is attached before linking, so the update caused by the first alignment is
  // counted.
  linked->setCommand(command, 0, false);
  UValueLinker* linker = new UValueLinker;
  linker->setMaster(master);
  linker->addValue(linked);
  EXPECT_EQ(linked->getValue(), 25);
  EXPECT_GE(command->updates(), 1);
  master->setValue(2);
  EXPECT_EQ(linked->getValue(), 50);
  // This ends the master's life although the linker still points to it. The linker must clear its
  // pointer, and the align call below then leaves the linked value at 50.
  master->dropReference();
  EXPECT_EQ(linker->getMaster(), nullptr);
  linker->align();
  EXPECT_EQ(linked->getValue(), 50);
  linker->dropReference();
  linked->dropReference();
  command->dropReference();
}

TEST(ValueEnableGroupTest, RestoresOnlyWhatItSwitched) {
  UValue* a = new UValue;
  UValue* b = new UValue;
  // Switched off before the group sees it. The group must remember that it changed only the other
  // value, or restoring would enable this one too.
  b->setEnabled(false);
  UValueEnableGroup group;
  group.addValue(a);
  group.addValue(b);
  group.switchAll(false);
  EXPECT_FALSE(a->isEnabled());
  group.restore();
  EXPECT_TRUE(a->isEnabled());
  EXPECT_FALSE(b->isEnabled()) << "b was off already";
  a->dropReference();
  b->dropReference();
}

} // namespace

namespace {
// A group takes a container's values in its order and switches them together.
TEST(ValueEnableGroupTest, TakesEveryValueOfAContainer) {
  UValueContainer c;
  UValue* a = c.addBoolValue(nullptr, 1, "a");
  UValue* b = c.addIntValue(0, 10, nullptr, 2, "b");
  // Declared after the container, so the group is destroyed before the container that created its
  // values.
  UValueEnableGroup group;
  group.addValues(c);
  EXPECT_EQ(group.countValues(), 2);
  group.switchAll(false);
  EXPECT_FALSE(a->isEnabled());
  EXPECT_FALSE(b->isEnabled());
  group.restore();
  EXPECT_TRUE(a->isEnabled());
  EXPECT_TRUE(b->isEnabled());
}
} // namespace
