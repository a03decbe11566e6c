/*
 * Checks a cell that holds one value of a changing kind, its two keyed variants and the list that
 * stores keyed cells by name. Tables of small setter functions put a value into a cell, then the
 * tests read it back as other kinds and compare the flag bits. Ownership is judged by counting:
 * the reference counts of shared objects and the number of live test items must return to their
 * starting values once cells, copies and lists are gone. Those totals are global, so tests that
 * use them take a baseline first.
 */
#include "CmArray.h"
#include "CmString.h"
#include "ContainerTestItem.h"
#include "FAttributeList.h"
#include "FAttributeValue.h"
#include "FClass.h"
#include "FClassRegistry.h"
#include "FIntIDAttribute.h"
#include "FStringIDAttribute.h"
#include <cstring>
#include <gtest/gtest.h>

namespace {
// An interface object that counts its references and ends at zero.
class CountedUnknown : public FUnknown {
public:
  tresult queryInterface(const TUID, void** obj) override {
    *obj = nullptr;
    return kNoInterface;
  }
  int32 addRef() override { return ++refs; }
  int32 release() override { return --refs; }
  // Stands for the test's own reference. The objects live on the stack and release() never
  // deletes, so balanced use by a cell brings the count back to 1.
  int32 refs = 1;
};

using V = FAttributeValue;
} // namespace

TEST(FAttributeValue, ReadingAnotherKindConvertsOrGivesZero) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers and the table stays
    // constant data.
    void (*fill)(V&);
    int64 asInt;
    double asFloat;
  };
  // Only text is converted, by its leading number: "42abc" gives 42, and "1.5" gives 1 as an
  // integer. Integer and float cells do not convert into each other, so 2.5 reads as integer 0,
  // not 2.
  const Case cases[] = {
      {"integer reads 0.0 as float", [](V& v) { v.setInt(7); }, 7, 0.0},
      {"double reads 0 as integer", [](V& v) { v.setFloat(2.5); }, 0, 2.5},
      {"text 42", [](V& v) { v.setString("42", false); }, 42, 42.0},
      {"text 42abc", [](V& v) { v.setString("42abc", false); }, 42, 42.0},
      {"text abc", [](V& v) { v.setString("abc", false); }, 0, 0.0},
      {"text 1.5", [](V& v) { v.setString("1.5", true); }, 1, 1.5},
      {"blanks and sign", [](V& v) { v.setString("  -17", false); }, -17, -17.0},
      {"empty cell", [](V&) {}, 0, 0.0},
      {"pointer", [](V& v) { v.setPointer(&v); }, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    V v;
    c.fill(v);
    EXPECT_EQ(v.getInt(), c.asInt);
    EXPECT_DOUBLE_EQ(v.getFloat(), c.asFloat);
  }
}

TEST(FAttributeValue, GetStringByKind) {
  V v;
  CmString* s = new CmString("held");
  // The cell takes over the reference that came from new, so the test never drops s. The next
  // setter that replaces the object gives it back.
  v.setObject(s, V::kOwned);
  EXPECT_STREQ(v.getString(), "held"); // a CmString object answers with its text
  CmString* empty = new CmString;
  v.setObject(empty, V::kOwned);
  ASSERT_NE(v.getString(), nullptr);
  EXPECT_STREQ(v.getString(), "");
  // An object that is not a CmString has no text and answers null, unlike the empty CmString
  // above, which answers "".
  ContainerTestItem* item = new ContainerTestItem(1);
  v.setObject(item, V::kOwned);
  EXPECT_EQ(v.getString(), nullptr);
  v.setString("own", false);
  EXPECT_STREQ(v.getString(), "own");
  v.clear();
  EXPECT_EQ(v.getString(), nullptr);
  EXPECT_EQ(v.getFlags(), V::kText); // the kind stays after clear
  EXPECT_EQ(v.getInt(), 0);
}

