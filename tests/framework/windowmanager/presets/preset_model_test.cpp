// The preset model: presets and lists in their attribute and binary forms (the binary
// records checked byte for byte), list edits, the pointer registry and multi-presets.
#include "FAttributes.h"
#include "FDependencies.h"
#include "FMemoryStream.h"
#include "FNewArchive.h"
#include "FPreset.h"
#include "FPresetPointer.h"
#include "FString.h"
#include "PresetTestSupport.h"
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using presettest::keysRecord;
using presettest::valueSet;

namespace {
// An object that remembers the updates it was sent.
class Owner : public CmObject {
public:
  // Calls are kept in the order they arrive, so a test can check the sender, the message number
  // and the count together. The pointers are stored without a reference and serve for comparison.
  void update(CmObject* changed, int32 message) override { updates.push_back({changed, message}); }
  std::vector<std::pair<CmObject*, int32>> updates;
};

// The bytes are copied into a vector of their own, so the result stays usable whatever happens to
// the stream afterwards.
std::vector<uint8> bytesOf(FMemoryStream& stream) {
  auto* p = reinterpret_cast<const uint8*>(stream.getData());
  return std::vector<uint8>(p, p + stream.getSize());
}

// Writing both sides of a comparison as text lets a failed check print the two records byte by
// byte. The value 10 becomes "0A " with its trailing space.
std::string hex(const std::vector<uint8>& bytes) {
  std::string out;
  // Two digits, the space and the terminating zero fill the four characters exactly, so a longer
  // format needs a larger buffer.
  char two[4];
  for (uint8 b : bytes) {
    std::snprintf(two, sizeof two, "%02X ", b);
    out += two;
  }
  return out;
}
} // namespace

