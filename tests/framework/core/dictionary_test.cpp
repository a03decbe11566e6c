/*
 * Runs three dictionary containers through the same checks: keys match by equality rather than
 * identity, duplicates are refused, and the ownership mode decides who releases keys and values. A
 * table of factories supplies a fresh container for each pass, and a small wrapper forwards the
 * key operations to the concrete type, while calls such as find, remove and count go straight to
 * the CmContainer base. Further tests cover sorted iteration, lookup by value, associations
 * without a key, and creation through the class registry.
 */
#include "CmBTreeDictionary.h"
#include "CmDictionary.h"
#include "CmHashDictionary.h"
#include "CmString.h"
#include "ContainerTestItem.h"
#include "FClassRegistry.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
struct DictionaryKind {
  const char* name;
  std::function<CmContainer*()> make;
};
std::vector<DictionaryKind> dictionaryKinds() {
  return {{"CmDictionary", [] { return new CmDictionary; }},
          {"CmBTreeDictionary", [] { return new CmBTreeDictionary; }},
          {"CmHashDictionary", [] { return new CmHashDictionary; }}};
}
// The key operations through one face, for the table of kinds.
struct Ops {
  CmContainer* c;
  // The container must be one of the three kinds. The last cast is dereferenced untested, so a new
  // kind in the table needs its own branch here. All branches must return the same type, or the
  // auto return type cannot be deduced.
  template <typename F>
  auto call(F f) {
    if (auto* d = dynamic_cast<CmDictionary*>(c)) return f(*d);
    if (auto* b = dynamic_cast<CmBTreeDictionary*>(c)) return f(*b);
    return f(*dynamic_cast<CmHashDictionary*>(c));
  }
  bool addAssociation(CmObject* k, CmObject* v) {
    return call([&](auto& d) { return d.addAssociation(k, v); });
  }
  CmObject* valueFor(CmObject* k) {
    return call([&](auto& d) { return d.valueFor(k); });
  }
  bool setValue(CmObject* k, CmObject* v) {
    return call([&](auto& d) { return d.setValue(k, v); });
  }
};
} // namespace

TEST(Dictionaries, DuplicateKeysAndLookups) {
  for (const DictionaryKind& k : dictionaryKinds()) {
    SCOPED_TRACE(k.name);
    CmContainer* c = k.make();
    Ops d{c};
    // key and twin are different objects with the same value 1, so a hit through twin proves
    // comparison by value. The items live on the stack, so the container must not release them.
    ContainerTestItem key(1), twin(1), a(10), b(20), other(5);
    EXPECT_TRUE(d.addAssociation(&key, &a));
    EXPECT_FALSE(d.addAssociation(&twin, &b)) << "equal key already stored";
    EXPECT_EQ(d.valueFor(&twin), &a);
    EXPECT_EQ(c->find(&twin), &key) << "the stored key, not the probe";
    EXPECT_TRUE(c->contains(&twin));
    EXPECT_EQ(c->countEqual(&twin), 1);
    EXPECT_FALSE(c->add(&other)) << "not an association";
    EXPECT_EQ(c->count(), 1);
    EXPECT_TRUE(d.setValue(&twin, &b));
    EXPECT_EQ(d.valueFor(&key), &b);
    // setValue only replaces: key 5 was never stored, so nothing is added for it.
    EXPECT_FALSE(d.setValue(&other, &a));
    EXPECT_TRUE(c->remove(&twin));
    EXPECT_EQ(c->count(), 0);
    EXPECT_FALSE(c->remove(&twin));
    c->release();
  }
}

