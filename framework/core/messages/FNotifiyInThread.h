// A thread that tells an object that it runs and that it has finished: on its own thread
// it hands the target the message "threadEntry" at once, then posts "threadFinished" for
// later delivery on the main thread; both carry the 64-bit integer attribute "id". The
// notifier holds its own first reference and drops it at the end of run, so it deletes
// itself; it holds no reference on the target. Message delivery is supplied by the
// messages service through setMessageHooks; without hooks nothing is sent.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "FThread.h"

class FNotifiyInThread : public FThread, public CmObject {
public:
  // How the messages service builds and delivers the two messages.
  struct MessageHooks {
    // Builds the message and hands it to target->handleMessage on the calling thread.
    void (*sendNow)(CmObject* target, const char* message, int64 id);
    // Builds the message and posts it to target through the global messenger.
    void (*post)(CmObject* target, const char* message, int64 id);
  };
  static void setMessageHooks(const MessageHooks* hooks);

  // Starts the thread at once unless dontStart is true (then FThread::start starts it).
  FNotifiyInThread(CmObject* target, const char* name, int32 id, bool dontStart);
  FNotifiyInThread(const FNotifiyInThread& other);
  ~FNotifiyInThread() override = default;

  int32 run() override;
  const char* getName() const override;

  bool isA(const char* className) const override;
  const char* getClassName() const override;
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override;

  CmObject* getTarget() const { return target_; }
  int32 getId() const { return id_; }

private:
  CmObject* target_ = nullptr;
  FString name_;
  int32 id_ = 0;
};
