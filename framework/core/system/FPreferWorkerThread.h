// A worker thread whose queued jobs may each belong to an owner object: an owner has at
// most one queued job, and prefer moves an owner's job to the front of the queue. The
// worker holds one reference on the owner of every queued or running job. Like
// FWorkerThread it starts with its first job and is ended by stop, never by delete.
#pragma once
#include "CmObject.h"
#include "CmTDLinkedList.h"
#include "FEvent.h"
#include "FLock.h"
#include "FString.h"
#include "FThread.h"
#include "IWorkerThread.h"
#include <atomic>

class FPreferWorkerThread : public FThread, public IWorkerThread {
public:
  struct JobRecord {
    FWorkClass* job = nullptr;
    int32 argument = 0;
  };

  explicit FPreferWorkerThread(const char* name);

  bool addJob(FWorkClass* job, int32 argument) override;
  void stop() override;
  // Cancels the running job, then waits after it (and before taking the next one).
  void pause() override;
  void resume() override;
  // False, queuing nothing, when owner already has a queued job (the caller keeps the job).
  bool addJobFor(FWorkClass* job, CmObject* owner, int32 argument);
  // True when the owner's job runs or is (now) first in the queue; false without one.
  bool prefer(CmObject* owner);
  // Cancels the running job and discards every queued one.
  virtual void cancelAll();

  int32 run() override;
  const char* getName() const override;

  int32 countQueued();

protected:
  ~FPreferWorkerThread() override;

private:
  bool queue(FWorkClass* job, CmObject* owner, int32 argument);
  void discardQueued();

  FEvent wakeUp_;
  CmTDLinkedList<JobRecord*> jobs_;
  CmTDLinkedList<CmObject*> owners_;
  FLock jobsLock_{"FLock"};
  bool notStarted_ = true;
  std::atomic<bool> stop_{false};
  std::atomic<bool> pause_{false};
  JobRecord* current_ = nullptr;
  CmObject* currentOwner_ = nullptr;
  FString name_;
};
