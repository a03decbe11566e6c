/*
 * Checks the attribute interfaces as a caller sees them. Values travel in an FTaggedValue record
 * through IAttributes into an FAttributes set, while IAttributeList2 works on an FAttributeList
 * served by an FAttributeListImp. The tests often keep both the concrete object and its interface
 * pointer, so that what goes in through one is checked through the other. Reference counts are
 * compared after a hand-over, because who owns an object afterwards is a main point here. One
 * record is reused from step to step, so the order of the setInterface, own and clear calls
 * matters.
 */
#include "CmBuffer.h"
#include "CmDelegatingUnknown.h"
#include "CmString.h"
#include "FAttributeListImp.h"
#include "FAttributeList.h"
#include "FAttributes.h"
#include "FHostClassEntry.h"
#include "FStringIDAttribute.h"
#include "IAttributeList.h"
#include "IAttributes.h"
#include <gtest/gtest.h>

namespace {
// A foreign interface object (not a framework object) that counts its references.
class Foreign : public FUnknown {
public:
  // Nulls the result and refuses whatever id is asked for, so code that is handed a Foreign learns
  // nothing more about it.
  tresult queryInterface(const TUID, void** obj) override {
    *obj = nullptr;
    return kNoInterface;
  }
  int32 addRef() override { return ++refs; }
  // Reaching 0 does not delete the object, so a test can keep it on the stack and still read refs
  // after others have let go.
  int32 release() override { return --refs; }
  // Starts at 1 for the test itself: a holder that takes a reference makes it 2, and it must be 1
  // again once that holder is gone.
  int32 refs = 1;
};

// The bytes of an id made from four words: each word most significant byte first on the
// Mac form; on Windows the first word and the halves of the second least significant first.
void expectLayout(const FUID& id, const uint32 words[4]) {
  uint8 expected[16];
  // The value of kNoInterface tells the two layouts apart: -1 goes with the Mac form.
  const bool mac = kNoInterface == -1;
  // For the word 0xFA1E32F9 the shifts 24, 16, 8 and 0 give the bytes FA 1E 32 F9.
  for (int w = 0; w < 4; ++w)
    for (int i = 0; i < 4; ++i) expected[4 * w + i] = uint8(words[w] >> (24 - 8 * i));
  // The first eight bytes are rewritten, the other eight stay as filled above. The words
  // 0xFA1E32F9 and 0xCA6D46F5 become F9 32 1E FA, then 6D CA, then F5 46.
  if (!mac) {
    for (int i = 0; i < 4; ++i) expected[i] = uint8(words[0] >> (8 * i));
    expected[4] = uint8(words[1] >> 16);
    expected[5] = uint8(words[1] >> 24);
    expected[6] = uint8(words[1]);
    expected[7] = uint8(words[1] >> 8);
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(id.data()[i], expected[i]) << "byte " << i;
}
} // namespace

// Callers find an interface by comparing all 16 bytes of its id, so one changed word or a wrong
// byte order would stop queryInterface from matching.
TEST(AttributeInterfaces, IdsAreBuiltFromTheirWords) {
  struct Case {
    const char* name;
    const FUID* id;
    uint32 words[4];
  };
  const Case cases[] = {
      {"IAttributes", &IID_IAttributes, {0xFA1E32F9, 0xCA6D46F5, 0xA982F956, 0xB1191B58}},
      {"IAttributeList", &IID_IAttributeList, {0xEDBE024B, 0x94EB4191, 0x9A0CE1E3, 0x9E98018F}},
      {"IAttributeList2", &IID_IAttributeList2, {0x7EB175D7, 0x6C6D43B4, 0xAD946475, 0x746484DC}},
  };
  for (const Case& c : cases) {
    // A failure inside expectLayout points at the helper; the trace adds which id was being
    // compared.
    SCOPED_TRACE(c.name);
    expectLayout(*c.id, c.words);
  }
}

TEST(IAttributes, SetStoresByTypeAndRefusesTheRest) {
  FAttributes set;
  IAttributes* a = &set;
  FTaggedValue v;
  v.setInt(5);
  EXPECT_EQ(a->set("i", &v), kResultOk);
  v.setFloat(0.25);
  EXPECT_EQ(a->set("f", &v), kResultOk);
  char text[] = "copied";
  v.setText(text);
  EXPECT_EQ(a->set("t", &v), kResultOk);
  // Changing the source after the store shows that the set took a copy: a borrowed pointer would
  // now read "Xopied".
  text[0] = 'X';
  EXPECT_STREQ(set.getCString("t"), "copied");
  v.setInterface(nullptr);
  EXPECT_EQ(a->set("null", &v), kResultFalse);
  v.clear();
  v.own(); // type 0x10 alone
  EXPECT_EQ(a->set("owned only", &v), kResultFalse);
  v.disown();
  EXPECT_EQ(set.getInt64Value("i"), 5);
  EXPECT_EQ(set.getDoubleValue("f"), 0.25);
  EXPECT_FALSE(set.contains("null"));

  // An owned framework object moves into the set: clearing the record keeps it alive.
  CmString* s = new CmString("moved");
  v.setInterface(static_cast<CmObject*>(s));
  v.own();
  EXPECT_EQ(a->set("obj", &v), kResultOk);
  // The store has taken the owned bit off the record. That is why the clear below releases
  // nothing, and the one remaining reference belongs to the set.
  EXPECT_EQ(v.getType(), FTaggedValue::kInterface);
  v.clear();
  EXPECT_EQ(s->getRefCount(), 1);
  EXPECT_STREQ(set.getCString("obj"), "moved");

  // A foreign interface is wrapped; the record keeps its own reference.
  Foreign foreign;
  v.setInterface(&foreign);
  EXPECT_EQ(a->set("foreign", &v), kResultOk);
  // One reference is the test's own, the second is held by the wrapper inside the set.
  EXPECT_EQ(foreign.refs, 2);
  CmObject* wrapper = set.getObject("foreign", "CmDelegatingUnknown");
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(static_cast<CmDelegatingUnknown*>(wrapper)->getInner(), &foreign);
  // getObject added a reference for the caller. It has to go before remove, or the wrapper would
  // outlive its entry and foreign.refs would stay at 2.
  wrapper->dropReference();
  set.remove("foreign");
  EXPECT_EQ(foreign.refs, 1);
}

TEST(IAttributes, GetFillsARecordOrFails) {
  FAttributes set;
  IAttributes* a = &set;
  set.setInt("i", 7);
  set.setString("t", "text");
  // A bare interface cell, written straight into the list behind the set. The entry exists, yet
  // get refuses it below just like a missing name.
  set.getList().setUnknown("iface", static_cast<IAttributes*>(&set), FAttributeList::kPlain);
  CmString* s = new CmString("o");
  set.setObject("o", s, true);
  FTaggedValue v;
  EXPECT_EQ(a->get("i", &v), kResultOk);
  EXPECT_EQ(v.getType(), FTaggedValue::kInteger);
  EXPECT_EQ(v.getInt(), 7);
  EXPECT_EQ(a->get("t", &v), kResultOk);
  EXPECT_EQ(v.getType(), FTaggedValue::kText);
  EXPECT_EQ(v.getText(), set.getCString("t")); // the set's own text, not owned
  EXPECT_EQ(a->get("o", &v), kResultOk);
  EXPECT_EQ(v.getInterface(), static_cast<FUnknown*>(static_cast<CmObject*>(s)));
  // The record only borrows the object: the count is still the set's 1, so v has nothing to
  // release.
  EXPECT_EQ(s->getRefCount(), 1);
  EXPECT_EQ(a->get("iface", &v), kResultFalse);
  EXPECT_EQ(a->get("missing", &v), kResultFalse);
  // A plain integer is not a list, so it has no queue to count and no cursor to rewind.
  EXPECT_EQ(a->getQueueCount("i"), 0);
  EXPECT_EQ(a->rewind("i"), kResultFalse);
}

TEST(IAttributes, QueueAndUnqueue) {
  FAttributes set;
  IAttributes* a = &set;
  FTaggedValue v;
  for (int64 i : {1, 2, 3}) {
    v.setInt(i);
    EXPECT_EQ(a->queue("i", &v), kResultOk);
  }
  EXPECT_EQ(a->getQueueCount("i"), 3);
  for (int64 i : {1, 2, 3}) {
    ASSERT_EQ(a->unqueue("i", &v), kResultOk);
    EXPECT_EQ(v.getInt(), i);
  }
  // Reading moves a cursor and removes nothing. The read past the last item fails once and puts
  // the cursor back, so the next one gives 1 again.
  EXPECT_EQ(a->unqueue("i", &v), kResultFalse);
  ASSERT_EQ(a->unqueue("i", &v), kResultOk);
  EXPECT_EQ(v.getInt(), 1);

  v.setText("t1");
  EXPECT_EQ(a->queue("texts", &v), kResultOk);
  ASSERT_EQ(a->unqueue("texts", &v), kResultOk);
  EXPECT_EQ(v.getType(), FTaggedValue::kText);
  EXPECT_STREQ(v.getText(), "t1");

  // A nested set moves into the sub-list when the record owned it.
  FAttributes* sub = new FAttributes;
  v.setInterface(static_cast<CmObject*>(sub));
  v.own();
  EXPECT_EQ(a->queue("subs", &v), kResultOk);
  EXPECT_EQ(v.getType(), FTaggedValue::kInterface);
  EXPECT_EQ(sub->getRefCount(), 1);
  ASSERT_EQ(a->unqueue("subs", &v), kResultOk);
  // The record owns what unqueue hands out: the count is 2 while v holds the set and falls back to
  // 1 with the clear.
  EXPECT_EQ(v.getType(), FTaggedValue::kInterface | FTaggedValue::kOwned);
  EXPECT_EQ(sub->getRefCount(), 2);
  v.clear();
  EXPECT_EQ(sub->getRefCount(), 1);

  // Other objects go to a sharing list; a string object comes back as an owned text.
  CmString* s = new CmString("string item");
  v.setInterface(static_cast<CmObject*>(s));
  EXPECT_EQ(a->queue("objects", &v), kResultOk);
  // The record did not own s, so the list took a reference of its own beside the one from new.
  EXPECT_EQ(s->getRefCount(), 2);
  ASSERT_EQ(a->unqueue("objects", &v), kResultOk);
  EXPECT_EQ(v.getType(), FTaggedValue::kText | FTaggedValue::kOwned);
  EXPECT_STREQ(v.getText(), "string item");
  // The text belongs to the record and not to s, so clearing it leaves the count of s at 2.
  v.clear();
  EXPECT_EQ(s->getRefCount(), 2);
  s->dropReference();

  Foreign foreign;
  v.setInterface(&foreign);
  // Unlike set, queue does not wrap a foreign interface. It refuses it and takes no reference, as
  // the count of 1 shows below.
  EXPECT_EQ(a->queue("foreign", &v), kResultFalse);
  v.setInterface(nullptr);
  EXPECT_EQ(a->queue("foreign", &v), kResultFalse);
  EXPECT_EQ(foreign.refs, 1);
  EXPECT_EQ(a->unqueue("missing", &v), kResultFalse);
  EXPECT_EQ(a->rewindAll(), kResultOk);
}

TEST(IAttributes, BinaryThroughTheInterface) {
  FAttributes set;
  IAttributes* a = &set;
  const char bytes[] = "abcdef";
  // Six bytes leave out the closing zero of the literal, so the block is treated as bytes and not
  // as text.
  EXPECT_EQ(a->setBinary("b", bytes, 6u, true), kResultOk);
  EXPECT_EQ(a->getBinarySize("b"), 6);
  char out[6] = {};
  EXPECT_EQ(a->getBinary("b", out, 6u), kResultOk);
  // Asking for 7 of 6 bytes fails instead of giving a short copy. Since out has just 6 places, the
  // refusal must come before anything is copied.
  EXPECT_EQ(a->getBinary("b", out, 7u), kResultFalse);
}

TEST(IAttributes, HostClassesHandOutNewEmptyObjects) {
  FHostClassInit::runPending();
  for (const FUID* id : {&IID_IAttributes, &IID_IAttributeList, &IID_IAttributeList2}) {
    FUnknown* first = FHostClasses::createObject(*id);
    FUnknown* second = FHostClasses::createObject(*id);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    void* asked = nullptr;
    // A successful queryInterface adds a reference, which the release through asked gives back.
    ASSERT_EQ(first->queryInterface(id->data(), &asked), kResultOk);
    EXPECT_EQ(asked, first);
    static_cast<FUnknown*>(asked)->release();
    if (id == &IID_IAttributes) {
      EXPECT_EQ(static_cast<IAttributes*>(first)->getQueueCount("x"), 0);
    } else {
      // One cast serves both list ids, because objects made for either are used through
      // IAttributeList2.
      auto* list = static_cast<IAttributeList2*>(first);
      EXPECT_EQ(list->isEmpty(), kResultOk);
      list->setInt("x", 1);
      EXPECT_EQ(list->isEmpty(), kResultFalse);
      // The value set in first must not show here: the two objects have separate lists.
      EXPECT_EQ(static_cast<IAttributeList2*>(second)->isEmpty(), kResultOk);
    }
    first->release();
    second->release();
  }
}

TEST(IAttributeList2, OperationsOnTheServedList) {
  FAttributeList list;
  FAttributeListImp* imp = new FAttributeListImp(&list);
  IAttributeList2* l = imp;
  void* other = nullptr;
  ASSERT_EQ(imp->queryInterface(IID_IAttributeList.data(), &other), kResultOk);
  EXPECT_EQ(other, static_cast<void*>(l));
  // Gives back the reference that queryInterface added; imp lives on with its first one.
  l->release();

  EXPECT_EQ(l->isEmpty(), kResultOk);
  l->setInt("i", 3);
  l->setFloat("f", 2.5);
  l->setString("t", "12");
  int64 i = 0;
  EXPECT_EQ(l->getInt("i", &i), kResultOk);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(l->getInt("missing", &i), kResultFalse);
  // The text "12" is converted, but the float 2.5 gives 0 here, whereas FAttributes::getInt64
  // truncates a float to its whole part.
  EXPECT_EQ(l->getIntValue("t"), 12);
  EXPECT_EQ(l->getIntValue("f"), 0);
  EXPECT_EQ(l->getFloatValue("f"), 2.5);
  EXPECT_STREQ(l->getString("t"), "12");
  EXPECT_EQ(l->contains("i"), kResultOk);
  EXPECT_EQ(l->remove("i"), kResultOk);
  EXPECT_EQ(l->remove("i"), kResultFalse);
  // Put back after the removal test, because the counts of 3 and 6 further down include it.
  l->setInt("i", 3);

  EXPECT_EQ(l->setBinary("b", nullptr, 3), kResultFalse);
  EXPECT_EQ(l->setBinary("b", "xyz", 0), kResultFalse);
  EXPECT_EQ(l->setBinary("b", "xyz", 3), kResultOk);
  // The second argument is the size the caller needs: 3 fits the stored block, 4 goes beyond it
  // and gives null.
  EXPECT_NE(l->getBinaryPointer("b", 3), nullptr);
  EXPECT_EQ(l->getBinaryPointer("b", 4), nullptr);
  const void* data = nullptr;
  int32 length = 0;
  EXPECT_EQ(l->getBinary("b", &data, &length), kResultOk);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(l->getBinary("i", &data, &length), kResultFalse);

  CmString* s = new CmString("plain");
  EXPECT_EQ(l->setObject("o", static_cast<CmObject*>(s)), kResultOk);
  EXPECT_EQ(s->getRefCount(), 1); // stored as a plain pointer
  EXPECT_EQ(l->getObject("o"), static_cast<FUnknown*>(static_cast<CmObject*>(s)));
  Foreign foreign;
  EXPECT_EQ(l->setObject("foreign", &foreign), kResultOk);
  // The list does take a reference to a foreign object, unlike s above, and gives it back in
  // releaseArray.
  EXPECT_EQ(foreign.refs, 2);

  // copyTo takes integers, floats and texts only.
  FAttributeListImp* target = new FAttributeListImp;
  // The answer is the number of values copied: i, f and t, but not b, o or foreign.
  EXPECT_EQ(l->copyTo(target), 3);
  EXPECT_EQ(target->getList()->count(), 3);
  EXPECT_EQ(target->contains("o"), kResultFalse);
  EXPECT_EQ(target->contains("b"), kResultFalse);
  target->release();

  l->release(); // the served list stays
  // The six are i, f, t, b, o and foreign.
  EXPECT_EQ(list.count(), 6);
  list.releaseArray();
  EXPECT_EQ(foreign.refs, 1);
  // The list never counted s, so the reference from new is still the test's to drop, and it goes
  // only after the list has been emptied.
  s->dropReference();
}