TEST(FAttributeValue, SettersWriteTheFlagsAndKeepTheMarkers) {
  CountedUnknown unknown;
  ContainerTestItem item(1);
  static char text[] = "t";
  struct Case {
    const char* name;
    int32 markers;
    uint16 (*set)(V&, void*);
    void* arg;
    uint16 flags;
  };
  // Each expected value is the kind bit plus the markers shifted up by 6. For the integer with
  // markers 3 that is 0x01 + 0xC0 = 0xC1. Borrowed text with marker B is 0x08 + 0x10 + 0x80 =
  // 0x98. An interface sets marker A itself, so even the row without markers ends with 0x40 added
  // to 0x100.
  const Case cases[] = {
      {"int, markers 3", 3, [](V& v, void*) { return v.setInt(1); }, nullptr, 0x00C1},
      {"float, marker A", 1, [](V& v, void*) { return v.setFloat(1); }, nullptr, 0x0044},
      {"owned text", 0, [](V& v, void*) { return v.setString("x", false); }, nullptr, 0x0008},
      {"borrowed text, marker B", 2,
       [](V& v, void* p) { return v.setString(static_cast<const char*>(p), true); }, text, 0x0098},
      {"pointer", 0, [](V& v, void* p) { return v.setPointer(p); }, text, 0x0200},
      {"plain object, markers 3", 3,
       [](V& v, void* p) { return v.setObject(static_cast<CmObject*>(p), 0); }, &item, 0x00C2},
      {"shared interface keeps B and sets A", 2,
       [](V& v, void* p) { return v.setUnknown(static_cast<FUnknown*>(p), V::kShared); }, &unknown,
       0x01D0},
      {"plain interface without markers", 0,
       [](V& v, void* p) { return v.setUnknown(static_cast<FUnknown*>(p), 0); }, &unknown, 0x0140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A keyed cell is used because its constructor accepts the markers. They must already show in
    // the flags before a value is set: 2 gives 0x80.
    FStringIDAttribute v("n", c.markers);
    EXPECT_EQ(v.getFlags(), uint16((c.markers & 3) << 6));
    EXPECT_EQ(c.set(v, c.arg), c.flags);
    EXPECT_EQ(v.getFlags(), c.flags);
  }
  // The cells of all rows are gone here, so the shared row has returned its reference, and the
  // plain rows have not released what they never counted.
  EXPECT_EQ(unknown.refs, 1);
  EXPECT_EQ(item.getRefCount(), 1);
}

TEST(FAttributeValue, HeldReferencesAreGivenBackExactlyOnce) {
  // The count starts at 1 and the next line makes it 2, so the object outlives both cells below
  // and its count can still be read.
  CmObject* object = new ContainerTestItem(5);
  object->addReference(); // the test's own, checked at the end
  {
    V v;
    v.setObject(object, V::kShared);
    EXPECT_EQ(object->getRefCount(), 3);
    v.setInt(1); // releases the object once
    EXPECT_EQ(object->getRefCount(), 2);
    // Taking over does not count up: the total stays 2, but one of the two now belongs to the
    // cell.
    v.setObject(object, V::kOwned);  // takes over one of ours
    // The early exit for the same object must also keep the owned flag. If the flag changed to
    // shared or the count rose here, the checks below would fail.
    v.setObject(object, V::kShared); // the same object again: nothing changes
    EXPECT_EQ(v.getFlags(), V::kObject | V::kOwned);
    EXPECT_EQ(object->getRefCount(), 2);
  } // the cell's end drops the taken-over reference
  EXPECT_EQ(object->getRefCount(), 1);
  {
    V v;
    // With neither flag the cell only borrows the pointer, so the count stays 1 and detaching has
    // no reference to hand over. The kind remains after the detach although the pointer is gone.
    v.setObject(object, 0);
    EXPECT_EQ(object->getRefCount(), 1);
    EXPECT_EQ(v.detachObject(), object);
    EXPECT_EQ(v.getObject(), nullptr);
    EXPECT_EQ(v.getFlags(), V::kObject);
  }
  CountedUnknown unknown;
  {
    V v;
    v.setUnknown(&unknown, V::kShared);
    // The cell still owes the release for its first, shared store. Passing 0 must not make it
    // forget that, or the count would stay at 2 after the block.
    v.setUnknown(&unknown, 0); // the same interface: nothing changes
    EXPECT_EQ(unknown.refs, 2);
  }
  EXPECT_EQ(unknown.refs, 1);
  object->dropReference();
}

TEST(FAttributeValue, OwnedTextIsReassignedInPlace) {
  V v;
  v.setString("first", false);
  // Remembered by address to prove that the next setter reuses this string object instead of
  // making another.
  CmString* own = v.getStringObject();
  v.setString("second", false);
  EXPECT_EQ(v.getStringObject(), own);
  EXPECT_STREQ(v.getString(), "second");
  // Source and destination overlap here: the setter must not free or overwrite the old block
  // before it has read from it.
  v.setString(v.getString() + 1, false); // a text inside the string's own block
  EXPECT_STREQ(v.getString(), "econd");
  static const char borrowed[] = "b";
  v.setString(borrowed, true); // the owned string is released (LeakSanitizer watches)
  // Compares addresses, not characters: borrowed text is pointed to and never copied, so it must
  // outlive the cell.
  EXPECT_EQ(v.getString(), borrowed);
}

TEST(FAttributeValue, CopyClonesOwnedObjectsAndSharesTheRest) {
  const int before = ContainerTestItem::live();
  FStringIDAttribute a("k", 2);
  a.setObject(new ContainerTestItem(3), V::kOwned);
  {
    FStringIDAttribute copy(a);
    // One item belongs to the original and one to its clone. Sharing instead of cloning would
    // leave this at before + 1.
    EXPECT_EQ(ContainerTestItem::live(), before + 2);
    EXPECT_NE(copy.getObject(), a.getObject());
    EXPECT_EQ(numberOf(copy.getObject()), 3);
    EXPECT_EQ(copy.getFlags(), V::kObject | V::kOwned | V::kMarkerB);
    EXPECT_STREQ(copy.getNameText(), "k");
  }
  EXPECT_EQ(ContainerTestItem::live(), before + 1);

  ContainerTestItem shared(4);
  V s;
  // The stack item starts at 1 and this cell makes it 2. The copy below adds a third reference to
  // the same object and drops it at the end of its block.
  s.setObject(&shared, V::kShared);
  {
    V copy(s);
    EXPECT_EQ(copy.getObject(), &shared);
    EXPECT_EQ(shared.getRefCount(), 3);
  }
  EXPECT_EQ(shared.getRefCount(), 2);
  // Changing the kind gives back the cell's reference to the stack item.
  s.setInt(0);

  static const char text[] = "borrowed";
  V b;
  b.setString(text, true);
  V bc(b);
  EXPECT_EQ(bc.getString(), text);
  // Text 0x08 plus borrowed 0x10, so the copy knows as well that it must not free the text.
  EXPECT_EQ(bc.getFlags(), 0x0018);

  V o;
  o.setString("mine", false);
  V oc(o);
  EXPECT_NE(oc.getStringObject(), o.getStringObject());
  EXPECT_STREQ(oc.getString(), "mine");

  V e;
  V ec(e);
  EXPECT_EQ(ec.getFlags(), 0);
}

TEST(FAttributeValue, KeyedCellsCompareByKey) {
  FStringIDAttribute tag("Tag"), tag2("Tag"), lower("tag"), none(nullptr);
  EXPECT_TRUE(tag.isEqual(&tag2));
  EXPECT_FALSE(tag.isEqual(&lower));
  // The order is case-sensitive: 'T' has a lower character code than 't'.
  EXPECT_LT(tag.compare(&lower), 0);
  EXPECT_STREQ(none.getNameText(), "");
  // Read as a signed number, 0xFFFFFFFF would be -1 and sort below 1.
  FIntIDAttribute big(0xFFFFFFFFu), one(1), one2(1);
  EXPECT_EQ(big.compare(&one), 1); // unsigned order
  EXPECT_EQ(one.compare(&big), -1);
  EXPECT_EQ(one.compare(&one2), 0);
  EXPECT_TRUE(one.isEqual(&one2));
  EXPECT_FALSE(one.isEqual(&tag)); // another class is never equal
}

TEST(FAttributeValue, ClassRecordsAndFactories) {
  struct Case {
    const char* name;
    const char* parent;
  };
  const Case cases[] = {{"FAttributeValue", "CmObject"},
                        {"FStringIDAttribute", "FAttributeValue"},
                        {"FIntIDAttribute", "FAttributeValue"}};
  FClassRegistry* registry = FClassRegistry::instance(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FClass* record = registry->find(c.name);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->getParent(), nullptr);
    EXPECT_STREQ(record->getParent()->getName(), c.parent);
    EXPECT_EQ(record->getVersion(), 0);
    CmObject* made = registry->createObject(c.name);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isA(c.name));
    EXPECT_TRUE(made->isTypeOf("FAttributeValue"));
    EXPECT_TRUE(made->isTypeOf("CmObject"));
    EXPECT_EQ(static_cast<V*>(made)->getFlags(), 0);
    // The copy has a reference of its own, so both objects are dropped separately.
    CmObject* copy = made->clone();
    EXPECT_TRUE(copy->isA(c.name));
    copy->dropReference();
    made->dropReference();
  }
}

