// The preset value without a display: the flat index over a list tree, its texts, recall
// in its three forms, following the target, removing, the preset menu and a store named by
// a name provider.
#include "FAttributes.h"
#include "FMessage.h"
#include "FNPath.h"
#include "FPreset.h"
#include "FPresetPointer.h"
#include "FPresetPool.h"
#include "PresetTestSupport.h"
#include "TempFolder.h"
#include "UMenu.h"
#include "UPresetControls.h"
#include "UPresetListValue.h"
#include <gtest/gtest.h>
#include <string>

using presettest::valueOf;
using presettest::valueSet;

namespace {
// A live object with one level; equal by level.
class Level : public CmObject {
public:
  explicit Level(int32 v = 0) : level(v) {}
  CmObject* clone() const override { return new Level(level); }
  // The cast gives null for a null pointer and for an object of another class, so both simply
  // count as not equal.
  bool isEqual(const CmObject* other) const override {
    auto* o = dynamic_cast<const Level*>(other);
    return o && o->level == level;
  }
  // Storing and loading share the key "Level", so a plain attribute set with that key can fill a
  // live object.
  bool storeAttributes(FAttributes& a) const override { return a.setInt("Level", level); }
  bool loadAttributes(FAttributes& a) override { return a.getInt("Level", level); }
  int32 level;
};

// Stands in for the owner of the live state: it creates an object from state and notes the value
// of what is applied. The -1 in applied means that nothing has been applied yet.
class Storage : public IPresetStorage {
public:
  CmObject* createPresetObject(void* context) override {
    contexts.push_back(context);
    return valueSet(state);
  }
  void applyPresetObject(void* context, CmObject* object) override {
    contexts.push_back(context);
    applied = valueOf(object);
  }
  int32 state = 0;
  int32 applied = -1;
  std::vector<void*> contexts;
};

class Namer : public IPresetNameProvider {
public:
  // An empty text means that no name is given, which is reported as false.
  bool providePresetName(CmObject*, FString& name) override {
    name = next.c_str();
    return !next.empty();
  }
  std::string next;
};

std::string text(const UValue& value) {
  FString t;
  value.toString(t);
  return t.text();
}

// A top list of three presets and one sub-list "Sub" of two.
struct Tree {
  Tree() : top("Top") {
    // The third preset has no name on purpose, to bring out the text shown in its place.
    for (int i = 0; i < 3; ++i)
      top.addPreset(new Level(i), i == 2 ? "" : ("t" + std::to_string(i)).c_str(), true, -1);
    sub = top.newSubList("Sub");
    sub->addPreset(new Level(10), "s0", true, -1);
    // The last preset is fixed. Together the tree has flat indexes 0 to 2 for the top list, then 3
    // and 4 for the sub-list.
    sub->addPreset(new Level(11), "s1", false, -1);
  }
  FPresetList top;
  FPresetList* sub;
};
} // namespace

TEST(PresetValue, TheFlatIndexCoversTheTreeBreadthFirst) {
  Tree t;
  UPresetListValue value(nullptr, &t.top, nullptr);
  // Three presets and two in the sub-list give 5, so the highest index is 4. The lowest, -1,
  // stands for no selection.
  EXPECT_EQ(value.getMax(), 4);
  EXPECT_EQ(value.getMin(), -1);
  struct Case {
    int32 index;
    const char* list;
    int32 local;
    const char* shown;
  } const cases[] = {{-1, nullptr, -1, "-"},    {0, "Top", 0, "t0"},
                     {2, "Top", 2, "Preset 3"}, {3, "Sub", 0, "Sub - s0"},
                     {4, "Sub", 1, "Sub - s1"}, {5, nullptr, -1, "-"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // The odd start value shows that the local index is set in each case, also to -1 when the flat
    // index lies outside the tree.
    int32 local = 99;
    FPresetList* list = UPresetListValue::resolvePresetIndex(c.index, &t.top, local);
    // Null lists are turned into empty strings first, because building a std::string from a null
    // pointer is undefined.
    EXPECT_EQ(list ? std::string(list->getName().text()) : std::string(),
              c.list ? std::string(c.list) : std::string());
    EXPECT_EQ(local, c.local);
    // Notifying is switched off so that setting the index just moves the selection.
    value.setNotify(false);
    value.setValue(c.index);
    value.setNotify(true);
    // The unnamed preset at 2 is shown by its place counted from 1, so "Preset 3". Presets of a
    // sub-list carry the list's name in front.
    EXPECT_EQ(text(value), c.shown);
  }
  // The sub-list starts behind the three presets of the top list, hence 3. A list outside the tree
  // gives -1.
  EXPECT_EQ(UPresetListValue::flatOffset(&t.top, t.sub), 3);
  FPresetList stranger("Stranger");
  EXPECT_EQ(UPresetListValue::flatOffset(&t.top, &stranger), -1);
}

TEST(PresetValue, RecallReplacesTheTargetEverywhere) {
  Tree t;
  auto* live = new Level(1);
  // This pointer is unknown to the value. It shows that a recall replaces the object for other
  // holders as well.
  FPresetPointer holder(live, nullptr);
  UPresetListValue value(live, &t.top, UPresetListValue::kDefaultMode);
  // The target equals preset 1 and so is selected from the start.
  EXPECT_EQ(value.getValue(), 1);
  // Flat index 3 is the first preset of the sub-list, the one with level 10.
  value.setValue(3);
  auto* now = static_cast<Level*>(holder.getObject());
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->level, 10);
  // A copy, not the stored object itself.
  EXPECT_NE(holder.getObject(), t.sub->getPresetObject(0));
  EXPECT_EQ(value.getTarget(), holder.getObject());
  live->dropReference();
}

