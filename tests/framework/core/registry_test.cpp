/*
 * Exercises the class registry and the hooks that run at start-up and shut-down. Class records
 * defined at namespace scope form a small chain under CmObject; the registry tests look them up by
 * name, create objects through their factories and walk them with an iterator. The hook tests
 * build hook objects on the stack, run the process-wide lists, and compare the order in which the
 * hook functions wrote to the shared vector gRun. Since that vector outlives a test, a test that
 * reads it clears it first.
 */
#include "CmDelegatingUnknown.h"
#include "CmUID.h"
#include "FClass.h"
#include "FClassRegistry.h"
#include "FInitializer.h"
#include "FPreInitializer.h"
#include "FTerminator.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Two test classes: RegA (parent CmObject) and RegB (parent RegA, registered before RegA's
// record is constructed in this file) and an abstract RegAbstract.
class RegA : public CmObject {
public:
  CmObject* clone() const override { return new RegA(*this); }
  CM_DECLARE_CLASS
};
class RegB : public RegA {
public:
  CmObject* clone() const override { return new RegB(*this); }
  CM_DECLARE_CLASS
};
CmObject* newRegB() { return new RegB; }
CmObject* newRegA() { return new RegA; }
} // namespace

// Records in one file are constructed in the order of their definitions, so these two lines must
// stay in this order: with RegA first, the case of a child whose parent record is not constructed
// yet would go untested. The last argument is the version that getVersion answers, 2 for RegB.
CM_DEFINE_CLASS(RegB, RegA, newRegB, 2)
CM_DEFINE_CLASS(RegA, CmObject, newRegA, 0)
static FClass gAbstractRecord("RegAbstract", &CmObject::classRecord, nullptr, 8, 0);
// Gives RegA a second name. Looking up "RegAlias" then creates a RegA object, and RegA's
// persistent name becomes "RegAlias", while getName still answers "RegA" in the iterator test
// below.
static FClass gAliasRecord(RegA::classRecord, "RegAlias");

TEST(FClassRegistry, RecordAnswersItsClassChain) {
  struct Case {
    const char* name;
    bool isTypeOf;
  };
  // CmUID is a registered class outside RegB's chain. "RegBB" starts with the whole of "RegB", so
  // a comparison that stopped at the end of the shorter name would wrongly accept it.
  const Case cases[] = {
      {"RegB", true}, {"RegA", true}, {"CmObject", true}, {"CmUID", false}, {"RegBB", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RegB::classRecord.isTypeOf(c.name), c.isTypeOf);
  }
  // Unlike isTypeOf, isA looks at the record's own name and does not climb to the parents.
  EXPECT_TRUE(RegB::classRecord.isA("RegB"));
  EXPECT_FALSE(RegB::classRecord.isA("RegA"));
  EXPECT_EQ(RegB::classRecord.getVersion(), 2);
}

