/*
 * Tests the thread class from creation to end: priority, affinity, waiting, termination and the
 * shared list of thread objects. Most tests start a thread that signals one event when its body
 * runs and then blocks on another, so the test can examine a live thread without a race. Waits on
 * running threads are limited by kHangGuardMs, so that a fault shows as a failure and not as a
 * hang. The process class is shared by the whole program and has to be put back by tests that
 * change it.
 */
#include "FCrashReport.h"
#include "FEvent.h"
#include "FThread.h"
#include "ThreadTestSupport.h"
#include <atomic>
#include <gtest/gtest.h>

namespace {

// A thread that waits for a go signal before it ends, so that tests can look at a
// started thread; its run answers a fixed code.
class HeldThread : public FThread {
public:
  // Members are destroyed after this body, so the thread must have left go.wait() by then. Doing
  // it here also covers a test that an ASSERT leaves early; for a thread not started, the wait
  // returns at once.
  ~HeldThread() override {
    go.signal();
    waitForEnd(kHangGuardMs);
  }
  int32 run() override {
    // Signalled before blocking, so a test that has seen it knows that the native thread exists
    // and is inside run.
    running.signal();
    go.wait();
    return 77;
  }
  FEvent running;
  FEvent go;
};

// Keeps the remembered process class at normal after a test that changes it.
struct ProcessClassGuard {
  ~ProcessClassGuard() { FThread::setProcessPriority(2); }
};
} // namespace

TEST(Thread, NewObjectHasLevelTwoAndAllProcessors) {
  FThread t;
  EXPECT_EQ(t.getPriority(), 2);
  EXPECT_EQ(t.getAffinity(), -1);
  EXPECT_FALSE(t.isStarted());
  EXPECT_EQ(t.getHandle(), nullptr);
  EXPECT_EQ(t.getName(), nullptr);
  EXPECT_EQ(t.run(), 0);
}

TEST(Thread, PriorityTableMatchesTheThreeRows) {
  // Rows as printed: classes 0, 1, 2, 5 and others; 3 (above normal); 4 (high).
  const int32 normal[6] = {-2, -1, 0, 0, 2, 15};
  const int32 above[6] = {-2, -2, -1, 0, 2, 15};
  const int32 high[6] = {-2, -2, -1, 0, 1, 15};
  struct Case {
    const char* name;
    int32 processClass;
    const int32* row;
  } cases[] = {{"idle", 0, normal},        {"below normal", 1, normal}, {"normal", 2, normal},
               {"above normal", 3, above}, {"high", 4, high},           {"realtime", 5, normal},
               {"unknown 9", 9, normal},   {"negative", -1, normal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32 level = 0; level < 6; ++level)
      EXPECT_EQ(FThread::priorityFor(c.processClass, level), c.row[level]) << level;
  }
  // The edge figures named on their own.
  EXPECT_EQ(FThread::priorityFor(4, 1), -2);
  EXPECT_EQ(FThread::priorityFor(4, 4), 1);
  // Levels 2 and 3 share the figure 0 in the normal row, so a native priority does not always tell
  // which level was set.
  EXPECT_EQ(FThread::priorityFor(2, 3), FThread::priorityFor(2, 2));
}

TEST(Thread, LevelSetBeforeStartIsAppliedByStart) {
  HeldThread t;
  // Before the start there is no native thread, so the level is only stored and the call succeeds;
  // start applies it.
  EXPECT_TRUE(t.setPriority(4, FThread::getProcessPriority()));
  EXPECT_EQ(t.getPriority(), 4);
  t.start(0, "FThread");
  ASSERT_TRUE(t.running.waitTimeout(kHangGuardMs));
  EXPECT_TRUE(t.isStarted());
  ASSERT_NE(t.getHandle(), nullptr);
  EXPECT_EQ(nativePriorityOf(t), FThread::priorityFor(FThread::getProcessPriority(), 4));
}

