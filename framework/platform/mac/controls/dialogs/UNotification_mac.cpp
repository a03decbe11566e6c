/*
 * Posts a Notification Manager request when the current process is not in front, and has a timer
 * message take it back. The installing function and the timer's target share one static record,
 * which has to stay in place while the request is queued. The target is a static object too, so it
 * outlives the timer's registration.
 */
#include "UNotification.h"
#include "Carbon/Notification.h"
#include "FClass.h"
#include "FMessage.h"
#include "UController.h"
#include "UTimer.h"
#include <cstring>
#include <new>

namespace {
CmObject* newStopNotification() { return new (std::nothrow) StopNotification; }
NMRec gRequest;
StopNotification gStopNotification;
} // namespace

CM_DEFINE_CLASS(StopNotification, CmObject, newStopNotification, 0)

CmObject* StopNotification::create() { return newStopNotification(); }
CmObject* StopNotification::clone() const { return new (std::nothrow) StopNotification; }

int32 StopNotification::handleMessage(FMessage& message) {
  if (!message.isMessage(static_cast<uint32>(UTimer::kTimerMessage))) return 0;
  NMRemove(&gRequest);
  CmObject* timer = message.getObject("Timer");
  if (timer && timer->isTypeOf("UTimer"))
    UController::get().removeTimer(static_cast<UTimer*>(timer));
  return 1;
}

UTimer* notifyUserIfInBackground() {
  ProcessSerialNumber current, front;
  Boolean same = false;
  // A process call that fails counts as being in the background, so the notice is then posted.
  if (GetCurrentProcess(&current) == noErr && GetFrontProcess(&front) == noErr &&
      SameProcess(&current, &front, &same) == noErr && same)
    return nullptr;
  std::memset(&gRequest, 0, sizeof gRequest);
  gRequest.qType = nmType;
  gRequest.nmMark = 1;
  gRequest.nmSound = reinterpret_cast<void*>(-1);
  NMInstall(&gRequest);
  return UController::get().addTimer(&gStopNotification, 0, 1000);
}
