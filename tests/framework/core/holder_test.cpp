/*
 * Checks reference counting and class lookup in the core objects. The holder tests wrap an
 * iterator or a counted item, let scopes end, and compare live counts and reference counts before
 * and after. A further test moves a shared object counter up and down, by hand and through a text
 * result. The last one walks a table of class names and asks the registry for each record, its
 * parent and a new instance, which must start with one reference.
 */
#include "CmAutoPtr.h"
#include "CmLinkedList.h"
#include "CmObjectPtr.h"
#include "ContainerTestItem.h"
#include "FClass.h"
#include "FClassRegistry.h"
#include "FObjectCounter.h"
#include "StringResult.h"
#include <gtest/gtest.h>
#include <vector>

TEST(Holders, AutoPtrDeletesItsIterator) {
  int liveBefore = ContainerTestItem::live();
  {
    CmAutoPtr<CmIterator> nothing; // holding null does nothing when it ends
    EXPECT_FALSE(nothing);
  }
  CmLinkedList list;
  // Mode 1 makes the list own its items, so removeAll below ends the one item added here and
  // brings the live count back.
  list.setOwnership(1);
  list.add(new ContainerTestItem(1));
  {
    CmAutoPtr<CmIterator> it(list.newIterator());
    ASSERT_TRUE(it);
    EXPECT_EQ(numberOf(it->next()), 1);
    it.reset(list.newIterator()); // the first iterator is deleted here (sanitizer checks)
  }
  list.removeAll();
  EXPECT_EQ(ContainerTestItem::live(), liveBefore);
}

TEST(Holders, ObjectPtrOwnsExactlyOneReference) {
  struct Case {
    const char* name;
    int copies;
  };
  const Case cases[] = {{"adopted only", 0}, {"one copy", 1}, {"three copies", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int liveBefore = ContainerTestItem::live();
    auto* item = new ContainerTestItem(5);
    {
      // The holder adopts the reference that new gave: the count stays 1 and the test writes no
      // release of its own.
      CmObjectPtr<ContainerTestItem> first(item);
      {
        // The vector holds c.copies holders copied from first, and each copy adds a reference.
        // With three copies the count is 1 + 3 = 4, and it falls back to 1 when the vector ends.
        std::vector<CmObjectPtr<ContainerTestItem>> copies(static_cast<size_t>(c.copies), first);
        EXPECT_EQ(item->getRefCount(), 1 + c.copies);
      }
      EXPECT_EQ(item->getRefCount(), 1);
      CmObjectPtr<ContainerTestItem> other;
      other = first;
      other = other; // self-assignment keeps the reference
      EXPECT_EQ(item->getRefCount(), 2);
    }
    EXPECT_EQ(ContainerTestItem::live(), liveBefore);
  }
}

TEST(Holders, ObjectFromUnknownChecksTheClass) {
  EXPECT_EQ(CmObjectFromUnknown(nullptr, "CmObject"), nullptr);
  CmLinkedList list;
  EXPECT_EQ(CmObjectFromUnknown(&list, "CmContainer"), &list);
  EXPECT_EQ(CmObjectFromUnknown(&list, "CmArray"), nullptr);
  EXPECT_EQ(list.getRefCount(), 1) << "no reference added";
}

TEST(Holders, ObjectCounter) {
  // Other live objects may be counted already, so the checks compare with this starting value, not
  // with zero.
  int32 before = FObjectCounter::count();
  FObjectCounter::increment();
  FObjectCounter::increment();
  FObjectCounter::decrement();
  EXPECT_EQ(FObjectCounter::count(), before + 1);
  FObjectCounter::decrement();

  // A text result is such an object: it counts while it lives.
  auto* result = new FTypes::StringResult;
  EXPECT_EQ(FObjectCounter::count(), before + 1);
  result->addRef();
  EXPECT_EQ(result->release(), 1);
  EXPECT_EQ(FObjectCounter::count(), before + 1);
  EXPECT_EQ(result->release(), 0);
  EXPECT_EQ(FObjectCounter::count(), before);
}

TEST(CoreRegistration, EveryContainerStringAndBitClassIsRegistered) {
  struct Case {
    const char* name;
    const char* parent;
    bool abstract;
  };
  const Case cases[] = {
      {"CmContainer", "CmObject", true},        {"CmLinkedList", "CmContainer", false},
      {"CmArray", "CmContainer", false},        {"CmDLinkedList", "CmContainer", false},
      {"CmOrderedArray", "CmContainer", false}, {"CmILinkedList", "CmContainer", false},
      {"CmBTree", "CmContainer", false},        {"CmIDLinkedList", "CmContainer", false},
      {"CmHashTable", "CmContainer", false},    {"CmQueue", "CmLinkedList", false},
      {"CmStack", "CmLinkedList", false},       {"CmDictionary", "CmDLinkedList", false},
      {"CmBTreeDictionary", "CmBTree", false},  {"CmHashDictionary", "CmHashTable", false},
      {"CmBuffer", "CmObject", false},          {"CmString", "CmObject", false},
      {"CmTokens", "CmObject", false},          {"CmBitSet", "CmObject", false},
      {"CmILink", "CmObject", false},           {"CmAssociation", "CmObject", false},
      {"CmIDLink", "CmObject", false},
  };
  FClassRegistry* registry = FClassRegistry::instance(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FClass* record = registry->find(c.name);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->getParent(), nullptr);
    EXPECT_STREQ(record->getParent()->getName(), c.parent);
    EXPECT_EQ(record->getVersion(), 0);
    CmObject* made = registry->createObject(c.name);
    EXPECT_EQ(made == nullptr, c.abstract);
    // An abstract class has a record but yields null from createObject, so there is no instance to
    // check or release.
    if (!made) continue;
    EXPECT_TRUE(made->isA(c.name));
    // isA matches the exact class only, while isTypeOf also accepts a parent. A CmQueue is no
    // CmLinkedList for isA but is one for isTypeOf.
    EXPECT_FALSE(made->isA(c.parent));
    EXPECT_TRUE(made->isTypeOf(c.parent));
    EXPECT_EQ(made->getClass(), record);
    EXPECT_EQ(made->getRefCount(), 1);
    made->release();
  }
}