TEST(FClassRegistry, CreatesObjectsByName) {
  FClassRegistry* registry = FClassRegistry::instance();
  ASSERT_NE(registry, nullptr);
  struct Case {
    const char* name;
    const char* className;
    const char* createdClass; // null: nothing created
    bool found;
  };
  // Finding and creating are separate columns because RegAbstract separates them: its record has a
  // null factory, so find succeeds while createObject answers null. An unknown or null name fails
  // at both.
  const Case cases[] = {
      {"registered class", "RegB", "RegB", true},
      {"root class", "CmObject", "CmObject", true},
      {"abstract class", "RegAbstract", nullptr, true},
      {"unknown name", "NoSuchClass", nullptr, false},
      {"null name", nullptr, nullptr, false},
      {"alias creates the existing class", "RegAlias", "RegA", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(registry->find(c.className) != nullptr, c.found);
    CmObject* o = registry->createObject(c.className);
    if (c.createdClass) {
      ASSERT_NE(o, nullptr);
      EXPECT_STREQ(o->getClassName(), c.createdClass);
      // A created object arrives with one reference that belongs to the caller, so the single
      // release below is enough to give it up.
      EXPECT_EQ(o->getRefCount(), 1);
      o->release();
    } else {
      EXPECT_EQ(o, nullptr);
    }
  }
  EXPECT_STREQ(RegA::classRecord.getPersistentName(), "RegAlias");
  EXPECT_STREQ(RegB::classRecord.getPersistentName(), "RegB");
}

TEST(FClassRegistry, TableOfThisLibrarysClasses) {
  struct Case {
    const char* name;
    const FClass* record;
    const FClass* parent;
    bool hasFactory;
    uint16 version;
  };
  // Records are compared by address, so find has to return the static record of the class itself
  // and not some other record with the same name.
  const Case cases[] = {
      {"CmObject", &CmObject::classRecord, nullptr, true, 0},
      {"CmUID", &CmUID::classRecord, &CmObject::classRecord, true, 0},
      {"CmDelegatingUnknown", &CmDelegatingUnknown::classRecord, &CmObject::classRecord, true, 0},
      {"FInitializer", &FInitializer::classRecord, &CmObject::classRecord, true, 0},
      {"FTerminator", &FTerminator::classRecord, &CmObject::classRecord, true, 0},
  };
  FClassRegistry* registry = FClassRegistry::instance();
  ASSERT_NE(registry, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(registry->find(c.name), c.record);
    EXPECT_EQ(c.record->getParent(), c.parent);
    EXPECT_EQ(c.record->getFactory() != nullptr, c.hasFactory);
    EXPECT_EQ(c.record->getVersion(), c.version);
  }
}

TEST(FClassRegistry, IteratorStopsOnlyAtMatchingRecords) {
  FClassRegistry* registry = FClassRegistry::instance();
  // The name acts as a filter: records whose class is RegA or derives from it are visited, so
  // CmObject above it and RegAbstract beside it are skipped. The iterator belongs to the caller,
  // who deletes it.
  FClassIterator* it = registry->newIterator("RegA");
  ASSERT_NE(it, nullptr);
  std::vector<std::string> names;
  for (FClass* c = it->first(); c; c = it->next()) names.push_back(c->getName());
  // The parent comes first although RegB's record is defined first, so the walk does not follow
  // definition order. Walking from last() with previous() must give the exact reverse.
  EXPECT_EQ(names, (std::vector<std::string>{"RegA", "RegB"}));
  names.clear();
  for (FClass* c = it->last(); c; c = it->previous()) names.push_back(c->getName());
  EXPECT_EQ(names, (std::vector<std::string>{"RegB", "RegA"}));
  delete it;
}

TEST(FClassRegistry, RecordsCompareByName) {
  FClass a("Alpha"), b("Beta");
  // The sign is the reverse of strcmp: "Alpha" sorts before "Beta", yet a.compare(&b) is 1.
  // Sorting code that expects the usual sign would order records backwards.
  EXPECT_EQ(a.compare(&b), 1); // the other's name is greater
  EXPECT_EQ(b.compare(&a), -1);
  EXPECT_EQ(a.compare(&a), 0);
}

namespace {
// Hook functions take no arguments, so a global is the one place where they can leave a trace of
// their order.
std::vector<std::string> gRun;
bool recordP5a() {
  gRun.push_back("p5a");
  return true;
}
bool recordP1() {
  gRun.push_back("p1");
  return true;
}
bool recordP5b() {
  gRun.push_back("p5b");
  return true;
}
bool recordP0() {
  gRun.push_back("p0");
  return true;
}
bool recordX() {
  gRun.push_back("X");
  return true;
}
bool recordY() {
  gRun.push_back("Y");
  return true;
}
bool recordZ() {
  gRun.push_back("Z");
  return true;
}
bool recordT1() {
  gRun.push_back("T1");
  return false;
}
bool recordT2() {
  gRun.push_back("T2");
  return true;
}
bool failing() {
  gRun.push_back("fail");
  return false;
}
} // namespace

TEST(Hooks, PreInitializersRunByOrderNumberThenRegistration) {
  gRun.clear();
  // Registered with order numbers 5, 1, 5, 0 and run as 0, 1, 5, 5. The two hooks numbered 5 keep
  // their registration order, p5a before p5b, so the sort has to be stable.
  FPreInitializer a(recordP5a, "a", 5), b(recordP1, "b", 1), c(recordP5b, "c", 5),
      d(recordP0, "d", 0);
  EXPECT_TRUE(FPreInitializer::runAll());
  EXPECT_EQ(gRun, (std::vector<std::string>{"p0", "p1", "p5a", "p5b"}));
  EXPECT_TRUE(FPreInitializer::runAll()); // no list any more
}

TEST(Hooks, FailingPreInitializerStopsTheRest) {
  gRun.clear();
  // The order numbers make the failing hook the second of three; the missing "p1" in the log shows
  // that hook c was not called.
  FPreInitializer a(recordP0, "a", 0), b(failing, "b", 1), c(recordP1, "c", 2);
  EXPECT_FALSE(FPreInitializer::runAll());
  EXPECT_EQ(gRun, (std::vector<std::string>{"p0", "fail"}));
}

// Before the initializers have run (a state of the whole program, so watched in a program
// of its own) the terminators wait.
TEST(Hooks, TerminatorsWaitForTheInitializers) {
  // The threadsafe style starts the test program afresh for the child, so initializers that ran in
  // earlier tests of the parent do not count there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code. The three conditions are evaluated from left to
  // right: gRun is looked at after runAll has refused, which proves that the terminator was not
  // called on the way.
  EXPECT_EXIT(
      {
        gRun.clear();
        FTerminator early(recordT2, "early");
        const bool waited =
            !FInitializer::isInitialized() && !FTerminator::runAll() && gRun.empty();
        std::exit(waited ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Initializers run after their prerequisites; then the terminators run.
TEST(Hooks, TerminatorsAndInitializers) {
  gRun.clear();
  // X is registered first but names Y as its prerequisite, so Y runs before it. Z names "W", which
  // is not registered here; a missing prerequisite does not keep Z from running.
  FInitializer x(recordX, "X", "Y"), y(recordY, "Y", nullptr), z(recordZ, "Z", "W");
  EXPECT_TRUE(FInitializer::runAll());
  EXPECT_EQ(gRun, (std::vector<std::string>{"Y", "X", "Z"}));

  gRun.clear();
  // These run because FInitializer::runAll has succeeded above; without that call the terminators
  // would still wait. T1 returns false and T2 true, so the overall answer is true.
  FTerminator t1(recordT1, "t1"), t2(recordT2, "t2");
  EXPECT_TRUE(FTerminator::runAll()); // the last one's result; a failure does not stop the others
  EXPECT_EQ(gRun, (std::vector<std::string>{"T1", "T2"}));
}

TEST(Hooks, FailingInitializerEndsTheRun) {
  gRun.clear();
  FInitializer a(failing, "A", nullptr), b(recordY, "B", nullptr);
  EXPECT_FALSE(FInitializer::runAll());
  EXPECT_EQ(gRun, (std::vector<std::string>{"fail"}));
}

TEST(Hooks, ReleaseAllForgetsWithoutRunning) {
  gRun.clear();
  // After releaseAll both lists are empty, and running an empty list counts as success. The empty
  // log tells this apart from a run that called the hooks.
  FInitializer a(recordX, "A", nullptr);
  FPreInitializer p(recordP0, "p", 0);
  FInitializer::releaseAll();
  FPreInitializer::releaseAll();
  EXPECT_TRUE(FInitializer::runAll());
  EXPECT_TRUE(FPreInitializer::runAll());
  EXPECT_TRUE(gRun.empty());
}

// A hook that ends before its list runs must not be called through a stale pointer.
TEST(Hooks, EndedHookLeavesItsList) {
  gRun.clear();
  { FPreInitializer gone(recordP0, "gone", 0); }
  FPreInitializer kept(recordP1, "kept", 0);
  EXPECT_TRUE(FPreInitializer::runAll());
  EXPECT_EQ(gRun, (std::vector<std::string>{"p1"}));
}

TEST(Hooks, InitializerCompare) {
  FInitializer a(nullptr, "A", nullptr), b(nullptr, "B", "A");
  EXPECT_EQ(a.compare(&b), 0); // the other names this one
  // Both initializers have a null function, so they are dropped from the list here and no later
  // runAll in this process meets them.
  FInitializer::releaseAll();
}
