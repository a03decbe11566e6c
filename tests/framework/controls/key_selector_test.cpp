// Type-ahead selection: which entry a run of typed keys selects, the one-second memory of
// the typed letters (on a clock the test sets), modifiers and non-printable keys ending a
// search, and views with one entry or none.
#include "FMessage.h"
#include "KeySelectorTestSupport.h"
#include "UController.h"
#include "UKeySelector.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using ListTarget = controltest::EntryList;
using controltest::ClockedSelector;

// Modifier bits for typed(); the sequence table sets each of them alone, never two together.
constexpr uint8 kSelectorShift = 1, kSelectorAlt = 2, kSelectorCtrl = 4;

UKeyCode typed(char c, uint8 modifiers = 0) { return UKeyCode(c, 0, modifiers); }

// Hands the selector one idle message directly instead of running the controller's loop, so the
// test decides when the selector looks at its clock. The answer is handleMessage's own: 1 for the
// idle message, 0 for the foreign message tried below.
int32 idle(UKeySelector& s) {
  FMessage m(UController::kIdleMessage);
  return s.handleMessage(m);
}

// A running search enters itself in the idle list of the one shared controller, so the controller
// is reset on both sides of a test; otherwise a search left running would carry over into the next
// test.
class KeySelectorTest : public ::testing::Test {
protected:
  void SetUp() override { UController::get().reset(); }
  void TearDown() override { UController::get().reset(); }
};

// One step of a typing sequence: a key (or a pause on the clock) and what is current after.
struct Step {
  char key; // 0: only the pause
  uint8 modifiers;
  uint32 pauseMs; // added to the clock before the key
  bool selected;  // onKey's answer
  const char* current;
};

// A case gets its own target and selector, so the steps within it share the typed letters and the
// clock, while nothing passes from one case to the next.
struct SequenceCase {
  const char* name;
  std::vector<std::string> entries;
  int32 current;
  std::vector<Step> steps;
};

