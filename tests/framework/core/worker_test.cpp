/*
 * Exercises two kinds of worker thread that run queued jobs: a plain one, and one that ties jobs
 * to owners and can move an owner's job forward. Jobs write into a locked log from whichever
 * thread calls them, and the tests compare that log with the expected order. Events replace
 * sleeping: a test waits until a job has started, fills the queue while that job blocks on its
 * gate, then opens the gate. Jobs delete themselves on release and stop deletes the worker, so
 * neither may be used afterwards.
 */
#include "CmObject.h"
#include "FEvent.h"
#include "FLock.h"
#include "FPreferWorkerThread.h"
#include "FWorkerThread.h"
#include "ThreadTestSupport.h"
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What the jobs did, in order, from whichever thread.
class JobLog {
public:
  // The lock is needed because cancel is called while the job is still running on the worker's
  // thread.
  void add(const std::string& entry) {
    FLockGuard guard(lock_);
    entries_.push_back(entry);
  }
  // Returns a copy made under the lock, so a test can examine it while the worker keeps logging.
  std::vector<std::string> entries() {
    FLockGuard guard(lock_);
    return entries_;
  }

private:
  FLock lock_;
  std::vector<std::string> entries_;
};

// A job that logs its three operations; it may signal when it starts, block on a gate
// until released (cancel opens the gate), and signal when it is released.
class TestJob : public FWorkClass {
public:
  TestJob(JobLog& log, const char* name) : log_(log), name_(name) {}
  // Without this call there is no gate and the job ends at once; open must only be used on a job
  // prepared here.
  TestJob* blocking() {
    gate_ = new FEvent;
    return this;
  }
  void doWork(int32 argument) override {
    log_.add("run " + name_ + " " + std::to_string(argument));
    if (onRun) onRun();
    // Signalled after the log entry, so a test that has seen the event can rely on the "run" entry
    // being there.
    if (started) started->signal();
    // The wait is limited, so a test that never opens the gate fails instead of hanging.
    if (gate_) gate_->waitTimeout(kHangGuardMs);
  }
  void release() override {
    log_.add("release " + name_);
    // The pointer is saved first because the members are gone after the delete. Signalling last
    // means that whoever waits sees the job logged and fully destroyed.
    FEvent* notify = released;
    delete this;
    if (notify) notify->signal();
  }
  void cancel() override {
    log_.add("cancel " + name_);
    // The cancel entry is written before the gate opens, so it comes ahead of the job's own
    // release entry in the log.
    if (gate_ && cancelOpens) gate_->signal();
  }
  void open() { gate_->signal(); }

  FEvent* started = nullptr;
  FEvent* released = nullptr;
  void (*onRun)() = nullptr;
  bool cancelOpens = true;

private:
  // Being private, the destructor forces jobs onto the heap and leaves release as the way to
  // delete them.
  ~TestJob() override { delete gate_; }
  JobLog& log_;
  std::string name_;
  FEvent* gate_ = nullptr;
};

// These are globals because onRun is a plain function pointer and cannot carry a test's state. A
// test using them resets both first.
std::atomic<bool> gResumed{false};
std::atomic<int> gRanBeforeResume{0};
void noteResume() {
  if (!gResumed.load()) gRanBeforeResume.fetch_add(1);
}
} // namespace

TEST(WorkerThread, RunsJobsInQueueOrderAndAddJobFirstJumpsTheQueue) {
  JobLog log;
  FEvent firstStarted, lastReleased;
  auto* worker = new FWorkerThread("Name Server", 3);
  EXPECT_STREQ(worker->getName(), "Name Server");
  auto* first = (new TestJob(log, "1"))->blocking();
  first->started = &firstStarted;
  ASSERT_TRUE(worker->addJob(first, 10));
  EXPECT_TRUE(worker->isStarted());
  EXPECT_EQ(worker->getPriority(), 0); // the first addJob starts at level 0
  // Once job 1 is running it has left the queue. Only then are the order of the others and the
  // count of 3 certain; before that, X could have been placed ahead of job 1.
  ASSERT_TRUE(firstStarted.waitTimeout(kHangGuardMs));
  worker->addJob(new TestJob(log, "2"), 20);
  auto* third = new TestJob(log, "3");
  third->released = &lastReleased;
  worker->addJob(third, 30);
  EXPECT_TRUE(worker->addJobFirst(new TestJob(log, "X"), 99));
  EXPECT_EQ(worker->countQueued(), 3);
  first->open();
  // Job 3 is the last to run, so its release means the queue is finished and stop finds nothing to
  // cancel.
  ASSERT_TRUE(lastReleased.waitTimeout(kHangGuardMs));
  worker->stop();
  std::vector<std::string> expected = {"run 1 10", "release 1", "run X 99", "release X",
                                       "run 2 20", "release 2", "run 3 30", "release 3"};
  EXPECT_EQ(log.entries(), expected);
}

