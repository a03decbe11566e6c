/*
 * Pins down what the CmObject base promises: reference counts, interface queries, class name
 * tests, casts, ordering, hashing and change notices. CmUID serves as the derived class where a
 * chain of names is needed. Heap objects are released once for each reference they hold; objects
 * on the stack are never released.
 */
#include "CmObject.h"
#include "CmUID.h"
#include "FClass.h"
#include "FUID.h"
#include <gtest/gtest.h>

namespace {
// Counts its own destruction so tests can see when the last reference went.
class Counted : public CmObject {
public:
  explicit Counted(int* ends) : ends_(ends) {}
  ~Counted() override { ++*ends_; }

private:
  // Points outside the object, because the count is read after the object is gone.
  int* ends_;
};

const FUID kOtherId(0x12345678, 0x9ABCDEF0, 0x0F1E2D3C, 0x4B5A6978);
} // namespace

TEST(CmObject, NewObjectAndCopyStartWithOneReference) {
  CmObject* a = new CmObject;
  EXPECT_EQ(a->getRefCount(), 1);
  // Raises the count to 5, so a clone, copy or assignment that took the count along would show 5
  // instead of 1.
  for (int i = 0; i < 4; ++i) a->addReference();
  ASSERT_EQ(a->getRefCount(), 5);
  CmObject* copy = a->clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getRefCount(), 1);
  CmObject b(*a);
  EXPECT_EQ(b.getRefCount(), 1);
  b = *a; // assignment copies no count
  EXPECT_EQ(b.getRefCount(), 1);
  copy->release();
  // One release for the first reference and four for those added above.
  for (int i = 0; i < 5; ++i) a->release();
}

TEST(CmObject, DropReferenceDeletesAtTheLastReference) {
  int ends = 0;
  Counted* c = new Counted(&ends);
  c->addReference();
  EXPECT_EQ(c->dropReference(), 1);
  EXPECT_EQ(ends, 0);
  // The return value is the number of references left. At 0 the object is deleted, so from here on
  // the test looks at ends and no longer at c.
  EXPECT_EQ(c->dropReference(), 0);
  EXPECT_EQ(ends, 1);
}

TEST(CmObject, QueryInterface) {
  struct Case {
    const char* name;
    const FUID* id;
    tresult result;
    // References the query adds, which the test has to give back as well.
    int countChange;
    bool answered;
  };
  const Case cases[] = {
      {"CmObject id: the object, no reference", &IID_CmObject, kResultOk, 0, true},
      {"FUnknown id: the object with a reference", &IID_FUnknown, kResultOk, 1, true},
      {"other id: no interface, null", &kOtherId, kNoInterface, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmObject* o = new CmObject;
    // Starts as a non-null dummy, so the null expected for an unknown id proves that the query
    // wrote it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(o->queryInterface(c.id->data(), &out), c.result);
    EXPECT_EQ(o->getRefCount(), 1 + c.countChange);
    // The void pointer is compared with the object's FUnknown part, since a base part need not
    // share the address of the whole object.
    if (c.answered)
      EXPECT_EQ(out, static_cast<void*>(static_cast<FUnknown*>(o)));
    else
      EXPECT_EQ(out, nullptr);
    for (int i = 0; i < 1 + c.countChange; ++i) o->release();
  }
}

TEST(CmObject, ClassNameTests) {
  struct Case {
    const char* name;
    const char* className;
    bool isA;
    bool isTypeOf;
  };
  // The near misses show that the whole name is compared, with its case: one letter less or one
  // blank more must fail. Null answers false.
  const Case cases[] = {
      {"own name", "CmObject", true, true},
      {"shortened by its last letter", "CmObjec", false, false},
      {"with a blank appended", "CmObject ", false, false},
      {"other case", "cmobject", false, false},
      {"null", nullptr, false, false},
  };
  CmObject o;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(o.isA(c.className), c.isA);
    EXPECT_EQ(o.isTypeOf(c.className), c.isTypeOf);
  }
  EXPECT_STREQ(o.getClassName(), "CmObject");
  EXPECT_EQ(o.getClass(), &CmObject::classRecord);
}

TEST(CmObject, DerivedClassAnswersItsChain) {
  CmUID u;
  EXPECT_TRUE(u.isA("CmUID"));
  EXPECT_FALSE(u.isA("CmObject"));
  EXPECT_TRUE(u.isTypeOf("CmUID"));
  EXPECT_TRUE(u.isTypeOf("CmObject"));
  EXPECT_FALSE(u.isTypeOf("FClass"));
  EXPECT_STREQ(u.getClassName(), "CmUID");
}

TEST(CmObject, Casts) {
  CmUID u;
  EXPECT_EQ(CmObjectCast("CmObject", nullptr), nullptr);
  EXPECT_EQ(CmObjectCast("CmObject", &u), &u);
  EXPECT_EQ(CmObjectCast("CmUID", &u), &u);
  // The cast follows the class chain: CmUID and its base CmObject give the object back, a class
  // outside the chain gives null.
  EXPECT_EQ(CmObjectCast("FReceiver", &u), nullptr);
  EXPECT_EQ(u.getRefCount(), 1);

  EXPECT_EQ(CmObjectFromUnknown(nullptr, "CmObject"), nullptr);
  EXPECT_EQ(CmObjectFromUnknown(&u, "CmUID"), &u);
  EXPECT_EQ(CmObjectFromUnknown(&u, "FReceiver"), nullptr);
  EXPECT_EQ(u.getRefCount(), 1); // no reference added
}

TEST(CmObject, CompareIsAnOrderAndHashFollowsTheAddress) {
  CmObject a, b;
  EXPECT_EQ(a.compare(&a), 0);
  EXPECT_EQ(a.compare(&b), -b.compare(&a));
  // Rules out 0 on both sides, which would satisfy the line above. The sign itself is left open,
  // because it may depend on where the two objects lie.
  EXPECT_NE(a.compare(&b), 0);
  EXPECT_TRUE(a.isEqual(&a));
  EXPECT_FALSE(a.isEqual(&b));
  const int32 size = 97;
  // The address loses its low four bits before the remainder is taken: 0x1000 becomes 0x100, or
  // 256, and 256 % 97 is 62.
  EXPECT_EQ(a.hash(size), static_cast<int32>((reinterpret_cast<uintptr_t>(&a) >> 4) % size));
}

namespace {
class Recorder : public CmObject {
public:
  void onChanged() override { ++changes; }
  int changes = 0;
};
} // namespace

TEST(CmObject, ChangesWithoutAManagerReachOnChanged) {
  Recorder r;
  r.changed(11);
  r.deferChanged(2);
  // Two calls give two changes by now, so the deferred one did not stay behind waiting for a
  // manager.
  EXPECT_EQ(r.changes, 2);
}
