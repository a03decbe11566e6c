#include "CmDelegatingUnknown.h"
#include "CmTime.h"
#include "CmUID.h"
#include "FClass.h"
#include "FClassRegistry.h"
#include "FHostClassEntry.h"
#include "IDynamicLibrary.h"
#include "IFileSystem.h"
#include "IMemoryAllocator.h"
#include "IPath.h"
#include "FInitializer.h"
#include "IUpdateHandler.h"
#include "IAttributeList.h"
#include "IAttributes.h"
#include "IXmlParser.h"
#include "IXmlWriter.h"
#include "StringResult.h"
#include "UTranslator.h"
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

TEST(StringResult, CarriesATextAndCountsPlainly) {
  FTypes::StringResult* r = new FTypes::StringResult;
  IStringResult* asked = nullptr;
  ASSERT_EQ(r->queryInterface(IID_IStringResult.data(), reinterpret_cast<void**>(&asked)),
            kResultOk);
  EXPECT_EQ(asked, static_cast<IStringResult*>(r));
  FUnknown* root = nullptr;
  ASSERT_EQ(r->queryInterface(IID_FUnknown.data(), reinterpret_cast<void**>(&root)), kResultOk);
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(r->queryInterface(IID_CmObject.data(), &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(asked->setText("answer"), kResultOk);
  EXPECT_STREQ(r->getText().text(), "answer");
  EXPECT_EQ(root->release(), 2);
  EXPECT_EQ(asked->release(), 1);
  EXPECT_EQ(r->release(), 0);
}

namespace {
int gMade = 0;
FUnknown* makeObject() {
  ++gMade;
  return new CmObject;
}
std::vector<int> gOrder;
void registerFirst() {
  gOrder.push_back(1);
  FHostClasses::registerHostClass(FUID(0xA, 0xB, 0xC, 0xD), makeObject);
}
void registerSecond() {
  gOrder.push_back(2);
  FHostClasses::registerHostClass(FUID(0xA, 0xB, 0xC, 0xD),
                                  nullptr); // a later entry with the same id
}
FHostClassInit gFirst(registerFirst);
FHostClassInit gSecond(registerSecond);
} // namespace

TEST(FHostClasses, PendingRegistrationsRunOnceInOrderAndTheFirstEntryWins) {
  // The host classes the linked framework libraries register themselves. Most make a new
  // object per request; the file system and the memory allocator hand out one process-wide
  // object that is not reference counted (release answers 1).
  struct FrameworkEntry {
    const char* name;
    const FUID* classId;
    bool shared;
  };
  const FrameworkEntry framework[] = {
      {"XML parser", &IID_IXmlParser, false},
      {"XML parser 2", &IID_IXmlParser2, false},
      {"XML writer", &IID_IXmlWriter, false},
      {"date", &IID_IDate, false},
      {"time", &IID_ITime, false},
      {"attribute list", &IID_IAttributeList, false},
      {"attribute list 2", &IID_IAttributeList2, false},
      {"attributes", &IID_IAttributes, false},
      {"path", &IID_IPath, false},
      {"path 2", &IID_IPath2, false},
      {"file iterator", &IID_IFileIterator, false},
      {"dynamic library", &IID_IDynamicLibrary, false},
      {"file system", &IID_IFileSystem, true},
      {"memory allocator", &IID_IMemoryAllocator, true},
      {"translator", &IID_ITranslator, true},
      {"translator 2", &IID_ITranslator2, true},
  };
  const int32 frameworkCount = static_cast<int32>(sizeof(framework) / sizeof(framework[0]));

  FHostClassInit::runPending();
  FHostClassInit::runPending();
  EXPECT_EQ(gOrder, (std::vector<int>{1, 2}));
  // The dependency singleton's entry comes with its initializer, not with the static ones:
  // it is there only when an earlier test ran that initializer (a run a failing initializer
  // ended may not have reached it).
  int32 updateHandler = 0;
  for (int32 i = 0; i < FHostClasses::count(); ++i)
    if (FHostClasses::at(i)->getClassId().equals(IID_IUpdateHandler.data())) ++updateHandler;
  EXPECT_LE(updateHandler, 1);
  EXPECT_EQ(FHostClasses::count(), frameworkCount + 2 + updateHandler);
  for (const FrameworkEntry& e : framework) {
    SCOPED_TRACE(e.name);
    FUnknown* made = FHostClasses::createObject(*e.classId);
    ASSERT_NE(made, nullptr);
    FUnknown* second = FHostClasses::createObject(*e.classId);
    ASSERT_NE(second, nullptr);
    if (e.shared) {
      EXPECT_EQ(second, made);
      EXPECT_EQ(second->release(), 1);
      EXPECT_EQ(made->release(), 1);
    } else {
      EXPECT_NE(second, made); // a class entry makes a new object each time
      EXPECT_EQ(second->release(), 0);
      EXPECT_EQ(made->release(), 0);
    }
  }
  const int madeBefore = gMade;
  FUnknown* o = FHostClasses::createObject(FUID(0xA, 0xB, 0xC, 0xD));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(gMade, madeBefore + 1);
  o->release();
  EXPECT_EQ(FHostClasses::createObject(FUID(1, 1, 1, 1)), nullptr);

  FHostClassEntry a(FUID(1, 2, 3, 4), nullptr), b(FUID(1, 2, 3, 4), makeObject),
      c(FUID(4, 3, 2, 1), nullptr);
  EXPECT_TRUE(a.isEqual(&b));
  EXPECT_FALSE(a.isEqual(&c));
  EXPECT_TRUE(a.isTypeOf("CmObject"));
  EXPECT_STREQ(a.getClassName(), "FHostClassEntry");
  EXPECT_EQ(a.getClass(), &CmObject::classRecord); // not a registered class
}

namespace {
// A small class chain: WrapBase <- WrapMiddle <- WrapLeaf, and WrapLone beside it.
class WrapBase : public CmObject {
  CM_DECLARE_CLASS
};
class WrapMiddle : public WrapBase {
  CM_DECLARE_CLASS
};
class WrapLeaf : public WrapMiddle {
  CM_DECLARE_CLASS
};
class WrapLone : public CmObject {
  CM_DECLARE_CLASS
};

// A wrapper that tells which function made it and for which object.
class WrapMade : public CmObject {
public:
  WrapMade(int32 by, CmObject* object) : maker(by), wrapped(object) {}
  int32 maker;
  CmObject* wrapped;
};
CmObject* wrapByFirst(CmObject* o) { return new WrapMade(1, o); }
CmObject* wrapBySecond(CmObject* o) { return new WrapMade(2, o); }
CmObject* wrapByLeaf(CmObject* o) { return new WrapMade(3, o); }
} // namespace

CM_DEFINE_CLASS(WrapBase, CmObject, nullptr, 0)
CM_DEFINE_CLASS(WrapMiddle, WrapBase, nullptr, 0)
CM_DEFINE_CLASS(WrapLeaf, WrapMiddle, nullptr, 0)
CM_DEFINE_CLASS(WrapLone, CmObject, nullptr, 0)

TEST(FWrapperEntry, AnswersForItsOwnRecordAndCopiesBothFields) {
  FWrapperEntry a("WrapBase", wrapByFirst);
  EXPECT_TRUE(a.isA("FWrapperEntry"));
  EXPECT_FALSE(a.isA("CmObject"));
  EXPECT_TRUE(a.isTypeOf("FWrapperEntry"));
  EXPECT_TRUE(a.isTypeOf("CmObject"));
  EXPECT_STREQ(a.getClassName(), "FWrapperEntry");
  EXPECT_EQ(a.getClass(), &CmObject::classRecord); // not a registered class
  CmObject* copy = a.clone();
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->isA("FWrapperEntry"));
  EXPECT_STREQ(static_cast<FWrapperEntry*>(copy)->getWrappedClassName(), "WrapBase");
  EXPECT_EQ(static_cast<FWrapperEntry*>(copy)->getWrapper(), &wrapByFirst);
  copy->release();
}

namespace {
// Registers wrappers for the chain and counts the lookups that answer wrongly.
int wrapperChainFailures() {
  int failures = 0;
  const int32 before = FHostClasses::wrapperCount();
  // Refused: no name, an empty name, no function.
  if (FHostClasses::registerWrapper(nullptr, wrapByFirst)) ++failures;
  if (FHostClasses::registerWrapper("", wrapByFirst)) ++failures;
  if (FHostClasses::registerWrapper("WrapBase", nullptr)) ++failures;
  if (!FHostClasses::registerWrapper("WrapBase", wrapByFirst)) ++failures;
  if (!FHostClasses::registerWrapper("WrapBase", wrapBySecond)) ++failures;
  if (!FHostClasses::registerWrapper("WrapLeaf", wrapByLeaf)) ++failures;
  if (FHostClasses::wrapperCount() != before + 3) ++failures;
  WrapBase base;
  WrapMiddle middle;
  WrapLeaf leaf;
  WrapLone lone;
  struct Case {
    CmObject* object;
    int32 maker; // 0: no wrapper
  };
  // The object's own record first: the leaf's entry wins though registered last; a
  // class without one takes its parent's first entry in registration order.
  const Case cases[] = {{&base, 1}, {&middle, 1}, {&leaf, 3}, {&lone, 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    CmObject* w = FHostClasses::createWrapper(c.object);
    if (!c.maker) {
      if (w) ++failures;
      continue;
    }
    WrapMade* made = static_cast<WrapMade*>(w);
    if (!made || made->maker != c.maker || made->wrapped != c.object) ++failures;
    if (w) w->release();
  }
  FHostClasses::releaseAll();
  if (FHostClasses::wrapperCount() != 0 || FHostClasses::createWrapper(&base)) ++failures;
  return failures;
}
} // namespace

// The wrappers of the program are kept until shut-down, so the whole registration is watched
// in a program of its own.
TEST(FHostClasses, AWrapperIsFoundByWalkingTheObjectsClassChain) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(wrapperChainFailures()), ::testing::ExitedWithCode(0), "");
}

