// A job for a worker thread. The worker calls doWork on its own thread, then release;
// cancel may come from any thread at any time while the job is queued or running, so it
// must be safe to call at any moment (a job may ignore it).
#pragma once
#include "CmTypes.h"

class FWorkClass {
public:
  virtual void doWork(int32 argument) = 0;
  // Destroys the job object.
  virtual void release() = 0;
  virtual void cancel() = 0;

protected:
  virtual ~FWorkClass() = default;
};
