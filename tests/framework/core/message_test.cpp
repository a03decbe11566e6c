/*
 * Tests named messages, their typed attributes and the messenger that carries them to targets. A
 * name becomes a 32-bit id by hashing, and ids serve as keys for messages and attributes alike.
 * Posting queues a message until flush calls handleMessage on the target, while sending calls it
 * at once. A Sink records ids and the attribute v in order of arrival, so a test posts numbered
 * messages, flushes and compares the list. Post takes over the message it is given; send works on
 * the caller's object.
 */
#include "CmString.h"
#include "FIntIDAttribute.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FReceiver.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A plain reference for the name hash, written from its definition.
uint32 referenceHash(const std::string& name) {
  // Worked through for abc: a gives 97 + 5000 = 5097, b gives 98 + 4 * 5097 + 5000 = 25486, c
  // gives 99 + 4 * 25486 + 5000 = 107043.
  uint64_t h = 0;
  for (unsigned char c : name) {
    // Bytes from 0x80 up count as signed: 0xff is 255 - 256 = -1.
    int64_t b = c >= 0x80 ? static_cast<int64_t>(c) - 256 : c;
    // The sum is formed in 64 bits and cut to 32; the cast of a negative byte wraps, yet the low
    // 32 bits come out right.
    h = (static_cast<uint64_t>(b) + 4 * h + 5000) & 0xFFFFFFFFu;
  }
  return static_cast<uint32>(h);
}

// Counts its messages and remembers their ids in order.
class Sink : public CmObject {
public:
  int32 handleMessage(FMessage& message) override {
    ids.push_back(message.getId());
    values.push_back(message.getInt("v"));
    // Runs after the recording, so the values are in place even when the hook posts or cancels
    // messages.
    if (onMessage) onMessage(message);
    return answer;
  }
  std::vector<uint32> ids;
  std::vector<int64> values;
  int32 answer = 7;
  // A plain function pointer takes only lambdas that capture nothing, so the handlers below reach
  // their objects through globals.
  void (*onMessage)(FMessage&) = nullptr;
};

// A message that reports its end, for checking who releases it.
class CountedMessage : public FMessage {
public:
  CountedMessage(const char* name, int* ended) : FMessage(name), ended_(ended) {}
  // Writes through the pointer, so the counter must outlive the message.
  ~CountedMessage() override { ++*ended_; }

private:
  int* ended_;
};

FMessage* message(const char* name, int64 v = 0) {
  // The new message has one reference, which passes to the post call that receives it; the callers
  // here do not release it.
  auto* m = new FMessage(name);
  m->setInt("v", v);
  return m;
}
} // namespace

TEST(FMessage, NameHashMatchesTheReferenceAndTheWorkedExample) {
  struct Case {
    const char* name;
    const char* text;
    uint32 expected;
  };
  const Case cases[] = {
      {"three letters", "abc", 107043u},
      {"empty", "", 0u},
      {"one letter", "a", 5097u},                   // 97 + 0 + 5000
      {"high byte counts negative", "\xff", 4999u}, // -1 + 5000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FMessage::hashName(c.text), c.expected);
    EXPECT_EQ(FMessage::hashName(c.text), referenceHash(c.text));
  }
  // Long names wrap modulo 2^32 like the reference.
  std::string longName(200, 'z');
  longName += "\x80\x90threadFinished";
  EXPECT_EQ(FMessage::hashName(longName.c_str()), referenceHash(longName));
  EXPECT_EQ(FMessage::hashName(nullptr), 0u);
}

TEST(FMessage, IdsAndIdentity) {
  FMessage abc("abc");
  EXPECT_EQ(abc.getId(), 107043u);
  EXPECT_TRUE(abc.isMessage("abc"));
  EXPECT_TRUE(abc.isMessage(107043u));
  EXPECT_FALSE(abc.isMessage("abd"));
  EXPECT_EQ(FMessage("").getId(), 0u);
  EXPECT_EQ(FMessage().getId(), 0u);
  // The cast picks the constructor that takes an id as it is, with no hashing.
  EXPECT_EQ(FMessage(uint32(99)).getId(), 99u);
  EXPECT_TRUE(abc.isA("FMessage"));
  EXPECT_TRUE(abc.isTypeOf("CmObject"));
  EXPECT_EQ(abc.attributes().peekArray(), nullptr); // no array until the first attribute
}

