// A thread that runs queued jobs one after another, in queue order (addJobFirst jumps the
// queue). Its native thread starts with the first job. Any thread may add jobs, pause,
// resume and stop; doWork runs on the worker thread outside the queue lock. stop discards
// the queued jobs, ends the thread (killing it when it does not end within 1000 ms) and
// deletes the worker object: a worker is ended by stop, never by delete.
#pragma once
#include "CmTDLinkedList.h"
#include "FEvent.h"
#include "FLock.h"
#include "FString.h"
#include "FThread.h"
#include "IWorkerThread.h"
#include <atomic>

class FWorkerThread : public FThread, public IWorkerThread {
public:
  // One queued job: the job object and the argument for its doWork.
  struct JobRecord {
    FWorkClass* job = nullptr;
    int32 argument = 0;
  };

  FWorkerThread(const char* name, int32 startLevel);

  bool addJob(FWorkClass* job, int32 argument) override;
  void stop() override;
  void pause() override;
  void resume() override;
  // As addJob, at the front of the queue; the first start applies the start level.
  virtual bool addJobFirst(FWorkClass* job, int32 argument);

  int32 run() override;
  const char* getName() const override;

  int32 countQueued();
  bool isPaused() const { return pause_.load(); }

  static constexpr int32 kExitCode = 19191;

protected:
  ~FWorkerThread() override;

private:
  bool queue(FWorkClass* job, int32 argument, bool first, int32 level);

  FEvent wakeUp_;
  CmTDLinkedList<JobRecord*> jobs_;
  FLock jobsLock_{"FLock"};
  bool notStarted_ = true;
  std::atomic<bool> stop_{false};
  std::atomic<bool> pause_{false};
  int32 startLevel_ = 2;
  JobRecord* current_ = nullptr;
  FString name_;
};