TEST(FAttributeList, EntriesByExactNameInFirstStoreOrder) {
  FAttributeList list;
  EXPECT_EQ(list.find("a"), nullptr);
  EXPECT_EQ(list.indexOf("a"), -1);
  // Looking up a missing name must not create the array. It is still absent until the first store.
  EXPECT_EQ(list.peekArray(), nullptr);
  list.setInt("a", 1);
  list.setInt("b", 2);
  // Overwrites the first entry where it stands. Four stores therefore leave three entries, with
  // "A" separate from "a".
  list.setInt("a", 3);
  list.setInt("A", 4);
  ASSERT_EQ(list.count(), 3);
  EXPECT_STREQ(list.at(0)->getNameText(), "a");
  EXPECT_STREQ(list.at(1)->getNameText(), "b");
  EXPECT_STREQ(list.at(2)->getNameText(), "A");
  int64 v = 0;
  EXPECT_TRUE(list.getInt("a", v));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(list.getInt("missing", v));
  EXPECT_EQ(list.getArray()->getOwnership(), CmContainer::kOwning);
  EXPECT_EQ(list.getArray()->getDelta(), 10);
  list.setInt("m", 1, 3);
  EXPECT_EQ(list.find("m")->getFlags(), 0x00C1);
  list.setInt("m", 2, 0); // markers apply only when the entry is made
  EXPECT_EQ(list.find("m")->getFlags(), 0x00C1);
  EXPECT_TRUE(list.remove("b"));
  EXPECT_FALSE(list.remove("b"));
  // Removing "b" closes the gap, so "A" moves from index 2 to 1.
  EXPECT_EQ(list.indexOf("A"), 1);
}