TEST(PresetValue, TheAttributeModeLoadsTheTarget) {
  FPresetList list("Attributes");
  auto* set = new FAttributes;
  set->setInt("Level", 7);
  list.addPreset(set, "seven", true, -1);
  auto* live = new Level(1);
  UPresetListValue value(live, &list, UPresetListValue::kAttributesMode);
  // A Level and an attribute set do not compare equal, so nothing is selected at the start.
  EXPECT_EQ(value.getValue(), -1);
  value.setValue(0);
  // In this mode the target stays the same object and takes on the preset's attributes, where the
  // default mode puts a copy in its place.
  EXPECT_EQ(value.getTarget(), live);
  EXPECT_EQ(live->level, 7);
  live->dropReference();
}

TEST(PresetValue, AStorageMakesAndAppliesThePresets) {
  FPresetList list("Stored");
  Storage storage;
  Namer namer;
  int context = 0;
  // With a storage the first argument is a mere context. It is passed through to the storage,
  // which the loop over the recorded contexts confirms.
  UPresetListValue value(&context, &list, &storage);
  value.setNameProvider(&namer);
  storage.state = 5;
  namer.next = "five";
  ASSERT_TRUE(value.storePreset(nullptr));
  // The new preset is selected right after the store.
  EXPECT_EQ(value.getValue(), 0);
  EXPECT_EQ(valueOf(list.getPresetObject(0)), 5);
  // A name that is taken ends a named store.
  storage.state = 6;
  // The namer still answers "five", so the store is refused and the list keeps its one preset.
  EXPECT_FALSE(value.storePreset(nullptr));
  EXPECT_EQ(list.countPresets(), 1);
  namer.next = "six";
  ASSERT_TRUE(value.storePreset(nullptr));
  // "six" was selected by its store, so going back to 0 is a real change and applies the first
  // preset.
  value.setValue(0);
  EXPECT_EQ(storage.applied, 5);
  for (void* c : storage.contexts) EXPECT_EQ(c, &context);
  // Removing the selection leaves none.
  EXPECT_TRUE(value.removeSelectedPreset());
  EXPECT_EQ(value.getValue(), -1);
  EXPECT_EQ(text(value), "-");
  EXPECT_EQ(list.countPresets(), 1);
  // Without a selection there is nothing to remove, and the remaining preset is left alone.
  EXPECT_FALSE(value.removeSelectedPreset());
}

TEST(PresetValue, StoringACopyOfTheTargetSelectsIt) {
  Tree t;
  auto* live = new Level(42);
  Namer namer;
  // The value works on the sub-list alone, so its indexes start at 0 there: two presets exist and
  // the new one becomes 2.
  UPresetListValue value(live, t.sub, UPresetListValue::kDefaultMode);
  value.setNameProvider(&namer);
  namer.next = "answer";
  ASSERT_TRUE(value.storePreset(nullptr));
  ASSERT_EQ(t.sub->countPresets(), 3);
  // What is stored is a clone. Otherwise later changes of the live object would alter the preset
  // too.
  EXPECT_NE(t.sub->getPresetObject(2), live);
  EXPECT_TRUE(t.sub->getPresetObject(2)->isEqual(live));
  EXPECT_EQ(value.getValue(), 2);
  live->dropReference();
}

