/*
 * Checks how a notifier reports its thread's start and end, with recording hooks as the message
 * senders. The hooks append to a global list under a lock, and the post hook also signals an event
 * the test can wait for. List, hooks and event pointer are shared, so a test that installs the
 * hooks clears the list first and removes the hooks before checking it. The last test never starts
 * a thread.
 */
#include "FEvent.h"
#include "FLock.h"
#include "FNotifiyInThread.h"
#include "ThreadTestSupport.h"
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Delivery {
  std::string how;
  CmObject* target;
  std::string message;
  int64 id;
};
FLock gDeliveriesLock;
std::vector<Delivery> gDeliveries;
FEvent* gPosted = nullptr;

void record(const char* how, CmObject* target, const char* message, int64 id) {
  FLockGuard guard(gDeliveriesLock);
  gDeliveries.push_back({how, target, message, id});
}
const FNotifiyInThread::MessageHooks kHooks = {
    [](CmObject* t, const char* m, int64 id) { record("now", t, m, id); },
    [](CmObject* t, const char* m, int64 id) {
      // Recorded before the signal, so a woken waiter finds the entry in the list. The event is
      // optional because the test without a target installs the same hooks and sets none.
      record("post", t, m, id);
      if (gPosted) gPosted->signal();
    }};

// Waits until the notifier's thread object has left the thread list.

class Target : public CmObject {};
} // namespace

TEST(Notifier, TellsItsTargetThatItRunsAndThatItFinished) {
  Target target;
  FEvent posted;
  gPosted = &posted;
  gDeliveries.clear();
  FNotifiyInThread::setMessageHooks(&kHooks);
  new FNotifiyInThread(&target, "notifier", 42, false); // it holds its own reference
  ASSERT_TRUE(posted.waitTimeout(kHangGuardMs));
  // The signal shows just that the post hook ran. The thread may still be on its way out, so the
  // hooks and the local event stay in place until it has left the list.
  ASSERT_TRUE(noThreadListed());
  FNotifiyInThread::setMessageHooks(nullptr);
  gPosted = nullptr;
  FLockGuard guard(gDeliveriesLock);
  ASSERT_EQ(gDeliveries.size(), 2u);
  EXPECT_EQ(gDeliveries[0].how, "now");
  EXPECT_EQ(gDeliveries[0].message, "threadEntry");
  EXPECT_EQ(gDeliveries[0].id, 42);
  EXPECT_EQ(gDeliveries[0].target, &target);
  EXPECT_EQ(gDeliveries[1].how, "post");
  EXPECT_EQ(gDeliveries[1].message, "threadFinished");
  EXPECT_EQ(gDeliveries[1].id, 42);
  EXPECT_EQ(target.getRefCount(), 1); // no reference was taken on the target
}

TEST(Notifier, WithoutTargetSendsNothingAndDeletesItself) {
  gDeliveries.clear();
  FNotifiyInThread::setMessageHooks(&kHooks);
  // With true as the last argument the notifier is created but not started, which leaves time to
  // look at it before start. With false, as in the test above, no start call is needed.
  auto* n = new FNotifiyInThread(nullptr, "", 7, true);
  EXPECT_FALSE(n->isStarted());
  EXPECT_STREQ(n->getName(), "");
  n->start(0, "FThread");
  ASSERT_TRUE(noThreadListed()); // the leak check proves it was deleted
  FNotifiyInThread::setMessageHooks(nullptr);
  EXPECT_TRUE(gDeliveries.empty());
}

TEST(Notifier, TypeTestsAndCopies) {
  Target target;
  auto* n = new FNotifiyInThread(&target, "name", 3, true);
  EXPECT_TRUE(n->isA("FNotifiyInThread"));
  // isA accepts the object's own class alone, while isTypeOf also accepts its bases.
  EXPECT_FALSE(n->isA("CmObject"));
  EXPECT_TRUE(n->isTypeOf("FNotifiyInThread"));
  EXPECT_TRUE(n->isTypeOf("CmObject"));
  EXPECT_STREQ(n->getClassName(), "FNotifiyInThread");
  EXPECT_EQ(n->getRefCount(), 1);
  EXPECT_EQ(n->getPriority(), 2);
  // Moves the priority off its initial 2, so the 3 found in the copy must come from the original
  // and not from a default.
  ASSERT_TRUE(n->setPriority(3, 2));
  auto* copy = static_cast<FNotifiyInThread*>(n->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getTarget(), &target);
  EXPECT_EQ(copy->getId(), 3);
  EXPECT_STREQ(copy->getName(), "name");
  EXPECT_EQ(copy->getPriority(), 3);
  EXPECT_EQ(copy->getRefCount(), 1);
  copy->release();
  n->release(); // never started: released by its holder
  EXPECT_EQ(FThread::countThreads(), 0);
}
