/*
 * Feeds jobs from a locked queue to one thread, which takes the front record, runs it and waits on
 * wakeUp_ when it finds none. queue starts the thread on first use, and stop empties the queue
 * before waiting for the thread to end. current_ shows stop which job is running, so it changes
 * only under jobsLock_.
 */
#include "FWorkerThread.h"
#include <new>

FWorkerThread::FWorkerThread(const char* name, int32 startLevel)
    : startLevel_(startLevel), name_(name ? name : "") {}

FWorkerThread::~FWorkerThread() {
  JobRecord* r = nullptr;
  while (jobs_.removeFirst(r)) delete r;
}

bool FWorkerThread::queue(FWorkClass* job, int32 argument, bool first, int32 level) {
  JobRecord* record = new (std::nothrow) JobRecord{job, argument};
  if (!record) return false;
  {
    FLockGuard guard(jobsLock_);
    bool added = first ? jobs_.prepend(record) : jobs_.add(record);
    if (!added) {
      delete record;
      return false;
    }
    // The level counts only for the call that starts the thread: 0 from addJob, startLevel_ from
    // addJobFirst. Later jobs leave the priority alone.
    if (notStarted_) {
      notStarted_ = false;
      start(0, "Worker Thread");
      setPriority(level, getProcessPriority());
    }
  }
  wakeUp_.signal();
  return true;
}

bool FWorkerThread::addJob(FWorkClass* job, int32 argument) {
  return queue(job, argument, false, 0);
}

bool FWorkerThread::addJobFirst(FWorkClass* job, int32 argument) {
  return queue(job, argument, true, startLevel_);
}

void FWorkerThread::pause() { pause_ = true; }

void FWorkerThread::resume() {
  if (pause_.exchange(false)) wakeUp_.signal();
}

int32 FWorkerThread::countQueued() {
  FLockGuard guard(jobsLock_);
  return jobs_.count();
}

const char* FWorkerThread::getName() const { return name_.text(); }

int32 FWorkerThread::run() {
  while (!stop_) {
    JobRecord* record = nullptr;
    {
      FLockGuard guard(jobsLock_);
      jobs_.removeFirst(record);
      current_ = record;
    }
    if (record) {
      record->job->doWork(record->argument);
      // Release, delete and clearing current_ share one hold of the lock, so stop cannot cancel a
      // job that is already freed.
      FLockGuard guard(jobsLock_);
      record->job->release();
      delete record;
      current_ = nullptr;
      if (!pause_) continue;
    }
    if (stop_) break;
    wakeUp_.wait();
  }
  return kExitCode;
}

void FWorkerThread::stop() {
  stop_ = true;
  pause_ = false;
  {
    FLockGuard guard(jobsLock_);
    if (current_) current_->job->cancel();
    JobRecord* r = nullptr;
    while (jobs_.removeFirst(r)) {
      r->job->cancel();
      r->job->release();
      delete r;
    }
  }
  wakeUp_.signal();
  if (!waitForEnd(1000)) {
    terminate();
    // The killed thread can no longer give back the job it was running.
    FLockGuard guard(jobsLock_);
    if (current_) {
      current_->job->release();
      delete current_;
      current_ = nullptr;
    }
  }
  // The object ends here, so the caller must not use its pointer after stop.
  delete this;
}