TEST(Thread, LevelOutsideTheTableFailsForAStartedThread) {
  HeldThread t;
  t.start();
  ASSERT_TRUE(t.running.waitTimeout(kHangGuardMs));
  int32 before = nativePriorityOf(t);
  // The table covers levels 0 to 5. Level 7 is refused for the native thread, which keeps its
  // priority, yet the object still remembers 7.
  EXPECT_FALSE(t.setPriority(7, 2));
  EXPECT_EQ(t.getPriority(), 7);
  EXPECT_EQ(nativePriorityOf(t), before);
  EXPECT_FALSE(t.setPriority(-1, 2));
  EXPECT_TRUE(t.setPriority(1, 2));
  EXPECT_EQ(nativePriorityOf(t), FThread::priorityFor(2, 1));
}

TEST(Thread, LevelOutsideTheTableBeforeStartIsStoredAndNotApplied) {
  HeldThread t;
  // With no native thread to refuse it, the same level is accepted here. The later start must
  // still bring the thread up.
  EXPECT_TRUE(t.setPriority(7, 2));
  t.start();
  ASSERT_TRUE(t.running.waitTimeout(kHangGuardMs));
  EXPECT_EQ(t.getPriority(), 7);
}

TEST(Thread, ProcessClassReachesEveryListedThread) {
  // Declared before the threads, so it is destroyed last and resets the class after both have
  // ended.
  ProcessClassGuard restore;
  HeldThread a, b;
  ASSERT_TRUE(a.setPriority(1, 2));
  ASSERT_TRUE(b.setPriority(4, 2));
  a.start();
  b.start();
  ASSERT_TRUE(a.running.waitTimeout(kHangGuardMs));
  ASSERT_TRUE(b.running.waitTimeout(kHangGuardMs));
  // One call has to reach both threads. Going from class 2 to 4, the table moves level 1 from -1
  // to -2 and level 4 from 2 to 1, so a thread that was missed would show where the native
  // priority follows the class.
  EXPECT_TRUE(FThread::setProcessPriority(4));
  EXPECT_EQ(FThread::getProcessPriority(), 4);
  EXPECT_EQ(nativePriorityOf(a), expectedNativePriority(4, 1));
  EXPECT_EQ(nativePriorityOf(b), expectedNativePriority(4, 4));
  EXPECT_TRUE(FThread::setProcessPriority(2));
  EXPECT_EQ(nativePriorityOf(a), expectedNativePriority(2, 1));
  EXPECT_EQ(nativePriorityOf(b), expectedNativePriority(2, 4));
}

TEST(Thread, ProcessClassSetsThePriorityBoost) {
  ProcessClassGuard restore;
  bool cannotTell = false;
  FThread::setProcessPriority(3);
  bool disabledForAboveNormal = priorityBoostDisabled(cannotTell);
  FThread::setProcessPriority(2);
  bool disabledForNormal = priorityBoostDisabled(cannotTell);
  // Both readings are taken first, since the test can judge only a platform that reports the boost
  // and a system that really switches it.
  if (cannotTell) GTEST_SKIP() << "the platform does not report the priority boost";
  if (!disabledForAboveNormal && !disabledForNormal)
    GTEST_SKIP() << "the system keeps the boost as it is";
  EXPECT_TRUE(disabledForAboveNormal);
  EXPECT_FALSE(disabledForNormal);
}

TEST(Thread, AffinityIndexIsTakenModulo32) {
  HeldThread t;
  // The call fails without a native thread, but the index is stored all the same.
  EXPECT_FALSE(t.setAffinity(1)); // not started
  EXPECT_EQ(t.getAffinity(), 1);
  t.start();
  ASSERT_TRUE(t.running.waitTimeout(kHangGuardMs));
  // 33 modulo 32 is processor 1, whose mask is 1 << 1 = 2. The object still reports the 33 it was
  // given.
  bool accepted = t.setAffinity(33);
  EXPECT_EQ(t.getAffinity(), 33);
  unsigned long long mask = affinityMaskOf(t);
  if (mask == 0) {
    EXPECT_FALSE(accepted);
    GTEST_SKIP() << "the platform binds no thread to a processor";
  }
  if (!accepted) GTEST_SKIP() << "processor 1 is not available to this process";
  EXPECT_EQ(mask, 2u);
  EXPECT_TRUE(t.setAffinity(-1));
}

