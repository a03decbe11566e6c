/*
 * Decides, at each progress report, whether a message step is due and runs it.
 * processProgressEvents compares the clock with the times of the last full and light steps, which
 * resetProgressEvents can preset, and calls either the replaced step functions or the
 * controller's. The file-level state has no lock, so calls must stay on one thread.
 */
#include "UProgressEvents.h"
#include "FDependencies.h"
#include "UController.h"
#include "UWindow.h"

namespace {
ProgressClock gClock = nullptr;
uint32 gLastFull = 0;
uint32 gLastLight = 0;
bool gInside = false;
ProgressStepFunction gFull = nullptr;
ProgressStepFunction gLight = nullptr;

void controllerFullStep() { UController::get().processNextMessage(); }

void controllerLightStep() {
  if (gDependencies) gDependencies->flushDeferred(nullptr);
  UController::get().yield();
}
} // namespace

void setProgressSteps(ProgressStepFunction full, ProgressStepFunction light) {
  gFull = full;
  gLight = light;
}

void setProgressClock(ProgressClock clock) { gClock = clock; }

uint32 progressNow() { return gClock ? gClock() : UController::getMilliseconds(); }

void resetProgressEvents(bool fullStepDue) {
  const uint32 now = progressNow();
  // 251 is just past the 250 ms limit. The unsigned difference stays 251 even when the clock reads
  // less than that and the subtraction wraps.
  gLastFull = fullStepDue ? now - 251 : now;
  gLastLight = now;
}

bool isInProgressEvents() { return gInside; }

ProgressStep processProgressEvents() {
  // A handler run by the step below may report progress itself: it returns at once.
  if (gInside) return kNoStep;
  gInside = true;
  UController& c = UController::get();
  // The window in front is kept alive while messages run (a handler may close it).
  UWindow* front = c.getModalWindow();
  if (front) front->addReference();
  const uint32 now = progressNow();
  const bool oldIdle = c.setIdleSuppressed(true);
  ProgressStep step = kNoStep;
  if (now - gLastFull > 250 || c.getMouseButtons() != 0) {
    step = kFullStep;
    (gFull ? gFull : controllerFullStep)();
    // The clock is read again so that the pause counts from the end of the step; a 400 ms step
    // would otherwise make the next report due at once.
    gLastFull = progressNow();
  } else if (now - gLastLight > 30 || now < gLastLight) {
    step = kLightStep;
    (gLight ? gLight : controllerLightStep)();
    gLastLight = progressNow();
  }
  c.setIdleSuppressed(oldIdle);
  if (front) front->dropReference();
  gInside = false;
  return step;
}
