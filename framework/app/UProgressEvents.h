// Keeps the screen alive while a long operation runs on the user-interface thread: each
// progress report handles pending window messages for a moment, so the progress window
// repaints and its Abort button and the Escape key work. A full message step runs at most
// every 250 ms (or while a mouse button is held), the cheaper repaint-and-timer step at
// most every 30 ms. Idle handlers are held back meanwhile, and a report made by a message
// handled inside such a step does not step again (no deeper nesting with every tick).
// User-interface thread only. A console's writes take the same step.
#pragma once
#include "CmTypes.h"

// Which step ran: kNoStep, kFullStep (one message step) or kLightStep (deferred changes,
// the controller's yield).
enum ProgressStep { kNoStep = 0, kFullStep = 1, kLightStep = 2 };
ProgressStep processProgressEvents();

// The millisecond clock of progress timing (the controller's by default); tests set their
// own. Null restores the default.
using ProgressClock = uint32 (*)();
void setProgressClock(ProgressClock clock);
uint32 progressNow();
// Tests replace the two steps (null restores the controller's).
using ProgressStepFunction = void (*)();
void setProgressSteps(ProgressStepFunction full, ProgressStepFunction light);
// The last steps are taken to have run now (no step runs for a while), or, with
// fullStepDue, long ago (the next report runs a full step).
void resetProgressEvents(bool fullStepDue);
// Whether a progress step is running now.
bool isInProgressEvents();