TEST(Thread, WaitingForANeverStartedThreadAnswersAtOnce) {
  FThread t;
  // There is no native thread to wait for, so the answer is true whatever the time-out.
  EXPECT_TRUE(t.waitForEnd(0));
  EXPECT_TRUE(t.waitForEnd(-1));
}

TEST(Thread, RunsItsBodyAndEnds) {
  struct Body : FThread {
    int32 run() override {
      ran.store(true);
      return 5;
    }
    // Atomic because the new thread writes it and the test's thread reads it.
    std::atomic<bool> ran{false};
  } t;
  t.start();
  EXPECT_TRUE(t.waitForEnd(kHangGuardMs));
  EXPECT_TRUE(t.ran.load());
  EXPECT_TRUE(t.waitForEnd(0)); // a second wait on an ended thread answers at once too
}

TEST(Thread, ListGoesWithTheLastThreadObjectAndComesBack) {
  // The test program itself keeps no thread object between tests.
  ASSERT_FALSE(FThread::hasThreadList());
  {
    FThread a;
    EXPECT_TRUE(FThread::hasThreadList());
    // Objects are listed when they are created, started or not. The inner blocks run the
    // destructors at known points, so that the count can be checked on the way down.
    EXPECT_EQ(FThread::countThreads(), 1);
    {
      FThread b;
      EXPECT_EQ(FThread::countThreads(), 2);
    }
    EXPECT_EQ(FThread::countThreads(), 1);
  }
  EXPECT_FALSE(FThread::hasThreadList());
  EXPECT_EQ(FThread::countThreads(), 0);
  FThread again;
  EXPECT_TRUE(FThread::hasThreadList());
  EXPECT_EQ(FThread::countThreads(), 1);
}

TEST(Thread, MainThreadObjectIsStartedAtLevelTwoAndListed) {
  FGUIThread main;
  EXPECT_TRUE(main.isStarted());
  EXPECT_EQ(main.getPriority(), 2);
  EXPECT_NE(main.getHandle(), nullptr);
  EXPECT_EQ(FThread::countThreads(), 1);
}

TEST(Thread, TerminateForgetsTheHandleAndKeepsStarted) {
  // A killed thread may still be ending after terminate: what it waits on stays alive.
  static FEvent* running = new FEvent;
  // Nothing signals this event, so the thread cannot end by itself before terminate. Both events
  // are static also because a member function of a local class cannot use the automatic variables
  // around it.
  static FEvent* never = new FEvent;
  struct Blocked : FThread {
    int32 run() override {
      running->signal();
      never->wait();
      return 0;
    }
  } t;
  t.start();
  ASSERT_TRUE(running->waitTimeout(kHangGuardMs));
  t.terminate();
  EXPECT_EQ(t.getHandle(), nullptr);
  // Started records that start was called, not that the thread is alive. With the handle gone,
  // waitForEnd has nothing to wait for and answers true at once.
  EXPECT_TRUE(t.isStarted());
  EXPECT_TRUE(t.waitForEnd(0));
}

TEST(Thread, SecondStartWhileRunningMakesNoSecondThread) {
  struct Counting : FThread {
    int32 run() override {
      runs.fetch_add(1);
      running.signal();
      go.wait();
      return 0;
    }
    std::atomic<int> runs{0};
    FEvent running, go;
  } t;
  t.start();
  ASSERT_TRUE(t.running.waitTimeout(kHangGuardMs));
  // The first thread is known to be blocked inside run here, so the second start really meets a
  // running thread.
  void* first = t.getHandle();
  t.start(); // fault pinned: a second start made a second native thread and lost the first handle
  EXPECT_EQ(t.getHandle(), first);
  t.go.signal();
  EXPECT_TRUE(t.waitForEnd(kHangGuardMs));
  // Read only after the thread has ended; a second thread on the same object would have counted 2.
  EXPECT_EQ(t.runs.load(), 1);
}