TEST(PresetValue, FollowingTheTargetSelectsTheEqualPreset) {
  Tree t;
  auto* live = new Level(5);
  UPresetListValue value(live, &t.top, UPresetListValue::kDefaultMode);
  EXPECT_EQ(value.getValue(), -1);
  live->level = 2;
  // Writing the field tells nobody; the selection moves when the change is announced. Level 2
  // equals the preset at 2, and level 9 equals none, which clears the selection.
  live->changed(1);
  EXPECT_EQ(value.getValue(), 2);
  live->level = 9;
  live->changed(1);
  EXPECT_EQ(value.getValue(), -1);
  live->dropReference();
}

TEST(PresetValue, TheMenuHoldsSubMenusThenPresetsTaggedByFlatIndex) {
  Tree t;
  UPresetListValue value(nullptr, &t.top, nullptr);
  value.setNotify(false);
  value.setValue(4);
  value.setNotify(true);
  UMenu* menu = value.buildMenu();
  ASSERT_NE(menu, nullptr);
  // One sub-menu and three presets make four items. The sub-menu comes first, so a top preset's
  // item position is its flat index plus 1.
  ASSERT_EQ(menu->countItems(), 4);
  UMenu* sub = menu->getItem(0)->getSubMenu();
  ASSERT_NE(sub, nullptr);
  EXPECT_STREQ(sub->getTitle().text(), "Sub");
  EXPECT_EQ(menu->getItem(1)->getTag(), 0);
  EXPECT_EQ(menu->getItem(3)->getTag(), 2);
  ASSERT_EQ(sub->countItems(), 2);
  EXPECT_EQ(sub->getItem(1)->getTag(), 4);
  // Index 4 is the selected one, so the check mark is in the sub-menu and not at the top level.
  EXPECT_TRUE(sub->getItem(1)->isChecked());
  EXPECT_FALSE(menu->getItem(1)->isChecked());
  // The item's command selects its preset.
  EXPECT_TRUE(menu->getItem(2)->execute());
  EXPECT_EQ(value.getValue(), 1);
  menu->dropReference();
  // The last argument puts a separator in front, which makes five items. The -1 stands for no
  // selection.
  UMenu* separated = UPresetListValue::buildPresetMenu(&t.top, -1, nullptr, nullptr, true);
  ASSERT_NE(separated, nullptr);
  EXPECT_EQ(separated->countItems(), 5);
  EXPECT_TRUE(separated->getItem(0)->isSeparator());
  separated->dropReference();
}

TEST(PresetValue, TheControllerAnswersItsNamesAndButtons) {
  FPresetList list("Stored");
  Storage storage;
  Namer namer;
  auto* value = new UPresetListValue(nullptr, &list, &storage);
  value->setNameProvider(&namer);
  UPresetController controller(value);
  EXPECT_EQ(controller.getValue("preset list"), value);
  UValue* store = controller.getValue("store preset");
  ASSERT_NE(store, nullptr);
  // Asking again gives the same object, so a control can hold on to the value it was given.
  EXPECT_EQ(controller.getValue("store preset"), store);
  EXPECT_NE(controller.getValue("remove preset"), nullptr);
  EXPECT_NE(controller.getValue("rename preset"), nullptr);
  EXPECT_EQ(controller.getValue("other"), nullptr);
  namer.next = "pressed";
  // The value 1 acts as the button press, and the new preset takes its name from the provider.
  store->setValueNotifying(1);
  EXPECT_EQ(list.countPresets(), 1);
  // This works without selecting first because the store left its new preset selected.
  controller.getValue("remove preset")->setValueNotifying(1);
  EXPECT_EQ(list.countPresets(), 0);
}

TEST(PresetValue, AFolderListStoresAndRecallsThroughItsFiles) {
  testsupport::TempFolder temp("presetvalue");
  FNPath folder(temp.text("Levels").c_str(), FPath::kFolder);
  auto* list = new FFilePresetList(folder);
  Storage storage;
  Namer namer;
  {
    // The block ends the value before the test gives up its reference to the list.
    UPresetListValue value(nullptr, list, &storage);
    value.setNameProvider(&namer);
    storage.state = 1;
    namer.next = "one";
    ASSERT_TRUE(value.storePreset(nullptr));
    ASSERT_EQ(list->countPresets(), 1);
    CmObject* read = list->getPresetObject(0);
    EXPECT_EQ(valueOf(read), 1);
    // The object was read from the file for this call, so the caller has to drop it.
    if (read) read->dropReference();
    value.setValue(0);
    EXPECT_EQ(storage.applied, 1);
  }
  list->dropReference();
}
