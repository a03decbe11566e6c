/*
 * Tests the thread primitives: atomic helpers, locks, events, semaphores, the read-write lock and
 * the barrier. Worker code runs in a FunctionThread, which starts on construction and is waited
 * for on destruction, so the end of a block is the point where the results of its threads may be
 * read. Events, barriers and semaphores bring the threads to a known step, and atomics carry what
 * they saw back to the test thread. Several waits have the limit kHangGuardMs, so a thread that
 * does not arrive shows as a failed check.
 */
#include "FAtomic.h"
#include "FBarrier.h"
#include "FEvent.h"
#include "FLock.h"
#include "FReadWriteLock.h"
#include "FRecursiveLock.h"
#include "FSemaphore.h"
#include "FThread.h"
#include "ThreadTestSupport.h"
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Runs a function on a framework thread.
class FunctionThread : public FThread {
public:
  // body_ is set before start runs, since the new thread may call it at once.
  explicit FunctionThread(std::function<void()> body) : body_(std::move(body)) { start(); }
  // The thread uses body_ and whatever that captured by reference, so the destructor waits, up to
  // the limit, for its end before these go away.
  ~FunctionThread() override { waitForEnd(kHangGuardMs); }
  int32 run() override {
    body_();
    return 0;
  }

private:
  std::function<void()> body_;
};
} // namespace

