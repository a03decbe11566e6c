// The edit modifiers: the sets and entries the editing code asks, their stored texts, the
// "Drag & Drop" defaults that hold without that set, and the held keys that select them.
#include "FAttributes.h"
#include "GEditModifierPool.h"
#include "String.h"
#include "UControl.h"
#include "UController.h"
#include <gtest/gtest.h>

namespace {
// Checks edit modifiers on local sets, for the conversion between bits and stored texts, and on
// the global pool, for lookup by name, defaults and matching against the held keys. The values are
// bit sums: Shift 1, Alt 2, Ctrl 4, Meta 8. Since tests change the global pool, the fixture clones
// it before each test and rebuilds it from that clone afterwards.
class EditModifierPoolTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = static_cast<GEditModifierPool*>(GEditModifierPool::get().clone());
  }
  void TearDown() override {
    GEditModifierPool& pool = GEditModifierPool::get();
    // Emptied first, or sets left by the test would stand beside the restored ones.
    pool.removeAll();
    for (int32 i = 0; i < saved_->countSets(); ++i)
      pool.addSet(static_cast<GEditModifiers*>(saved_->getSetAt(i)->clone()));
    saved_->dropReference();
    // The held keys are controller state outside the pool, so restoring the pool would not reset
    // them.
    UController::get().setModifierFlags(0);
  }
  // Only the named set removed from the global pool.
  static void dropSet(const char* name) {
    // Rebuilds the pool from a copy without the named set; the other sets keep their order, but as
    // new clones, so set pointers fetched earlier must not be used after this.
    GEditModifierPool& pool = GEditModifierPool::get();
    GEditModifierPool* copy = static_cast<GEditModifierPool*>(pool.clone());
    pool.removeAll();
    for (int32 i = 0; i < copy->countSets(); ++i)
      if (!(copy->getSetAt(i)->getName() == name))
        pool.addSet(static_cast<GEditModifiers*>(copy->getSetAt(i)->clone()));
    copy->dropReference();
  }
  GEditModifierPool* saved_ = nullptr;
};

TEST_F(EditModifierPoolTest, StoredTextsLoadAsTheirModifierBits) {
  struct Case {
    const char* text;
    int32 bits;
  };
  // "Control" is the Meta key's stored name, "Option" and "Command" the Mac's names.
  const Case cases[] = {{"Shift+Alt", 3},
                        {"none", 0},
                        {"Control", 8},
                        {"Ctrl", 4},
                        {"Option", 2},
                        {"Command", 4},
                        {"Shift+Ctrl+Alt+Meta", 15},
                        {"garbage", 0}};
  for (const Case& c : cases) {
    GEditModifiers set("Test");
    // Starts at 1, a value no row expects, so "none" and "garbage" pass only if loading really
    // writes 0.
    set.setEntry("Gesture", 1);
    FAttributes stored;
    ASSERT_TRUE(stored.setString("Gesture", c.text));
    ASSERT_TRUE(stored.setString("Unknown", "Shift"));
    set.loadAttributes(stored);
    EXPECT_EQ(set.getModifiers("Gesture"), c.bits) << c.text;
    // -1 means there is no such entry, while 0 is an existing entry without modifiers.
    EXPECT_EQ(set.getModifiers("Unknown"), -1) << "stored names without an entry are ignored";
  }
}

TEST_F(EditModifierPoolTest, EntriesStoreAsTextsInTheirSortedOrder) {
  GEditModifiers set("Drag & Drop");
  set.setEntry("Shared Copy", 3);
  set.setEntry("Copy", 2);
  set.setEntry("Constraint Direction", 0);
  ASSERT_EQ(set.entryCount(), 3);
  EXPECT_STREQ(set.entryName(0), "Constraint Direction");
  EXPECT_STREQ(set.entryName(1), "Copy");
  EXPECT_STREQ(set.entryName(2), "Shared Copy");
  // With three entries, index 3 is one past the end: the name comes back empty and setting a value
  // is refused.
  EXPECT_STREQ(set.entryName(3), "");
  EXPECT_FALSE(set.setEntryValue(3, 1));
  FAttributes stored;
  ASSERT_TRUE(set.storeAttributes(stored));
  FString text;
  ASSERT_TRUE(stored.getString("Shared Copy", text));
  EXPECT_EQ(text, FString("Shift+Alt"));
  ASSERT_TRUE(stored.getString("Constraint Direction", text));
  EXPECT_EQ(text, FString("none"));

  // The pool stores one list per set and loads only the sets it has.
  GEditModifierPool pool;
  pool.addSet(static_cast<GEditModifiers*>(set.clone()));
  FAttributes all;
  ASSERT_TRUE(pool.storeAttributes(all));
  // Changed to 8 after storing, so the 2 read below can only come from the load.
  pool.findSet("Drag & Drop")->setEntry("Copy", 8);
  ASSERT_TRUE(pool.loadAttributes(all));
  EXPECT_EQ(pool.findSet("Drag & Drop")->getModifiers("Copy"), 2);
}