TEST_F(KeySelectorTest, TypingSelectsTheNextMatchingEntry) {
  const std::vector<std::string> abb = {"Alpha", "Beta", "Bravo"};
  // A new search starts behind the current entry, while a further letter of a running search tests
  // the current entry first. So 'b', 'r' and then 'b' after 1001 ms goes Beta, Bravo, and past the
  // end round to Beta. A letter that matches nothing is dropped again: after 'b' and 'z' the run
  // is still "b", so 'r' makes "br" and finds Bravo. After the tab the run is empty, and 'r' alone
  // matches no entry.
  const SequenceCase cases[] = {
      {"b then r within a second",
       abb,
       0,
       {{'b', 0, 0, true, "Beta"}, {'r', 0, 500, true, "Bravo"}}},
      {"after more than a second b starts after the current entry",
       abb,
       0,
       {{'b', 0, 0, true, "Beta"}, {'r', 0, 100, true, "Bravo"}, {'b', 0, 1001, true, "Beta"}}},
      {"at exactly one second the letters are still kept",
       abb,
       0,
       {{'b', 0, 0, true, "Beta"}, {'r', 0, 1000, true, "Bravo"}}},
      {"a new search never tests the current entry",
       {"Alpha", "Beta", "Gamma"},
       1,
       {{'b', 0, 0, false, "Beta"}}},
      {"upper-case entries match lower-case keys",
       {"x", "ALPHA", "APEX"},
       0,
       {{'a', 0, 0, true, "ALPHA"}, {'p', 0, 10, true, "APEX"}}},
      {"a search that already matches the current entry keeps it",
       {"x", "Bar", "Bat"},
       0,
       {{'b', 0, 0, true, "Bar"}, {'a', 0, 10, true, "Bar"}, {'t', 0, 10, true, "Bat"}}},
      {"the search wraps from the last entry to the first", abb, 2, {{'a', 0, 0, true, "Alpha"}}},
      {"a key that matches nothing keeps the typed letters",
       abb,
       0,
       {{'b', 0, 0, true, "Beta"}, {'z', 0, 10, false, "Beta"}, {'r', 0, 10, true, "Bravo"}}},
      {"shift ends the search and selects nothing",
       abb,
       0,
       {{'b', 0, 0, true, "Beta"},
        {'B', kSelectorShift, 10, false, "Beta"},
        {'b', 0, 10, true, "Bravo"}}},
      {"ctrl and alt do the same",
       abb,
       0,
       {{'b', kSelectorCtrl, 0, false, "Alpha"}, {'b', kSelectorAlt, 0, false, "Alpha"}}},
      {"a non-printable key ends the search",
       abb,
       0,
       {{'b', 0, 0, true, "Beta"}, {'\t', 0, 10, false, "Beta"}, {'r', 0, 10, false, "Beta"}}},
      {"a view with one entry never selects", {"Only"}, 0, {{'o', 0, 0, false, "Only"}}},
      {"an empty view selects nothing", {}, 0, {{'a', 0, 0, false, ""}}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ListTarget target(c.entries, c.current);
    ClockedSelector selector(&target);
    for (const Step& s : c.steps) {
      // The clock moves first and the idle pass follows, so a search whose time is up can end
      // before the key arrives. A pause of 1000 keeps the letters, 1001 drops them.
      selector.clock += s.pauseMs;
      idle(selector); // the idle pass the pause would have given
      EXPECT_EQ(selector.onKey(typed(s.key, s.modifiers)), s.selected) << "key " << s.key;
      EXPECT_EQ(target.currentText(), s.current) << "key " << s.key;
      // Checked after each key, whether or not it selected something, so a refused key must give
      // back its context too.
      EXPECT_EQ(target.openContexts, 0) << "every context is freed";
    }
  }
}

TEST_F(KeySelectorTest, ASearchStaysInTheIdleListOnlyWhileItRuns) {
  ListTarget target({"Alpha", "Beta", "Bravo"}, 0);
  ClockedSelector selector(&target);
  UController& controller = UController::get();
  EXPECT_FALSE(selector.isSearching());
  ASSERT_TRUE(selector.onKey(typed('b')));
  EXPECT_TRUE(controller.isIdleHandler(&selector));
  EXPECT_STREQ(selector.getTyped().text(), "b");
  selector.clock += 1000;
  // The answer 1 says that the idle message was handled, not that the search goes on: the pass
  // that ends the search below answers 1 as well.
  EXPECT_EQ(idle(selector), 1);
  EXPECT_TRUE(controller.isIdleHandler(&selector)) << "one second is still inside the limit";
  selector.clock += 1;
  EXPECT_EQ(idle(selector), 1);
  EXPECT_FALSE(controller.isIdleHandler(&selector));
  EXPECT_FALSE(selector.isSearching());
  EXPECT_TRUE(selector.getTyped().isEmpty());
  FMessage other(7);
  EXPECT_EQ(selector.handleMessage(other), 0) << "only the idle message is answered";
}

TEST_F(KeySelectorTest, TheClockWrapsWithoutEndingASearch) {
  ListTarget target({"Alpha", "Beta", "Bravo"}, 0);
  ClockedSelector selector(&target);
  // 0xFFFFFF00 plus 0x200 wraps to 0x100. Unsigned subtraction still gives 0x200, or 512 ms, which
  // is inside the limit; comparing the two clock values directly would put the key before its own
  // search.
  selector.clock = 0xFFFFFF00u;
  ASSERT_TRUE(selector.onKey(typed('b')));
  selector.clock += 0x200; // past the 32-bit wrap, 512 ms later
  idle(selector);
  EXPECT_TRUE(selector.isSearching());
  EXPECT_TRUE(selector.onKey(typed('r')));
  EXPECT_EQ(target.currentText(), "Bravo");
}

TEST_F(KeySelectorTest, LongTypedRunsAreKeptWhole) {
  // Longer than the buffer's growth step: the letters are never cut.
  const std::string name(300, 'q');
  // The two long entries differ only in their 301st letter. The first 'q' moves from "start" to
  // the entry ending in "a", the other 299 keep it there because it still matches, and only the
  // final 'b' moves on. A run cut short anywhere would put that 'b' too early and match nothing.
  ListTarget target({"start", name + "a", name + "b"}, 0);
  ClockedSelector selector(&target);
  for (size_t i = 0; i < name.size(); ++i) ASSERT_TRUE(selector.onKey(typed('q'))) << i;
  EXPECT_EQ(selector.getTyped().length(), 300);
  EXPECT_TRUE(selector.onKey(typed('b')));
  EXPECT_EQ(target.currentText(), name + "b");
}

// With a null target the key is refused and no search begins, so no letters wait for a later key.
TEST_F(KeySelectorTest, WithoutTargetNothingIsSelected) {
  UKeySelector selector(nullptr);
  EXPECT_FALSE(selector.onKey(typed('a')));
  EXPECT_FALSE(selector.isSearching());
}

TEST_F(KeySelectorTest, ACloneCarriesTheRunningSearch) {
  ListTarget target({"Alpha", "Beta", "Bravo"}, 0);
  UKeySelector selector(&target);
  ASSERT_TRUE(selector.onKey(typed('b')));
  CmObject* copy = selector.clone();
  ASSERT_NE(copy, nullptr);
  auto* c = static_cast<UKeySelector*>(copy);
  EXPECT_EQ(c->getTarget(), &target);
  EXPECT_STREQ(c->getTyped().text(), "b");
  EXPECT_TRUE(c->isSearching());
  // The copy must continue "b" to "br" on the same target to reach Bravo; with no letters carried
  // over, "r" would match nothing.
  EXPECT_TRUE(c->onKey(typed('r')));
  EXPECT_EQ(target.currentText(), "Bravo");
  // The copy's search is still running here, so it is taken out of the idle list before its
  // reference is dropped; an entry left behind would point to a freed object.
  UController::get().removeIdleHandler(c);
  copy->dropReference();
}
} // namespace
