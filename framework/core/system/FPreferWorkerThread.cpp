/*
 * Runs queued jobs one at a time on a single thread, using two lists kept in step: entry n of
 * owners_ belongs to entry n of jobs_, with null for a job without an owner. queue fills both
 * lists and starts the thread on first use; run takes from the front of both and waits on wakeUp_
 * when idle or paused. jobsLock_ guards the lists, current_ and currentOwner_, while doWork runs
 * outside it so that other threads can queue or cancel meanwhile.
 */
#include "FPreferWorkerThread.h"
#include <new>

FPreferWorkerThread::FPreferWorkerThread(const char* name) : name_(name ? name : "") {}

FPreferWorkerThread::~FPreferWorkerThread() { discardQueued(); }

const char* FPreferWorkerThread::getName() const { return name_.text(); }

int32 FPreferWorkerThread::countQueued() {
  FLockGuard guard(jobsLock_);
  return jobs_.count();
}

bool FPreferWorkerThread::queue(FWorkClass* job, CmObject* owner, int32 argument) {
  JobRecord* record = new (std::nothrow) JobRecord{job, argument};
  if (!record) return false;
  bool signal = false;
  {
    FLockGuard guard(jobsLock_);
    if (owner && owners_.contains(owner)) {
      delete record;
      return false;
    }
    if (!jobs_.add(record)) {
      delete record;
      return false;
    }
    // A null owner is added too, because both lists must stay equally long. If this fails, the
    // record comes off jobs_ again; no owner reference has been taken yet.
    if (!owners_.add(owner)) {
      jobs_.removeLast(record);
      delete record;
      return false;
    }
    if (owner) owner->addReference();
    if (notStarted_) {
      notStarted_ = false;
      start(0, "ForArbeiter");
      setPriority(0, getProcessPriority());
    }
    // A busy worker looks at the queue again after its job, and a paused one is woken by resume,
    // so only an idle worker needs the signal.
    signal = !pause_ && !current_;
  }
  if (signal) wakeUp_.signal();
  return true;
}

bool FPreferWorkerThread::addJob(FWorkClass* job, int32 argument) {
  return queue(job, nullptr, argument);
}

bool FPreferWorkerThread::addJobFor(FWorkClass* job, CmObject* owner, int32 argument) {
  return queue(job, owner, argument);
}

bool FPreferWorkerThread::prefer(CmObject* owner) {
  FLockGuard guard(jobsLock_);
  if (current_ && currentOwner_ == owner) return true;
  int32 index = 0;
  CmTIterator<CmObject*>* it = owners_.newIterator();
  if (!it) return false;
  bool found = false;
  while (!it->done()) {
    if (it->next() == owner) {
      found = true;
      break;
    }
    ++index;
  }
  delete it;
  if (!found) return false;
  if (index == 0) return true;
  // With owners A, B, C and a call for C, index is 2: both lists lose entry 2 and regain it at the
  // front, giving C, A, B.
  JobRecord* record = jobs_.at(index);
  jobs_.removeAt(index);
  owners_.removeAt(index);
  jobs_.prepend(record);
  owners_.prepend(owner);
  return true;
}

void FPreferWorkerThread::pause() {
  {
    FLockGuard guard(jobsLock_);
    if (current_) current_->job->cancel();
  }
  pause_ = true;
}

void FPreferWorkerThread::resume() {
  if (pause_.exchange(false)) wakeUp_.signal();
}

// Under the lock: every queued job is cancelled, released and freed, and its owner's
// reference dropped.
void FPreferWorkerThread::discardQueued() {
  JobRecord* r = nullptr;
  while (jobs_.removeFirst(r)) {
    CmObject* owner = nullptr;
    owners_.removeFirst(owner);
    r->job->cancel();
    r->job->release();
    delete r;
    if (owner) owner->dropReference();
  }
  owners_.removeAll();
}

void FPreferWorkerThread::cancelAll() {
  pause_ = false;
  {
    FLockGuard guard(jobsLock_);
    if (current_) current_->job->cancel();
    // The worker drops the running job's owner only while it is still set.
    if (currentOwner_) {
      currentOwner_->dropReference();
      currentOwner_ = nullptr;
    }
    discardQueued();
  }
  wakeUp_.signal();
}

int32 FPreferWorkerThread::run() {
  while (!stop_) {
    if (pause_) {
      wakeUp_.wait();
      wakeUp_.reset();
      if (stop_) break;
    }
    JobRecord* record = nullptr;
    {
      FLockGuard guard(jobsLock_);
      if (jobs_.removeFirst(record)) {
        CmObject* owner = nullptr;
        owners_.removeFirst(owner);
        // The queue's reference passes to the running job here, so no count changes.
        currentOwner_ = owner;
      }
      current_ = record;
    }
    if (record) {
      record->job->doWork(record->argument);
      // The job stops being current before it is released, so that pause, cancelAll and
      // stop never cancel a job that is gone.
      CmObject* owner = nullptr;
      {
        FLockGuard guard(jobsLock_);
        current_ = nullptr;
        owner = currentOwner_;
        currentOwner_ = nullptr;
      }
      record->job->release();
      delete record;
      if (owner) owner->dropReference();
      if (!pause_) continue;
    }
    if (stop_) break;
    wakeUp_.wait();
    // The reset comes before the next look at the queue, so a job whose signal it wipes out is
    // still found there.
    wakeUp_.reset();
  }
  return 0;
}

void FPreferWorkerThread::stop() {
  stop_ = true;
  pause_ = false;
  bool started = false;
  {
    FLockGuard guard(jobsLock_);
    started = !notStarted_;
    if (current_) current_->job->cancel();
    if (currentOwner_) {
      currentOwner_->dropReference();
      currentOwner_ = nullptr;
    }
    discardQueued();
  }
  wakeUp_.signal();
  if (started && !waitForEnd(1000)) {
    terminate();
    FLockGuard guard(jobsLock_);
    // Still set only when doWork never came back. The owner's reference was dropped above, so just
    // the job and its record remain.
    if (current_) {
      current_->job->release();
      delete current_;
      current_ = nullptr;
    }
  }
  delete this;
}