// The entries are the program's until shut-down: releasing them is watched in a program of
// its own, so the other tests keep theirs.
TEST(FHostClasses, ReleaseAllDeletesTheEntries) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        FHostClassInit::runPending();
        const bool registered = FHostClasses::count() > 0;
        FHostClasses::releaseAll();
        std::exit(registered && FHostClasses::count() == 0 &&
                          FHostClasses::createObject(IID_IXmlParser) == nullptr
                      ? 0
                      : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

namespace {
class Owner : public CmDelegatingOwner {
public:
  void delegateMade(CmDelegatingUnknown*) override { ++made; }
  void delegateEnded(CmDelegatingUnknown*) override { ++ended; }
  int made = 0, ended = 0;
};
} // namespace

TEST(CmDelegatingUnknown, PassesEveryQueryToItsInnerObject) {
  CmUID* inner = new CmUID(1, 2, 3, 4);
  Owner owner;
  CmDelegatingUnknown* d = new CmDelegatingUnknown(inner, &owner);
  EXPECT_EQ(owner.made, 1);
  void* out = nullptr;
  ASSERT_EQ(d->queryInterface(IID_CmObject.data(), &out), kResultOk);
  EXPECT_EQ(out, static_cast<CmObject*>(inner)); // the inner object, not the delegate
  ASSERT_EQ(d->queryInterface(IID_FUnknown.data(), &out), kResultOk);
  EXPECT_EQ(inner->getRefCount(), 2);
  inner->release();

  CmObject* copy = d->clone();
  EXPECT_EQ(inner->getRefCount(), 2); // the copy shares the inner object
  copy->release();
  EXPECT_EQ(inner->getRefCount(), 1);
  d->release();
  EXPECT_EQ(owner.ended, 1);

  CmDelegatingUnknown empty;
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(empty.queryInterface(IID_FUnknown.data(), &out), kNoInterface);
  EXPECT_EQ(out, nullptr);
  CmDelegatingUnknown other;
  EXPECT_TRUE(empty.isEqual(&other)); // two without an owner
  CmObject* made = FClassRegistry::instance()->createObject("CmDelegatingUnknown");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isTypeOf("CmObject"));
  made->release();
}