// Both attributes state the absence of a flag: "No Modify" is written while bit 1 is clear and
// "Unrenamed" while bit 2 is clear. Flags 0 thus store both keys and flags 3 store neither.
TEST(PresetModel, TheFlagsTravelThroughTheAttributes) {
  struct Case {
    uint32 flags;
    bool noModify;
    bool unrenamed;
  } const cases[] = {{0, true, true}, {1, false, true}, {2, true, false}, {3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    FPreset preset(valueSet(1), "Warm");
    preset.setFlags(c.flags);
    FAttributes set;
    ASSERT_TRUE(preset.storeAttributes(set));
    EXPECT_EQ(set.contains("No Modify"), c.noModify);
    EXPECT_EQ(set.contains("Unrenamed"), c.unrenamed);
    EXPECT_STREQ(set.getCString("Name"), "Warm");
    // A fresh preset has to rebuild its flags from which keys are missing, so the round trip also
    // covers the case where neither key was stored.
    FPreset loaded;
    ASSERT_TRUE(loaded.loadAttributes(set));
    EXPECT_EQ(loaded.getFlags(), c.flags);
    EXPECT_STREQ(loaded.getName().text(), "Warm");
    ASSERT_NE(loaded.getObject(), nullptr);
    EXPECT_TRUE(loaded.getObject()->isTypeOf("FAttributes"));
  }
}

TEST(PresetModel, AddPresetAppendsOrInsertsAtTheIndex) {
  FPresetList list("Colours");
  // Index -1 appends and the return value is the new preset's index, here 0 to 3. The four presets
  // share the name "p", so this kind of list accepts duplicate names.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.addPreset(valueSet(i), "p", true, -1), i);
  EXPECT_EQ(list.addPreset(valueSet(9), "first", true, -1), 4);
  // Inserting at 0 moves the five earlier presets up by one. That leaves six presets at 0 to 5,
  // which is why index 6 below is already outside.
  EXPECT_EQ(list.addPreset(valueSet(8), "front", true, 0), 0);
  EXPECT_STREQ(list.getPresetName(0), "front");
  EXPECT_EQ(list.countPresets(), 6);
  EXPECT_EQ(list.getPresetName(6), nullptr);
  // Indexes outside the list, below or above, answer with null, so callers must check before using
  // the result.
  EXPECT_EQ(list.getPresetObject(-1), nullptr);
}

TEST(PresetModel, FixedPresetsAreNeitherRenamedRemovedNorStored) {
  FPresetList parent("Top");
  FPresetList* sub = parent.newSubList("Fixed only");
  ASSERT_NE(sub, nullptr);
  // The false argument makes the preset fixed; the modifiable presets in these tests pass true.
  sub->addPreset(valueSet(1), "Factory", false, -1);
  EXPECT_FALSE(sub->renamePreset(0, "Mine"));
  EXPECT_FALSE(sub->removePreset(0));
  EXPECT_STREQ(sub->getPresetName(0), "Factory");
  // Nothing to store: the sub-list and so the parent are left out.
  FAttributes set;
  EXPECT_FALSE(parent.storeAttributes(set));
  EXPECT_EQ(set.getListCount("SubLists"), 0);
  // One modifiable preset in the parent is enough to make it storable, while the sub-list with its
  // fixed preset is still left out of the set.
  parent.addPreset(valueSet(2), "Mine", true, -1);
  FAttributes again;
  EXPECT_TRUE(parent.storeAttributes(again));
  EXPECT_EQ(again.getListCount("Presets"), 1);
  EXPECT_EQ(again.getListCount("SubLists"), 0);
  // The return value tells whether something was removed: true for the one fixed preset, then
  // false on the second call with the list empty.
  EXPECT_TRUE(sub->removeFixedPresets());
  EXPECT_EQ(sub->countPresets(), 0);
  EXPECT_FALSE(sub->removeFixedPresets());
  // Renaming a modifiable preset marks it renamed until cleared.
  EXPECT_TRUE(parent.renamePreset(0, "Yours"));
  EXPECT_TRUE(parent.isPresetRenamed(0));
  parent.clearPresetRenamed(0);
  EXPECT_FALSE(parent.isPresetRenamed(0));
}

// The list's name is stored under the key "ID". Without it loading fails, and the same list object
// can still be loaded afterwards from a complete set.
TEST(PresetModel, AListWithoutIdDoesNotLoad) {
  FAttributes set;
  FPresetList list;
  EXPECT_FALSE(list.loadAttributes(set));
  set.setString("ID", "Keys");
  EXPECT_TRUE(list.loadAttributes(set));
  EXPECT_STREQ(list.getName().text(), "Keys");
}

TEST(PresetModel, MergeMovesPresetsAndMergesSubListsByName) {
  FPresetList mine("L"), other("L");
  // Both lists have a sub-list "S", but just the other one has "T". The merge therefore has to
  // join one pair, 1 + 1 = 2 presets, and take over the second sub-list as it is.
  mine.addPreset(valueSet(1), "a", true, -1);
  mine.newSubList("S")->addPreset(valueSet(2), "s1", true, -1);
  other.addPreset(valueSet(3), "b", true, -1);
  other.newSubList("S")->addPreset(valueSet(4), "s2", true, -1);
  other.newSubList("T")->addPreset(valueSet(5), "t1", true, -1);
  mine.mergeFrom(other);
  // The source ends up empty because its presets and sub-lists are moved, not copied. A caller
  // must not expect to find them there after a merge.
  EXPECT_EQ(other.countPresets(), 0);
  EXPECT_EQ(other.countSubLists(), 0);
  ASSERT_EQ(mine.countPresets(), 2);
  EXPECT_STREQ(mine.getPresetName(1), "b");
  ASSERT_EQ(mine.countSubLists(), 2);
  EXPECT_EQ(mine.findSubList("S")->countPresets(), 2);
  EXPECT_EQ(mine.findSubList("T")->countPresets(), 1);
}

// The binary record of a list: the name, then a container (ownership 1, the count of the
// modifiable presets) of preset records (name, object record, flags).
TEST(PresetModel, TheBinaryRecordsHaveTheirLayout) {
  FPresetList list("Keys");
  // Null objects keep the record down to names, flags and the null object's own mark. The fixed
  // "Factory" must not appear in the bytes nor in the count.
  list.addPreset(nullptr, "Fast", true, -1);
  list.addPreset(nullptr, "Factory", false, -1);
  FMemoryStream stream;
  {
    // The second argument selects writing here and reading further down. The inner block ends the
    // archive before the stream's bytes are compared.
    FNewArchive archive(&stream, true);
    ASSERT_TRUE(archive.writeObject(&list, true));
  }
  EXPECT_EQ(hex(bytesOf(stream)), hex(keysRecord("FPresetList", "FPreset")));

  // Read back, also under the older class names.
  struct Names {
    const char* list;
    const char* preset;
  } const cases[] = {{"FPresetList", "FPreset"}, {"PPresetList", "PPreset"}};
  // Both spellings must give the current class, so records written with the older names remain
  // readable. The list name and the preset name change together in each case.
  for (const Names& c : cases) {
    SCOPED_TRACE(c.list);
    const std::vector<uint8> record = keysRecord(c.list, c.preset);
    FMemoryStream input;
    input.write(record.data(), static_cast<int32>(record.size()));
    // Writing leaves the stream's position behind the last byte, so without this step the reader
    // would start at the end of the record.
    input.rewind();
    FNewArchive reader(&input, false);
    // The object is asked for by its base class, so the record decides what is created. The type
    // check below must pass before the static cast is valid.
    CmObject* read = reader.readObject("CmObject");
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->isTypeOf("FPresetList"));
    auto* back = static_cast<FPresetList*>(read);
    EXPECT_STREQ(back->getName().text(), "Keys");
    ASSERT_EQ(back->countPresets(), 1);
    EXPECT_STREQ(back->getPresetName(0), "Fast");
    EXPECT_TRUE(back->isPresetModifiable(0));
    // The caller owns the object it has read and gives up that reference here.
    read->dropReference();
  }
}