TEST(WorkerThread, AddJobFirstAsFirstCallStartsAtTheStartLevel) {
  JobLog log;
  FEvent released;
  auto* worker = new FWorkerThread("", 4);
  EXPECT_STREQ(worker->getName(), "");
  auto* job = new TestJob(log, "1");
  job->released = &released;
  worker->addJobFirst(job, 1);
  // Here the level given to the constructor applies, whereas a first addJob starts the thread at
  // 0.
  EXPECT_EQ(worker->getPriority(), 4);
  ASSERT_TRUE(released.waitTimeout(kHangGuardMs));
  worker->stop();
}

TEST(WorkerThread, StopCancelsTheRunningJobAndDiscardsQueuedOnesWithoutRunningThem) {
  JobLog log;
  FEvent started;
  auto* worker = new FWorkerThread("w", 2);
  auto* running = (new TestJob(log, "1"))->blocking();
  running->started = &started;
  worker->addJob(running, 0);
  ASSERT_TRUE(started.waitTimeout(kHangGuardMs));
  worker->addJob(new TestJob(log, "2"), 0);
  worker->addJob(new TestJob(log, "3"), 0);
  worker->stop();
  // Stop cancels the running job first, then cancels and releases each queued job without a "run"
  // entry. The running job's release comes last, although its gate was opened by the first cancel.
  std::vector<std::string> expected = {"run 1 0",  "cancel 1",  "cancel 2", "release 2",
                                       "cancel 3", "release 3", "release 1"};
  EXPECT_EQ(log.entries(), expected);
}