TEST(FMessage, TypedAttributesKeepTheirKinds) {
  FMessage m("m");
  m.setInt("i", -5);
  m.setFloat("f", 2.5);
  m.setString("s", "42");
  m.setString("t", "text");
  int dummy = 0;
  m.setPointer("p", &dummy);
  struct Case {
    const char* name;
    const char* key;
    int64 asInt;
    double asFloat;
    const char* asString;
    void* asPointer;
  };
  const Case cases[] = {
      {"integer", "i", -5, 0.0, nullptr, nullptr},
      {"float is not read as an integer", "f", 0, 2.5, nullptr, nullptr},
      {"text 42 reads as numbers", "s", 42, 42.0, "42", nullptr},
      {"plain text", "t", 0, 0.0, "text", nullptr},
      {"pointer", "p", 0, 0.0, nullptr, &dummy},
      {"missing", "nope", 0, 0.0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reading under the wrong kind gives 0 or null and does not fail; in this table only text that
    // holds a number is converted.
    EXPECT_EQ(m.getInt(c.key), c.asInt);
    EXPECT_EQ(m.getFloat(c.key), c.asFloat);
    if (c.asString)
      EXPECT_STREQ(m.getString(c.key), c.asString);
    else
      EXPECT_EQ(m.getString(c.key), nullptr);
    EXPECT_EQ(m.getPointer(c.key), c.asPointer);
  }
  // Attributes are kept sorted by id as unsigned numbers.
  const FIntAttributeList& list = m.attributes();
  ASSERT_EQ(list.count(), 5);
  for (int32 i = 1; i < list.count(); ++i) EXPECT_LT(list.at(i - 1)->getID(), list.at(i)->getID());
  // A new pointer attribute carries the flag 0x40.
  EXPECT_EQ(list.find(FMessage::hashName("p"))->getFlags() & 0x00C0, 0x0040);
  EXPECT_EQ(list.find(FMessage::hashName("i"))->getFlags() & 0x00C0, 0);
  // Setting again replaces the value in the same attribute.
  m.setInt("i", 9);
  EXPECT_EQ(m.getInt("i"), 9);
  EXPECT_EQ(list.count(), 5);
  EXPECT_TRUE(m.removeAttribute("i"));
  EXPECT_FALSE(m.removeAttribute("i"));
  EXPECT_EQ(m.getInt("i"), 0);
}

TEST(FMessage, TextIsCopied) {
  FMessage m("m");
  char buffer[] = "first";
  m.setString("s", buffer);
  buffer[0] = 'X';
  EXPECT_STREQ(m.getString("s"), "first");
}

TEST(FMessage, ObjectAttributesTakeOverOrPoint) {
  auto* owned = new CmString("owned");
  auto* pointed = new CmString("pointed");
  {
    FMessage m("m");
    m.setObject("o", owned, true);    // the attribute takes over our reference
    m.setObject("p", pointed, false); // only points at it
    EXPECT_EQ(m.getObject("o"), owned);
    EXPECT_STREQ(m.getString("o"), "owned"); // a CmString object value gives its text
    EXPECT_EQ(pointed->getRefCount(), 1);
    m.setObject("p", nullptr, false); // a null object removes the attribute
    EXPECT_EQ(m.getObject("p"), nullptr);
    EXPECT_EQ(m.attributes().count(), 1);
  }
  // The message released the owned string; the pointed one is still ours (LSan checks
  // that nothing leaks).
  EXPECT_EQ(pointed->getRefCount(), 1);
  pointed->release();
}

TEST(FMessage, CopyLeavesOutAttributesMarked0x80) {
  FMessage m("m");
  m.setInt("keep", 1);
  m.setString("text", "t");
  m.attributes().setInt(FMessage::hashName("local"), 5, 2); // persistence bit 1 -> 0x80
  // The third argument 1 sets a different mark, and this attribute is copied: keep, text and
  // marked40 make the 3 counted below.
  m.attributes().setInt(FMessage::hashName("marked40"), 6, 1);
  auto* copy = static_cast<FMessage*>(m.clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getId(), m.getId());
  EXPECT_EQ(copy->getInt("keep"), 1);
  EXPECT_STREQ(copy->getString("text"), "t");
  EXPECT_EQ(copy->getInt("marked40"), 6);
  EXPECT_EQ(copy->attributes().find(FMessage::hashName("local")), nullptr);
  EXPECT_EQ(copy->attributes().count(), 3);
  // The copy owns its own attributes.
  m.setString("text", "changed");
  EXPECT_STREQ(copy->getString("text"), "t");
  copy->release();

  // Assigning a list without array leaves the target without array.
  FMessage empty;
  FMessage target("x");
  target.setInt("a", 1);
  // The target has an array from setInt above, so a null array afterwards shows that assign
  // removed it and did not just empty it.
  target.attributes().assign(empty.attributes());
  EXPECT_EQ(target.attributes().peekArray(), nullptr);
}

TEST(FIntIDAttribute, OrdersIdsAsUnsignedNumbers) {
  // Read as a signed number, 0x80000000 would be negative and sort before 1; as unsigned it comes
  // after.
  FIntIDAttribute low(1), high(0x80000000u), same(1);
  EXPECT_EQ(low.compare(&high), -1);
  EXPECT_EQ(high.compare(&low), 1);
  EXPECT_EQ(low.compare(&same), 0);
  EXPECT_TRUE(low.isEqual(&same));
}

TEST(FReceiver, FreshIdsStartAt1000AndComeBack) {
  Sink target;
  auto* a = new FReceiver(&target);
  auto* b = new FReceiver(&target);
  EXPECT_GE(a->getId(), 1000);
  EXPECT_NE(a->getId(), b->getId());
  EXPECT_EQ(a->getTarget(), &target);
  int32 freed = a->getId();
  // Gives the id back; b was made later and still holds its own, so this one is now the lowest
  // free id.
  a->release();
  auto* c = new FReceiver(&target);
  EXPECT_EQ(c->getId(), freed); // the lowest free id is handed out again

  // A key made with a given id has no target and gives nothing back.
  // Regression: a key receiver used to free the id of the live receiver it stood for.
  auto* key = new FReceiver(c->getId());
  EXPECT_EQ(key->getTarget(), nullptr);
  EXPECT_EQ(key->compare(c), 0);
  key->release();
  auto* d = new FReceiver(&target);
  // Had releasing the key freed the id, d would now have been given the same one as c.
  EXPECT_NE(d->getId(), c->getId());

  // These ids are given, not handed out by the class, and they compare as signed, unlike attribute
  // ids.
  FReceiver minus(-5), plus(5);
  EXPECT_EQ(minus.compare(&plus), -1); // signed order
  EXPECT_EQ(plus.compare(&minus), 1);
  b->release();
  c->release();
  d->release();
}

class MessengerTest : public ::testing::Test {
protected:
  // gtest builds a new fixture for each test, so queue, names and groups start empty; within a
  // test, loops over cases must clear the sinks themselves.
  FMessenger messenger;
  Sink a, b;
};

TEST_F(MessengerTest, UniquePostingKeepsOneEntryPerTargetAndId) {
  struct Case {
    const char* name;
    bool unique;
    bool secondToOtherTarget;
    std::vector<int64> deliveredToA;
    std::vector<int64> deliveredToB;
  };
  const Case cases[] = {
      {"unique, same target", true, false, {1}, {}},
      {"not unique, same target, posting order", false, false, {1, 2}, {}},
      {"unique, two targets", true, true, {1}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.values.clear();
    b.values.clear();
    // With unique set, an entry with the same target and id that is already queued wins and the
    // new message is dropped: 1 stays, 2 goes.
    messenger.post(&a, message("m", 1), c.unique);
    messenger.post(c.secondToOtherTarget ? &b : &a, message("m", 2), c.unique);
    messenger.flush();
    EXPECT_EQ(a.values, c.deliveredToA);
    EXPECT_EQ(b.values, c.deliveredToB);
    EXPECT_FALSE(messenger.hasMessages(nullptr));
  }
  // A different id is not a duplicate.
  a.values.clear();
  messenger.post(&a, message("m", 1), true);
  messenger.post(&a, message("n", 2), true);
  messenger.flush();
  EXPECT_EQ(a.values, (std::vector<int64>{1, 2}));
}

TEST_F(MessengerTest, TheDroppedDuplicateIsReleased) {
  int ended = 0;
  messenger.post(&a, new CountedMessage("m", &ended), true);
  messenger.post(&a, new CountedMessage("m", &ended), true);
  // The duplicate ends during post, not at the flush; the kept one ends once it has been
  // delivered.
  EXPECT_EQ(ended, 1);
  messenger.flush();
  EXPECT_EQ(ended, 2);
}

namespace {
FMessenger* gReposter = nullptr;
Sink* gRepostTarget = nullptr;
} // namespace

TEST_F(MessengerTest, MessagesPostedByAHandlerWaitForTheNextFlush) {
  gReposter = &messenger;
  gRepostTarget = &b;
  a.onMessage = [](FMessage&) { gReposter->post(gRepostTarget, message("later", 5)); };
  messenger.post(&a, message("m", 1));
  messenger.flush();
  // The flush handles only what was queued when it began: the message for b stays queued and
  // arrives with the second flush.
  EXPECT_EQ(a.values.size(), 1u);
  EXPECT_TRUE(b.values.empty());
  EXPECT_TRUE(messenger.hasMessages(&b));
  messenger.flush();
  EXPECT_EQ(b.values, (std::vector<int64>{5}));
  a.onMessage = nullptr;
}

TEST_F(MessengerTest, BlockedAndSkippedFlushesDeliverNothing) {
  messenger.post(&a, message("m", 1));
  // setBlocked answers the state before the call, hence false here and true on the way back.
  EXPECT_FALSE(messenger.setBlocked(true));
  messenger.flush();
  EXPECT_TRUE(a.values.empty());
  EXPECT_TRUE(messenger.hasMessages(&a)); // the queue is kept
  EXPECT_TRUE(messenger.setBlocked(false));
  // Good for one flush only; the queue is kept and the flush after it delivers.
  messenger.skipNextFlush();
  messenger.flush();
  EXPECT_TRUE(a.values.empty());
  messenger.flush();
  EXPECT_EQ(a.values, (std::vector<int64>{1}));
}

TEST_F(MessengerTest, CancelRemovesOnlyTheTargetsEntriesOfTheId) {
  struct Case {
    const char* name;
    const char* cancelName; // null: every message of the target
    std::vector<int64> deliveredToA;
  };
  const Case cases[] = {
      {"by id", "m", {2}},
      {"all of the target", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.values.clear();
    b.values.clear();
    messenger.post(&a, message("m", 1));
    messenger.post(&a, message("n", 2));
    messenger.post(&b, message("m", 3));
    // The probe serves to name an id; it stays the test's own object and is not queued. For the
    // null case it is built but not passed.
    FMessage probe(c.cancelName ? c.cancelName : "");
    messenger.cancelMessages(&a, c.cancelName ? &probe : nullptr);
    messenger.flush();
    EXPECT_EQ(a.values, c.deliveredToA);
    EXPECT_EQ(b.values, (std::vector<int64>{3}));
  }
}

namespace {
FMessenger* gCanceller = nullptr;
Sink* gCancelled = nullptr;
} // namespace

TEST_F(MessengerTest, AHandlerCancellingATargetStopsItsPendingDeliveries) {
  gCanceller = &messenger;
  gCancelled = &b;
  // Runs in the middle of the flush, while the two messages for b are still pending; they must be
  // dropped, not delivered.
  a.onMessage = [](FMessage&) { gCanceller->cancelMessages(gCancelled, nullptr); };
  messenger.post(&a, message("m", 1));
  messenger.post(&b, message("m", 2));
  messenger.post(&b, message("m", 3));
  messenger.flush();
  EXPECT_EQ(a.values.size(), 1u);
  EXPECT_TRUE(b.values.empty());
  a.onMessage = nullptr;
}

TEST_F(MessengerTest, NullTargetsAreDroppedAndQueuedMessagesEndWithTheMessenger) {
  int ended = 0;
  messenger.post(nullptr, new CountedMessage("m", &ended));
  messenger.flush();
  // A message without target is not delivered, but it is still released, by the end of the flush
  // at the latest.
  EXPECT_EQ(ended, 1);
  {
    FMessenger local;
    local.post(&a, new CountedMessage("m", &ended));
    local.registerName("x", &a);
  }
  EXPECT_EQ(ended, 2);
  EXPECT_TRUE(a.values.empty());
}

TEST_F(MessengerTest, NamesRouteMessagesAndUnknownNamesFail) {
  EXPECT_TRUE(messenger.registerName("alpha", &a));
  EXPECT_FALSE(messenger.registerName("alpha", &b)); // already there
  FMessage now("now");
  now.setInt("v", 4);
  EXPECT_EQ(messenger.sendByName("alpha", now), 7);
  // An unknown name answers 0, so a handler that itself answers 0 cannot be told from it.
  EXPECT_EQ(messenger.sendByName("beta", now), 0);
  EXPECT_EQ(a.values, (std::vector<int64>{4}));

  int ended = 0;
  messenger.postByName("beta", new CountedMessage("m", &ended));
  EXPECT_EQ(ended, 1); // an unknown name releases the message
  messenger.postByName("alpha", message("m", 8));
  EXPECT_TRUE(messenger.hasMessages(&a));
  EXPECT_TRUE(messenger.unregisterName("alpha"));
  EXPECT_FALSE(messenger.hasMessages(&a)); // its queued messages went with the name
  EXPECT_FALSE(messenger.unregisterName("alpha"));
  messenger.flush();
  EXPECT_EQ(a.values, (std::vector<int64>{4}));
}

namespace {
std::vector<std::string> gForwarded;
void recordForward(const char* name, FMessage*) { gForwarded.push_back(name); }
} // namespace

TEST_F(MessengerTest, ForwardingHandsNamedMessagesToTheNetworkHook) {
  gForwarded.clear();
  FMessenger::setForwardHook(recordForward);
  messenger.registerName("alpha", &a);
  messenger.postByName("alpha", message("m", 1), true);
  messenger.postByName("alpha", message("m", 2), false);
  FMessage now("now");
  messenger.sendByName("alpha", now, true);
  messenger.postByName("ghost", message("m", 3), true);
  // The hook is set on the class, not on one messenger, so it is cleared before other tests run.
  FMessenger::setForwardHook(nullptr);
  // Two calls out of four reach the hook: the second post asked for no forwarding and ghost is not
  // registered.
  EXPECT_EQ(gForwarded, (std::vector<std::string>{"alpha", "alpha"}));
  messenger.flush();
  // The send arrives first, as 0 because now has no v; the two posts follow at the flush.
  // Forwarding does not replace local delivery.
  EXPECT_EQ(a.values, (std::vector<int64>{0, 1, 2}));
}

TEST_F(MessengerTest, GroupsAreNumberedByPosition) {
  Sink c;
  FMessage first("m");
  EXPECT_FALSE(messenger.sendToGroup(1, first)); // no group list yet
  EXPECT_FALSE(messenger.addToGroup(1, &a));
  EXPECT_EQ(messenger.createGroup(), 1);
  EXPECT_EQ(messenger.createGroup(), 2);
  EXPECT_EQ(messenger.createGroup(), 3);
  EXPECT_TRUE(messenger.addToGroup(1, &a));
  EXPECT_TRUE(messenger.addToGroup(2, &b));
  EXPECT_TRUE(messenger.addToGroup(3, &c));
  // Groups are numbered from 1 by position, so removing the first moves 2 to 1 and 3 to 2. A
  // number kept from before is stale now, and 3 no longer exists.
  EXPECT_TRUE(messenger.deleteGroup(1));
  EXPECT_FALSE(messenger.deleteGroup(3));
  FMessage m("m");
  m.setInt("v", 1);
  EXPECT_TRUE(messenger.sendToGroup(1, m)); // the former group 2
  EXPECT_TRUE(messenger.sendToGroup(2, m)); // the former group 3
  EXPECT_TRUE(messenger.sendToGroup(9, m)); // no such group: nobody, still true
  EXPECT_TRUE(a.values.empty());
  EXPECT_EQ(b.values, (std::vector<int64>{1}));
  EXPECT_EQ(c.values, (std::vector<int64>{1}));

  // c is now in groups 1 and 2, and the post to group 1 reaches b and c once each.
  EXPECT_TRUE(messenger.addToGroup(1, &c));
  messenger.postToGroup(1, message("m", 2));
  messenger.flush();
  EXPECT_EQ(b.values, (std::vector<int64>{1, 2}));
  EXPECT_EQ(c.values, (std::vector<int64>{1, 2}));
  EXPECT_TRUE(messenger.removeFromGroup(1, &c));
  EXPECT_FALSE(messenger.removeFromGroup(1, &c));
  EXPECT_FALSE(messenger.removeFromGroup(7, &c));
}

TEST(FMessengerGlobal, ExistsFromStartAndNamesItsClass) {
  ASSERT_NE(gMessenger, nullptr);
  EXPECT_TRUE(gMessenger->isA("FMessenger"));
  EXPECT_TRUE(gMessenger->isTypeOf("CmObject"));
  CmObject* made = FMessenger::create();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isA("FMessenger"));
  made->release();
}
