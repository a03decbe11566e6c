// The operations every worker thread offers: queue a job, stop (which also ends the
// worker object), pause after the running job, resume.
#pragma once
#include "FWorkClass.h"

class IWorkerThread {
public:
  virtual bool addJob(FWorkClass* job, int32 argument) = 0;
  virtual void stop() = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;

protected:
  virtual ~IWorkerThread() = default;
};