TEST(Atomic, HelpersAnswerTheValueBeforeTheChange) {
  struct Case {
    const char* name;
    int32 start;
    // One signature serves the four helpers: increment and decrement take no amount, so their
    // lambdas ignore the second value.
    int32 (*op)(volatile int32*, int32);
    int32 argument;
    int32 answer;
    int32 after;
  } cases[] = {
      {"increment", 5, [](volatile int32* c, int32) { return AtomicIncrement(c); }, 0, 5, 6},
      {"increment past max", 0x7fffffff,
       [](volatile int32* c, int32) { return AtomicIncrement(c); }, 0, 0x7fffffff,
       int32(0x80000000u)},
      {"decrement", 1, [](volatile int32* c, int32) { return AtomicDecrement(c); }, 0, 1, 0},
      {"decrement below zero", 0, [](volatile int32* c, int32) { return AtomicDecrement(c); }, 0, 0,
       -1},
      {"add", 10, [](volatile int32* c, int32 n) { return AtomicAdd(c, n); }, 32, 10, 42},
      {"add negative", 10, [](volatile int32* c, int32 n) { return AtomicAdd(c, n); }, -15, 10, -5},
      {"exchange", 7, [](volatile int32* c, int32 n) { return AtomicExchange(c, n); }, 99, 7, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    volatile int32 counter = c.start;
    EXPECT_EQ(c.op(&counter, c.argument), c.answer);
    EXPECT_EQ(counter, c.after);
  }
}

TEST(Atomic, IncrementsFromManyThreadsAllCount) {
  volatile int32 counter = 0;
  {
    std::vector<std::unique_ptr<FunctionThread>> threads;
    for (int i = 0; i < 4; ++i)
      threads.emplace_back(new FunctionThread([&] {
        // Each round adds 1 + 2 - 1 = 2, so four threads of 10000 rounds must reach 80000 if no
        // update is lost.
        for (int k = 0; k < 10000; ++k) {
          AtomicIncrement(&counter);
          AtomicAdd(&counter, 2);
          AtomicDecrement(&counter);
        }
      }));
  }
  EXPECT_EQ(counter, 4 * 10000 * 2);
}

TEST(Lock, IsReenteredByItsHolderAndRefusedToOthers) {
  FLock lock;
  lock.lock();
  EXPECT_TRUE(lock.tryLock()); // the holder enters again
  std::atomic<int> otherGot{-1};
  {
    FunctionThread t([&] { otherGot = lock.tryLock() ? 1 : 0; });
  }
  EXPECT_EQ(otherGot.load(), 0);
  // The lock was taken twice, by lock and by tryLock, so it needs two unlocks before another
  // thread can enter.
  lock.unlock();
  {
    FunctionThread t([&] { otherGot = lock.tryLock() ? 1 : 0; });
  }
  EXPECT_EQ(otherGot.load(), 0) << "one hold is left";
  lock.unlock();
  {
    FunctionThread t([&] {
      otherGot = lock.tryLock() ? 1 : 0;
      if (otherGot) lock.unlock();
    });
  }
  EXPECT_EQ(otherGot.load(), 1);
}

TEST(Lock, RecursiveLockIsReentered) {
  FRecursiveLock lock;
  lock.lock();
  lock.lock();
  lock.unlock();
  lock.unlock();
  FLock guarded("any name");
  { FLockGuard hold(guarded); }
  EXPECT_TRUE(guarded.tryLock());
  guarded.unlock();
}

TEST(Event, SignalWithoutWaiterStaysSetForOneWait) {
  FEvent e;
  ASSERT_TRUE(e.isValid());
  EXPECT_FALSE(e.waitTimeout(0)); // unsignalled at creation
  e.signal();
  EXPECT_TRUE(e.waitTimeout(0));
  EXPECT_FALSE(e.waitTimeout(0)); // auto-reset
  e.signal();
  e.reset();
  EXPECT_FALSE(e.waitTimeout(0));
  e.pulse(); // nobody waits: nothing stays set
  EXPECT_FALSE(e.waitTimeout(0));
  e.signal();
  e.wait();
  EXPECT_FALSE(e.waitTimeout(1));
}

TEST(Event, OneSignalReleasesOneOfTwoWaiters) {
  FEvent e;
  FSemaphore released(0);
  // Three parties: both waiters and the test thread, which signals only after both have reached
  // the barrier.
  FBarrier ready(3);
  std::atomic<int> count{0};
  {
    FunctionThread a([&] {
      ready.wait();
      e.wait();
      count.fetch_add(1);
      released.signal(1);
    });
    FunctionThread b([&] {
      ready.wait();
      e.wait();
      count.fetch_add(1);
      released.signal(1);
    });
    ready.wait();
    e.signal();
    ASSERT_TRUE(released.wait(kHangGuardMs));
    EXPECT_EQ(count.load(), 1);
    // Sent only after the first signal has released a waiter, so this one is for the waiter that
    // is left.
    e.signal();
    ASSERT_TRUE(released.wait(kHangGuardMs));
    EXPECT_EQ(count.load(), 2);
  }
}

TEST(Event, ATimedOutWaitLeavesLaterSignalsToTheOthers) {
  FEvent e;
  FEvent longWaiterIn;
  std::atomic<int> longReleased{0};
  {
    // One thread waits without limit, another times out beside it; the signals that
    // follow go to the one still waiting and then to the next wait.
    FunctionThread longWaiter([&] {
      longWaiterIn.signal();
      if (e.waitTimeout(kHangGuardMs)) longReleased.fetch_add(1);
    });
    ASSERT_TRUE(longWaiterIn.waitTimeout(kHangGuardMs));
    bool shortAnswer = true;
    {
      // This inner block ends only when the short waiter has finished, so shortAnswer is written
      // before it is read.
      FunctionThread shortWaiter([&] { shortAnswer = e.waitTimeout(30); });
    }
    EXPECT_FALSE(shortAnswer);
    e.signal();
  }
  EXPECT_EQ(longReleased.load(), 1);
  EXPECT_FALSE(e.waitTimeout(0)); // the one signal went to the waiting thread
  // A wait that timed out on this thread leaves the next signal set for the next wait.
  EXPECT_FALSE(e.waitTimeout(20));
  e.signal();
  EXPECT_TRUE(e.waitTimeout(0));
  // Nor does it leave a pulse owed: a pulse with nobody waiting sets nothing.
  EXPECT_FALSE(e.waitTimeout(20));
  e.pulse();
  EXPECT_FALSE(e.waitTimeout(0));
}

TEST(Event, PulseReleasesAThreadThatWaits) {
  FEvent e, entered;
  std::atomic<bool> done{false};
  FunctionThread t([&] {
    entered.signal();
    e.wait();
    done = true;
  });
  ASSERT_TRUE(entered.waitTimeout(kHangGuardMs));
  // Pulse until the waiter has arrived inside wait and is let through.
  for (int i = 0; i < 20000 && !done; ++i) {
    // entered is signalled just before wait, not inside it, so a pulse may come too early and is
    // then lost; hence up to 20000 tries, each followed by a short sleep.
    e.pulse();
    FThread::sleep(1);
  }
  EXPECT_TRUE(t.waitForEnd(kHangGuardMs));
  EXPECT_TRUE(done.load());
  EXPECT_FALSE(e.waitTimeout(0)); // the pulse left it unsignalled
}

TEST(Semaphore, CountsUnits) {
  FSemaphore s(2);
  ASSERT_TRUE(s.isValid());
  EXPECT_TRUE(s.wait(0));
  EXPECT_TRUE(s.wait(0));
  EXPECT_FALSE(s.wait(0));
  EXPECT_FALSE(s.wait(5));
  s.signal(3);
  EXPECT_TRUE(s.wait(-1));
  EXPECT_TRUE(s.wait(-1));
  EXPECT_TRUE(s.wait(-1));
  EXPECT_FALSE(s.wait(0));
  s.signal(0);
  EXPECT_FALSE(s.wait(0));
}

TEST(Semaphore, ReleasesAWaiterOnAnotherThread) {
  FSemaphore s(0), back(0);
  FunctionThread t([&] {
    if (s.wait(-1)) back.signal(1);
  });
  s.signal(1);
  EXPECT_TRUE(back.wait(kHangGuardMs));
}

TEST(ReadWriteLock, ReadersShareAndAWriterWaitsForBoth) {
  FReadWriteLock rw;
  ASSERT_TRUE(rw.isValid());
  FBarrier bothHold(3);
  FEvent release1, release2, writerTrying;
  std::atomic<int> readersHolding{0};
  std::atomic<int> readersSeenByWriter{-1};
  {
    auto reader = [&](FEvent& release) {
      rw.lockShared();
      readersHolding.fetch_add(1);
      // Passing this needs all three parties, so both readers must be inside at the same time; a
      // lock that admitted one reader at a time would hang here.
      bothHold.wait(); // both hold their shared lock at once
      release.wait();
      // Counted down before the unlock, so a writer that gets in after both readers reads 0.
      readersHolding.fetch_sub(1);
      rw.unlockShared();
    };
    FunctionThread r1([&] { reader(release1); });
    FunctionThread r2([&] { reader(release2); });
    bothHold.wait();
    FunctionThread w([&] {
      writerTrying.signal();
      rw.lockExclusive();
      readersSeenByWriter = readersHolding.load();
      rw.unlockExclusive();
    });
    ASSERT_TRUE(writerTrying.waitTimeout(kHangGuardMs));
    // Neither reader has been released yet, so the writer cannot have got in and the start value
    // -1 still stands.
    EXPECT_EQ(readersSeenByWriter.load(), -1);
    release1.signal();
    release2.signal();
  }
  EXPECT_EQ(readersSeenByWriter.load(), 0);
}

TEST(ReadWriteLock, AReaderWaitsForTheWriterAndTheWriterMayRead) {
  FReadWriteLock rw;
  rw.lockExclusive();
  rw.lockShared(); // the holder of the exclusive lock may also read
  rw.unlockShared();
  std::atomic<bool> writerDone{false};
  std::atomic<int> readerSaw{-1};
  FEvent readerTrying;
  {
    FunctionThread r([&] {
      readerTrying.signal();
      rw.lockShared();
      readerSaw = writerDone.load() ? 1 : 0;
      rw.unlockShared();
    });
    ASSERT_TRUE(readerTrying.waitTimeout(kHangGuardMs));
    // Set while the exclusive lock is still held: the reader gets in only after the unlock below
    // and so must see it.
    writerDone = true;
    rw.unlockExclusive();
  }
  EXPECT_EQ(readerSaw.load(), 1);
  rw.lockExclusive(); // free again
  rw.unlockExclusive();
}

TEST(Barrier, ThreeThreadsMeetRoundAfterRound) {
  constexpr int kRounds = 4;
  FBarrier barrier(3);
  EXPECT_EQ(barrier.getCount(), 3);
  std::atomic<int> arrived[kRounds];
  for (auto& a : arrived) a = 0;
  std::atomic<int> early{0};
  auto party = [&] {
    for (int r = 0; r < kRounds; ++r) {
      // Counted before the wait, so behind the barrier each party must find 3 for its round; less
      // means it passed early.
      arrived[r].fetch_add(1);
      barrier.wait();
      // fault pinned: a thread coming back for the next round passed alone while the release was still set
      if (arrived[r].load() != 3) early.fetch_add(1);
    }
  };
  {
    FunctionThread a(party), b(party);
    // The test thread is the third party; with the two threads alone the barrier would never open.
    party();
  }
  EXPECT_EQ(early.load(), 0);
  for (auto& a : arrived) EXPECT_EQ(a.load(), 3);
}