TEST(PresetModel, ACutBinaryRecordFailsToRead) {
  FPresetList list("Keys");
  list.addPreset(valueSet(7), "Fast", true, -1);
  FMemoryStream stream;
  {
    FNewArchive archive(&stream, true);
    ASSERT_TRUE(archive.writeObject(&list, true));
  }
  const std::vector<uint8> whole = bytesOf(stream);
  // The cuts fall near the start, in the middle and one byte before the end. The last one shows
  // that a record lacking a single byte is refused as a whole and not returned half filled.
  for (size_t cut : {size_t(4), whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    FMemoryStream input;
    input.write(whole.data(), static_cast<int32>(cut));
    input.rewind();
    FNewArchive reader(&input, false);
    EXPECT_EQ(reader.readObject("FPresetList"), nullptr);
  }
}

TEST(PresetPointers, ReplacingTellsEveryOwnerButTheOneExcepted) {
  auto* oldObject = valueSet(1);
  auto* newObject = valueSet(2);
  Owner a, b, c;
  {
    // The pointers live in an inner block so that their references are gone before the reference
    // counts are checked at the end.
    FPresetPointer pa(oldObject, &a), pb(oldObject, &b), pc(oldObject, &c);
    // The last argument names an owner that is not told. Its pointer is switched to the new object
    // like the others; just the update is left out, as b shows.
    FPresetPointerList::registry().replaceObject(oldObject, newObject, &b);
    EXPECT_EQ(pa.getObject(), newObject);
    EXPECT_EQ(pb.getObject(), newObject);
    EXPECT_EQ(pc.getObject(), newObject);
    ASSERT_EQ(a.updates.size(), 1u);
    EXPECT_EQ(a.updates[0].first, newObject);
    EXPECT_EQ(a.updates[0].second, 1);
    EXPECT_TRUE(b.updates.empty());
    EXPECT_EQ(c.updates.size(), 1u);
    // With all three pointers moved on, nothing may keep watching the old object.
    EXPECT_FALSE(gDependencies->hasDependents(oldObject));
    // Changes of the new object reach the owners.
    a.updates.clear();
    // The records were emptied just before, so the single update counted next comes from this
    // change and not from the replacement.
    newObject->changed(5);
    ASSERT_EQ(a.updates.size(), 1u);
    EXPECT_EQ(a.updates[0].second, 5);
  }
  // Each object is back to the one reference this test holds, so neither the pointers nor the
  // registry kept one.
  EXPECT_EQ(oldObject->getRefCount(), 1);
  EXPECT_EQ(newObject->getRefCount(), 1);
  oldObject->dropReference();
  newObject->dropReference();
}

// Two pointers share one watched object. Dropping the first must not end the watch, as the second
// still needs it; dropping the second must.
TEST(PresetPointers, TheRegistryWatchesAnObjectWhileAPointerRefersToIt) {
  auto* object = valueSet(1);
  auto* first = new FPresetPointer(object, nullptr);
  auto* second = new FPresetPointer(object, nullptr);
  EXPECT_TRUE(gDependencies->hasDependents(object));
  first->dropReference();
  EXPECT_TRUE(gDependencies->hasDependents(object));
  second->dropReference();
  EXPECT_FALSE(gDependencies->hasDependents(object));
  EXPECT_EQ(object->getRefCount(), 1);
  object->dropReference();
}

TEST(MultiPresets, AssignFromRecallsOnlyAMatchingCopy) {
  auto* live1 = valueSet(1);
  auto* live2 = valueSet(2);
  Owner holder;
  // This pointer stands outside the multi-preset and refers to the same live object. It shows that
  // a recall reaches other holders too.
  FPresetPointer held1(live1, &holder);
  auto* multi = static_cast<FMultiPreset*>(FMultiPreset::create());
  // The multi-preset takes over one reference with addObject, so an extra one is added first. The
  // original reference stays with the test and is dropped at the end.
  live1->addReference();
  multi->addObject(live1);
  live2->addReference();
  multi->addObject(live2);
  auto* copy = static_cast<FMultiPreset*>(multi->clone());
  ASSERT_TRUE(copy->isCopy());
  // Attribute sets are equal only to themselves: a copy of clones is another state.
  EXPECT_TRUE(multi->isEqual(multi));
  EXPECT_FALSE(multi->isEqual(copy));

  // A copy with another count changes nothing and tells nobody.
  auto* shorter = static_cast<FMultiPreset*>(FMultiPreset::create());
  // Marked as a copy by hand, so what differs is the count: one object against two.
  shorter->setCopy(true);
  shorter->addObject(valueSet(9));
  multi->assignFrom(*shorter, nullptr);
  EXPECT_EQ(multi->getObjectAt(0), live1);
  EXPECT_TRUE(holder.updates.empty());

  multi->assignFrom(*copy, nullptr);
  // The recalled object is the very one held by the copy, not a further clone, so the two
  // multi-presets share it from here on.
  EXPECT_EQ(multi->getObjectAt(0), copy->getObjectAt(0));
  // The holder of the live object now holds the recalled one and heard of it.
  EXPECT_EQ(held1.getObject(), copy->getObjectAt(0));
  ASSERT_FALSE(holder.updates.empty());
  EXPECT_EQ(holder.updates.back().first, copy->getObjectAt(0));

  // The stored form keeps the copy flag and the objects.
  FAttributes set;
  ASSERT_TRUE(copy->storeAttributes(set));
  auto* loaded = static_cast<FMultiPreset*>(FMultiPreset::create());
  ASSERT_TRUE(loaded->loadAttributes(set));
  EXPECT_TRUE(loaded->isCopy());
  EXPECT_EQ(loaded->countObjects(), 2);
  // An empty set lacks the copy flag, and loading treats that as a failure, even on an object that
  // was loaded before.
  FAttributes noCopyFlag;
  EXPECT_FALSE(loaded->loadAttributes(noCopyFlag));
  for (CmObject* o : {static_cast<CmObject*>(loaded), static_cast<CmObject*>(shorter),
                      static_cast<CmObject*>(copy), static_cast<CmObject*>(multi)})
    o->dropReference();
  live1->dropReference();
  live2->dropReference();
}

// A live multi-preset hears of changes to its objects: it gathers the changed ones, once
// each, until its own deferred change is delivered; an object set at an index replaces the
// pointer's object and is a change of the multi-preset at once.
TEST(MultiPresets, ChangedObjectsAreGatheredUntilTheDeferredChangeIsDelivered) {
  auto* live1 = valueSet(1);
  auto* live2 = valueSet(2);
  auto* multi = static_cast<FMultiPreset*>(FMultiPreset::create());
  live1->addReference();
  multi->addObject(live1);
  live2->addReference();
  multi->addObject(live2);
  Owner listener;
  multi->addDependent(&listener);
  CmLinkedList changed;
  // Without a change so far there is nothing to gather, which the false result reports.
  EXPECT_FALSE(multi->collectChangedObjects(changed));

  // Three changes touch two objects. The order is that of the first change, so live2 comes first
  // and its second change adds no entry.
  live2->changed(1);
  live1->changed(1);
  live2->changed(1);
  ASSERT_TRUE(multi->collectChangedObjects(changed));
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed.at(0), live2);
  EXPECT_EQ(changed.at(1), live1);
  EXPECT_TRUE(listener.updates.empty()) << "the multi-preset's change waits";
  // Delivery is forced here instead of waiting for it. The three changes arrive as one update with
  // message 1, and the gathered objects are forgotten with it.
  gDependencies->flushDeferred(multi);
  ASSERT_EQ(listener.updates.size(), 1u);
  EXPECT_EQ(listener.updates[0], std::make_pair(static_cast<CmObject*>(multi), 1));
  CmLinkedList after;
  EXPECT_FALSE(multi->collectChangedObjects(after));

  auto* replacement = valueSet(3);
  // No extra reference is taken for the replacement, so the one it was created with goes to the
  // multi-preset. The listener hears of it without a flush, which raises its count from 1 to 2.
  multi->setObjectAt(1, replacement);
  EXPECT_EQ(multi->getObjectAt(1), replacement);
  EXPECT_EQ(listener.updates.size(), 2u);
  EXPECT_EQ(listener.updates.back(), std::make_pair(static_cast<CmObject*>(multi), 1));

  // The listener is a local object, so it is taken off before the multi-preset is released.
  multi->removeDependent(&listener);
  changed.removeAll();
  multi->dropReference();
  live1->dropReference();
  live2->dropReference();
}