// Set names compare in the string type's default case mode.
TEST_F(EditModifierPoolTest, ASetIsFoundByItsNameInTheDefaultCaseMode) {
  GEditModifierPool& pool = GEditModifierPool::get();
  registerDragDropModifiers(2, 3, 4);
  GEditModifiers* set = pool.getSetAt(pool.countSets() - 1);
  ASSERT_NE(set, nullptr);
  const uint8 saved = FTypes::String::defaultCaseMode();
  struct Case {
    uint8 mode;
    const char* name;
    bool found;
  };
  // Mode 1 tells upper from lower case and mode 0 ignores it; a longer name fails even in mode 0.
  for (const Case& c : {Case{1, "Drag & Drop", true}, Case{1, "drag & drop", false},
                        Case{0, "drag & drop", true}, Case{0, "Drag & Drops", false}}) {
    FTypes::String::setDefaultCaseMode(c.mode);
    EXPECT_EQ(pool.findSet(c.name), c.found ? set : nullptr)
        << c.name << " in mode " << int(c.mode);
  }
  // TearDown does not restore the case mode, so it is put back here; the loop uses EXPECT, which
  // lets a failing row still reach this line.
  FTypes::String::setDefaultCaseMode(saved);
}

TEST_F(EditModifierPoolTest, DragAndDropDefaultsHoldOnlyWithoutTheSet) {
  // The defaults apply only while the set is absent, and it may already be registered when the
  // test starts.
  dropSet("Drag & Drop");
  EXPECT_EQ(getCopyModifiers(), 2) << "Alt";
  EXPECT_EQ(getSharedCopyModifiers(), 3) << "Shift+Alt";
  EXPECT_EQ(getConstraintModifiers(), 4) << "Ctrl";
  // A registered set with an entry 0 switches that meaning off.
  registerDragDropModifiers(1, 0, 8);
  EXPECT_EQ(getCopyModifiers(), 1);
  // The set exists now, so its 0 counts and the default 3 is not used.
  EXPECT_EQ(getSharedCopyModifiers(), 0);
  EXPECT_EQ(getConstraintModifiers(), 8);
}

TEST_F(EditModifierPoolTest, ASelectToolModifierMatchesOnlyTheExactKeysHeld) {
  dropSet("Select Tool");
  EXPECT_FALSE(isSelectToolModifier("Range"));
  setSelectToolModifier("Range", UController::kShift | UController::kAlt);
  setSelectToolModifier("Off", 0);
  struct Case {
    int32 held;
    bool range;
  };
  // The held keys must equal the entry, not just contain it: Shift+Alt is 3, and adding Ctrl makes
  // 7, which fails. The last row holds 0, the same value as "Off", which still must not match.
  const Case cases[] = {{UController::kShift | UController::kAlt, true},
                        {UController::kShift, false},
                        {UController::kShift | UController::kAlt | UController::kCtrl, false},
                        {0, false}};
  for (const Case& c : cases) {
    UController::get().setModifierFlags(c.held);
    EXPECT_EQ(isSelectToolModifier("Range"), c.range) << c.held;
    EXPECT_FALSE(isSelectToolModifier("Off")) << "an entry 0 never matches";
  }
}

TEST_F(EditModifierPoolTest, TheControlsSetResetsWithCtrlByDefault) {
  ASSERT_TRUE(UControl::addEditModifiers()) << "the start-up initializer's work";
  GEditModifiers* controls = GEditModifierPool::get().findSet("Controls");
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(getEntry(controls, "Reset to Default Value"), 4);
  // Unlike getModifiers with its -1, getEntry answers 0 both for a null set and for a missing
  // entry.
  EXPECT_EQ(getEntry(nullptr, "Reset to Default Value"), 0);
  EXPECT_EQ(getEntry(controls, "No Such Entry"), 0);
}
} // namespace