TEST(Dictionaries, OwnershipOverLifetimes) {
  for (const DictionaryKind& k : dictionaryKinds()) {
    for (int16 mode = 0; mode <= 2; ++mode) {
      SCOPED_TRACE(std::string(k.name) + " mode " + std::to_string(mode));
      // Taken as a baseline for each pass, because live() counts the items of the whole program.
      int liveBefore = ContainerTestItem::live();
      CmContainer* c = k.make();
      c->setOwnership(mode);
      Ops d{c};
      std::vector<ContainerTestItem*> mine;
      for (int i = 0; i < 4; ++i) {
        auto* key = new ContainerTestItem(i);
        auto* value = new ContainerTestItem(100 + i);
        ASSERT_TRUE(d.addAssociation(key, value));
        // In mode 0 the container does not release its items, so the test keeps the pointers and
        // releases them itself at the end.
        if (mode == 0) {
          mine.push_back(key);
          mine.push_back(value);
        }
      }
      {
        // The probe is itself counted by live(), so the inner scope ends it before the count
        // below. Four pairs make 8 items; removing one pair leaves 6, except in mode 0, where all
        // 8 stay.
        ContainerTestItem probe(2);
        ASSERT_TRUE(c->remove(&probe));
      }
      EXPECT_EQ(ContainerTestItem::live(), liveBefore + (mode == 0 ? 8 : 6))
          << "remove releases key and value by mode";
      // A copy keeps the mode; its own references make destroying both safe.
      CmObject* copy = c->clone();
      auto* copied = dynamic_cast<CmContainer*>(copy);
      ASSERT_NE(copied, nullptr);
      EXPECT_EQ(copied->getOwnership(), mode);
      EXPECT_EQ(copied->count(), 3);
      EXPECT_TRUE(copy->isA(k.name));
      c->removeAll();
      EXPECT_EQ(c->getOwnership(), mode) << "removeAll keeps the mode";
      EXPECT_EQ(c->count(), 0);
      c->release();
      copy->release();
      // Released after both containers are gone, so neither is left with pointers to dead items.
      for (auto* o : mine) o->release();
      EXPECT_EQ(ContainerTestItem::live(), liveBefore);
    }
  }
}

TEST(Dictionaries, BTreeDictionaryIteratesByKey) {
  CmBTreeDictionary d;
  // Mode 1 makes the dictionary release the strings created below, which nothing else keeps.
  d.setOwnership(1);
  // The insertion order is deliberately unsorted, so the order read back can only come from the
  // keys.
  for (const char* t : {"pear", "apple", "fig", "kiwi", "date"})
    d.addAssociation(new CmString(t), new CmString(t));
  std::vector<std::string> keys;
  CmIterator* it = d.newIterator();
  while (!it->done())
    keys.emplace_back(
        static_cast<CmString*>(static_cast<CmAssociation*>(it->next())->getKey())->text());
  delete it;
  EXPECT_EQ(keys, (std::vector<std::string>{"apple", "date", "fig", "kiwi", "pear"}));
  CmString fig("fig");
  EXPECT_STREQ(static_cast<CmString*>(d.valueFor(&fig))->text(), "fig");
}

TEST(Dictionaries, KeyForValueAndKeylessAssociations) {
  CmDictionary d;
  ContainerTestItem k1(1), k2(2), v1(7), v2(8);
  d.addAssociation(&k1, &v1);
  d.addAssociation(&k2, &v2);
  // A separate item equal to v2, so the search by value must also compare contents: 8 leads back
  // to k2.
  ContainerTestItem eight(8);
  EXPECT_EQ(d.keyForValue(&eight), &k2);
  EXPECT_EQ(d.keyForValue(nullptr), nullptr);
  CmAssociation keyless, keyed(&k1, nullptr);
  // Without a key an association equals nothing, not even itself, yet it still has a place in the
  // order: before any keyed one.
  EXPECT_FALSE(keyless.isEqual(&keyless));
  EXPECT_EQ(keyless.compare(&keyed), -1);
  EXPECT_EQ(keyed.compare(&keyless), 1);
}

TEST(Dictionaries, Registered) {
  struct Case {
    const char* name;
    const char* parent;
  };
  const Case cases[] = {{"CmDictionary", "CmDLinkedList"},
                        {"CmBTreeDictionary", "CmBTree"},
                        {"CmHashDictionary", "CmHashTable"},
                        {"CmAssociation", "CmObject"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FClass* record = FClassRegistry::instance(true)->find(c.name);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->getParent()->getName(), c.parent);
    CmObject* made = record->createInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isTypeOf(c.parent));
    made->release();
  }
}
