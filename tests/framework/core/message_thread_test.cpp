/*
 * Checks that messages from worker threads reach their target on the right thread, complete and in
 * order. The notifier test goes through the global messenger: threadEntry is delivered on the
 * notifier's own thread, while threadFinished waits in the queue until the test flushes it. The
 * second test lets two posters fill a local messenger while the test thread drains it.
 */
#include "FDependencies.h"
#include "FEvent.h"
#include "FLock.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNotifiyInThread.h"
#include "FThread.h"
#include "ThreadTestSupport.h"
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Set on the thread that runs the test body.
thread_local bool tMainThread = false;

struct Seen {
  std::string name;
  int64 id;
  bool onMainThread;
};

class ThreadTarget : public CmObject {
public:
  int32 handleMessage(FMessage& message) override {
    FLockGuard guard(lock);
    const char* name = message.isMessage("threadEntry")      ? "threadEntry"
                       : message.isMessage("threadFinished") ? "threadFinished"
                                                             : "other";
    // The flag is thread_local, so this reads the value of the thread running the handler: false
    // on the notifier's thread, true inside a flush on the test thread.
    seen.push_back({name, message.getInt("id"), tMainThread});
    return 1;
  }
  FLock lock;
  std::vector<Seen> seen;
};

} // namespace

TEST(NotifierMessages, EntryIsSentOnTheThreadAndFinishedIsPostedForTheMainThread) {
  ASSERT_NE(gMessenger, nullptr);
  FMessenger::installThreadMessages(); // other tests may have replaced the hooks
  tMainThread = true;
  ThreadTarget target;
  new FNotifiyInThread(&target, "notifier", 77, false); // it holds its own reference
  ASSERT_TRUE(noThreadListed());
  {
    // The inner block gives the lock back before flush, because handleMessage takes it again on
    // this same thread.
    FLockGuard guard(target.lock);
    ASSERT_EQ(target.seen.size(), 1u);
    EXPECT_EQ(target.seen[0].name, "threadEntry");
    EXPECT_EQ(target.seen[0].id, 77);
    EXPECT_FALSE(target.seen[0].onMainThread);
  }
  EXPECT_TRUE(gMessenger->hasMessages(&target));
  gMessenger->flush();
  FLockGuard guard(target.lock);
  ASSERT_EQ(target.seen.size(), 2u);
  EXPECT_EQ(target.seen[1].name, "threadFinished");
  EXPECT_EQ(target.seen[1].id, 77);
  EXPECT_TRUE(target.seen[1].onMainThread);
}

namespace {
// Posts numbered messages to one target from its own thread.
class Poster : public FThread {
public:
  Poster(FMessenger& messenger, CmObject* target, int32 base, int32 count)
      : messenger_(messenger), target_(target), base_(base), count_(count) {}
  int32 run() override {
    for (int32 i = 0; i < count_; ++i) {
      auto* m = new FMessage("n");
      // Bases 0 and 10000 with 500 messages give 0 to 499 and 10000 to 10499, so a value also
      // tells which poster sent it.
      m->setInt("v", base_ + i);
      messenger_.post(target_, m, false);
    }
    return 0;
  }

private:
  FMessenger& messenger_;
  CmObject* target_;
  int32 base_;
  int32 count_;
};

// Needs no lock as long as its messages are delivered inside flush, on the thread that also reads
// values.
class Collector : public CmObject {
public:
  int32 handleMessage(FMessage& message) override {
    values.push_back(message.getInt("v"));
    return 0;
  }
  std::vector<int64> values;
};
} // namespace

TEST(MessengerThreads, PostsFromSeveralThreadsArriveWholeAndInEachThreadsOrder) {
  FMessenger messenger;
  Collector collector;
  constexpr int32 kPerThread = 500;
  Poster p1(messenger, &collector, 0, kPerThread);
  Poster p2(messenger, &collector, 10000, kPerThread);
  p1.start(0, "FThread");
  p2.start(0, "FThread");
  // Flushing while the posters run exercises the queue lock.
  while (collector.values.size() < 2 * kPerThread) {
    messenger.flush();
    // Once both posters have ended, one last flush collects what came in after the flush above.
    // Leaving here even with too few values turns a lost message into a failed size check instead
    // of an endless loop.
    if (p1.waitForEnd(0) && p2.waitForEnd(0)) {
      messenger.flush();
      break;
    }
    FThread::sleep(0);
  }
  // The loop can also end by count while a poster is still leaving run, and both posters are
  // locals that must not go away under a running thread.
  ASSERT_TRUE(p1.waitForEnd(kHangGuardMs));
  ASSERT_TRUE(p2.waitForEnd(kHangGuardMs));
  messenger.flush();
  ASSERT_EQ(collector.values.size(), size_t(2 * kPerThread));
  // The two senders may interleave freely: 0, 10000, 1, 10001 passes, but 1 before 0 fails.
  int64 next1 = 0, next2 = 10000;
  for (int64 v : collector.values) {
    if (v < 10000)
      EXPECT_EQ(v, next1++);
    else
      EXPECT_EQ(v, next2++);
  }
}