TEST(FAttributeList, ObjectsByOwnershipAndRemovalByNull) {
  const int before = ContainerTestItem::live();
  ContainerTestItem shared(2);
  {
    FAttributeList list;
    list.setObject("owned", new ContainerTestItem(1), FAttributeList::kOwned);
    list.setObject("shared", &shared, FAttributeList::kShared);
    list.setObject("plain", &shared, FAttributeList::kPlain);
    // One for the stack item itself and one for the "shared" entry. The "plain" entry adds none.
    EXPECT_EQ(shared.getRefCount(), 2);
    EXPECT_EQ(numberOf(list.getObject("owned", nullptr)), 1);
    // The second argument filters by class: a wrong class gives null, a base class is accepted,
    // and null skips the check.
    EXPECT_EQ(list.getObject("owned", "CmString"), nullptr);
    CmObject* owned = list.getObject("owned", "CmObject");
    owned->addReference();
    // Handing the held object over again must not lose the handed reference.
    list.setObject("owned", owned, FAttributeList::kOwned);
    EXPECT_EQ(owned->getRefCount(), 1);
    // Storing null removes the entry whatever ownership is passed, and its shared reference goes
    // with it.
    list.setObject("shared", nullptr, FAttributeList::kOwned);
    EXPECT_EQ(list.find("shared"), nullptr);
    EXPECT_EQ(shared.getRefCount(), 1);
  }
  // The one left over is the stack item, which was made after the baseline was taken.
  EXPECT_EQ(ContainerTestItem::live(), before + 1);
}

TEST(FAttributeList, CopyLeavesOutMarkerBCellsAndClones) {
  const int before = ContainerTestItem::live();
  FAttributeList list;
  list.setInt("kept", 1);
  // The last argument is the marker value: 2 is marker B, which keeps the entry out of copies,
  // while 1 is marker A and does not.
  list.setInt("volatile", 2, 2);
  list.setInt("additional only", 3, 1);
  list.setObject("o", new ContainerTestItem(9), FAttributeList::kOwned);
  FAttributeList copy(list);
  ASSERT_EQ(copy.count(), 3);
  EXPECT_EQ(copy.find("volatile"), nullptr);
  EXPECT_NE(copy.find("additional only"), nullptr);
  EXPECT_NE(copy.getObject("o", nullptr), list.getObject("o", nullptr));
  EXPECT_EQ(ContainerTestItem::live(), before + 2);
  FAttributeList shared;
  // Both lists now use one array, so an entry stored through either shows up in the other, unlike
  // with the copy above.
  shared.shareArray(list);
  shared.setInt("through shared", 5);
  EXPECT_NE(list.find("through shared"), nullptr);
}