// A worker's thread ends with its own exit code: 19191 for the plain worker, 0 for the
// preferring one.
TEST(WorkerThread, TheThreadsEndWithTheirExitCodes) {
  struct Case {
    const char* name;
    bool preferring;
    int32 exitCode;
  };
  const Case cases[] = {{"worker", false, 19191}, {"preferring worker", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobLog log;
    FEvent released;
    auto* job = new TestJob(log, "1");
    job->released = &released;
    // The same worker is seen through two base classes: one to hold the thread, the other for the
    // queue calls, so that one loop can serve both kinds.
    FThread* thread = nullptr;
    IWorkerThread* worker = nullptr;
    if (c.preferring) {
      auto* w = new FPreferWorkerThread("p");
      thread = w;
      worker = w;
    } else {
      auto* w = new FWorkerThread("w", 2);
      thread = w;
      worker = w;
    }
    worker->addJob(job, 0);
    ASSERT_TRUE(released.waitTimeout(kHangGuardMs));
    // The thread must be held before stop, because stop deletes the worker and the exit code is
    // read only afterwards.
    void* hold = holdThread(*thread);
    worker->stop();
    // Neither expected code is -1, so a value that was not filled in cannot pass.
    int32 code = -1;
    if (!heldThreadExitCode(hold, code)) GTEST_SKIP() << "the platform keeps no exit code";
    EXPECT_EQ(code, c.exitCode);
  }
}

TEST(WorkerThread, StopOfANeverStartedWorkerEndsIt) {
  auto* worker = new FWorkerThread("idle", 2);
  EXPECT_FALSE(worker->isStarted());
  worker->stop(); // deletes the worker; the leak check sees to the rest
}

TEST(WorkerThread, PausedWorkerWaitsAfterAJobUntilResumed) {
  JobLog log;
  FEvent started1, released2, released3;
  gResumed = false;
  gRanBeforeResume = 0;
  auto* worker = new FWorkerThread("w", 2);
  // Pausing before the thread starts does not keep job 1 from running: this worker looks at the
  // pause after a job, not before.
  worker->pause();
  EXPECT_TRUE(worker->isPaused());
  auto* j1 = (new TestJob(log, "1"))->blocking();
  j1->started = &started1;
  worker->addJob(j1, 0);
  ASSERT_TRUE(started1.waitTimeout(kHangGuardMs));
  auto* j2 = new TestJob(log, "2");
  j2->released = &released2;
  worker->addJob(j2, 0);
  auto* j3 = new TestJob(log, "3");
  j3->released = &released3;
  j3->onRun = noteResume;
  worker->addJob(j3, 0);
  // The adds collapsed into one wake-up: it lets the paused worker run one more job.
  j1->open();
  ASSERT_TRUE(released2.waitTimeout(kHangGuardMs));
  // Job 2 used up the single wake-up, so job 3 is still waiting in the queue.
  EXPECT_EQ(worker->countQueued(), 1);
  // Set before resuming. The other way round, job 3 could run in between and be counted as too
  // early.
  gResumed = true;
  worker->resume();
  EXPECT_FALSE(worker->isPaused());
  ASSERT_TRUE(released3.waitTimeout(kHangGuardMs));
  EXPECT_EQ(gRanBeforeResume.load(), 0);
  worker->stop();
}

TEST(PreferWorkerThread, PausedWorkerWaitsBeforeItTakesAJob) {
  JobLog log;
  FEvent released;
  gResumed = false;
  gRanBeforeResume = 0;
  auto* worker = new FPreferWorkerThread("p");
  worker->pause();
  auto* job = new TestJob(log, "1");
  job->released = &released;
  job->onRun = noteResume;
  worker->addJob(job, 5);
  EXPECT_TRUE(worker->isStarted());
  EXPECT_EQ(worker->getPriority(), 0);
  // In contrast to the plain worker, this one checks the pause before taking a job, so even the
  // first job stays queued.
  EXPECT_EQ(worker->countQueued(), 1);
  gResumed = true;
  worker->resume();
  ASSERT_TRUE(released.waitTimeout(kHangGuardMs));
  EXPECT_EQ(gRanBeforeResume.load(), 0);
  worker->stop();
}

TEST(PreferWorkerThread, OneQueuedJobPerOwner) {
  JobLog log;
  FEvent started1, started2, released3;
  CmObject* owner = new CmObject;
  auto* worker = new FPreferWorkerThread("p");
  auto* blocker = (new TestJob(log, "1"))->blocking();
  blocker->started = &started1;
  worker->addJob(blocker, 0);
  ASSERT_TRUE(started1.waitTimeout(kHangGuardMs));
  auto* second = (new TestJob(log, "2"))->blocking();
  second->started = &started2;
  EXPECT_TRUE(worker->addJobFor(second, owner, 0));
  // A queued job holds one reference to its owner, raising the count from 1 to 2.
  EXPECT_EQ(owner->getRefCount(), 2);
  auto* third = new TestJob(log, "3");
  third->released = &released3;
  // A refused job is neither released nor kept, and the owner's count stays at 2. The job still
  // belongs to the caller, who can offer the same one again below.
  EXPECT_FALSE(worker->addJobFor(third, owner, 0));
  EXPECT_EQ(owner->getRefCount(), 2);
  EXPECT_EQ(worker->countQueued(), 1);
  blocker->open();
  ASSERT_TRUE(started2.waitTimeout(kHangGuardMs));
  // Once the owner's job runs, the owner may queue again.
  EXPECT_TRUE(worker->addJobFor(third, owner, 0));
  // The running job still holds its reference and the newly queued one adds another: 1 + 1 + 1 =
  // 3.
  EXPECT_EQ(owner->getRefCount(), 3);
  EXPECT_TRUE(worker->prefer(owner)); // its job runs
  second->open();
  ASSERT_TRUE(released3.waitTimeout(kHangGuardMs));
  worker->stop();
  EXPECT_EQ(owner->getRefCount(), 1);
  owner->release();
}

TEST(PreferWorkerThread, PreferMovesTheOwnersJobToTheFront) {
  JobLog log;
  FEvent started, lastReleased;
  CmObject* a = new CmObject;
  CmObject* b = new CmObject;
  CmObject* c = new CmObject;
  CmObject* none = new CmObject;
  auto* worker = new FPreferWorkerThread("p");
  auto* blocker = (new TestJob(log, "0"))->blocking();
  blocker->started = &started;
  worker->addJob(blocker, 0);
  ASSERT_TRUE(started.waitTimeout(kHangGuardMs));
  worker->addJobFor(new TestJob(log, "A"), a, 1);
  auto* jb = new TestJob(log, "B");
  // With C moved to the front the order is C, A, B, so B is the job whose release marks the end.
  jb->released = &lastReleased;
  worker->addJobFor(jb, b, 2);
  worker->addJobFor(new TestJob(log, "C"), c, 3);
  EXPECT_TRUE(worker->prefer(c));     // third place to the front
  EXPECT_TRUE(worker->prefer(c));     // already first
  EXPECT_FALSE(worker->prefer(none)); // no job
  blocker->open();
  ASSERT_TRUE(lastReleased.waitTimeout(kHangGuardMs));
  // fault pinned: stop cancelled a job that the worker had already released
  worker->stop();
  std::vector<std::string> expected = {"run 0 0", "release 0", "run C 3", "release C",
                                       "run A 1", "release A", "run B 2", "release B"};
  EXPECT_EQ(log.entries(), expected);
  for (CmObject* o : {a, b, c, none}) {
    // Every reference taken for a job has been dropped again, and the owner without a job never
    // gained one.
    EXPECT_EQ(o->getRefCount(), 1);
    o->release();
  }
}

TEST(PreferWorkerThread, CancelAllDiscardsTheQueueAndDropsEachOwnerOnce) {
  JobLog log;
  FEvent started, released1, released4;
  CmObject* runningOwner = new CmObject;
  CmObject* queuedOwner = new CmObject;
  auto* worker = new FPreferWorkerThread("p");
  auto* running = (new TestJob(log, "1"))->blocking();
  running->started = &started;
  running->released = &released1;
  running->cancelOpens = false; // the log shows the discarding before the running job ends
  worker->addJobFor(running, runningOwner, 0);
  ASSERT_TRUE(started.waitTimeout(kHangGuardMs));
  worker->addJobFor(new TestJob(log, "2"), queuedOwner, 0);
  worker->addJob(new TestJob(log, "3"), 0);
  // Cancels the running job and empties the queue, dropping the owners' references, but unlike
  // stop it keeps the thread alive.
  worker->cancelAll();
  // This job's cancel leaves the gate shut, so the test has to open it.
  running->open();
  ASSERT_TRUE(released1.waitTimeout(kHangGuardMs));
  EXPECT_EQ(worker->countQueued(), 0);
  // fault pinned: the worker dropped the running job's owner again after cancelAll had dropped it
  EXPECT_EQ(runningOwner->getRefCount(), 1);
  EXPECT_EQ(queuedOwner->getRefCount(), 1);
  // The worker goes on with new jobs.
  auto* later = new TestJob(log, "4");
  later->released = &released4;
  worker->addJob(later, 0);
  ASSERT_TRUE(released4.waitTimeout(kHangGuardMs));
  worker->stop();
  std::vector<std::string> expected = {"run 1 0",   "cancel 1", "cancel 2",
                                       "release 2", "cancel 3", "release 3",
                                       "release 1", "run 4 0",  "release 4"};
  EXPECT_EQ(log.entries(), expected);
  runningOwner->release();
  queuedOwner->release();
}

TEST(PreferWorkerThread, StopDropsTheOwnersOfQueuedJobs) {
  JobLog log;
  FEvent started;
  CmObject* owner = new CmObject;
  auto* worker = new FPreferWorkerThread("p");
  auto* running = (new TestJob(log, "1"))->blocking();
  running->started = &started;
  worker->addJob(running, 0);
  ASSERT_TRUE(started.waitTimeout(kHangGuardMs));
  worker->addJobFor(new TestJob(log, "2"), owner, 0);
  worker->stop();
  EXPECT_EQ(owner->getRefCount(), 1);
  // The running job ends on the worker thread while the queue is discarded.
  std::vector<std::string> entries = log.entries();
  // Cancelling job 1 opens its gate, so its release on the other thread can fall before, between
  // or after the two entries of job 2. Only the first two entries have a fixed place.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0], "run 1 0");
  EXPECT_EQ(entries[1], "cancel 1");
  std::vector<std::string> rest(entries.begin() + 2, entries.end());
  // Gives the position among the last three entries, or 3 if the entry is absent; "less than 3"
  // therefore means that it was logged.
  auto at = [&](const char* e) { return std::find(rest.begin(), rest.end(), e) - rest.begin(); };
  EXPECT_LT(at("cancel 2"), at("release 2"));
  EXPECT_LT(at("release 1"), 3);
  owner->release();
  (new FPreferWorkerThread("never started"))->stop();
}

TEST(WorkerThread, StopKillsAWorkerWhoseJobIgnoresCancelAndReleasesTheJob) {
  // Only a wait with a time-out lets stop notice that the thread will not end.
  if (!waitForEndHasTimeOut())
    GTEST_SKIP() << "the platform waits for a thread's end without time-out";
  JobLog log;
  FEvent started;
  // Allocated and never deleted, because the thread is killed while waiting on it.
  static FEvent* never = new FEvent; // the killed thread never leaves its wait
  struct Stuck : FWorkClass {
    explicit Stuck(JobLog& l, FEvent& s) : log(l), started(s) {}
    void doWork(int32) override {
      started.signal();
      never->wait();
    }
    void release() override {
      log.add("release stuck");
      delete this;
    }
    // Only logs and does not wake the job, so stop has to run into its time-out and end the thread
    // by force.
    void cancel() override { log.add("cancel stuck"); }
    JobLog& log;
    FEvent& started;
  };
  auto* worker = new FWorkerThread("w", 2);
  worker->addJob(new Stuck(log, started), 0);
  ASSERT_TRUE(started.waitTimeout(kHangGuardMs));
  worker->stop();
  // The killed thread can no longer release its job, so the release entry shows that stop saw to
  // it.
  std::vector<std::string> expected = {"cancel stuck", "release stuck"};
  EXPECT_EQ(log.entries(), expected);
}
