// The ways a window loses the mouse capture while a gesture runs, by platform: another
// window takes it, or the system releases it.
#pragma once
#include "CmTypes.h"

class UWindow;

struct CaptureLoss {
  const char* what;
  // Takes the capture away from the gesture's window (other: a second window shown).
  void (*take)(UWindow* other);
};

// The losses of this platform; answers their count.
int32 captureLosses(const CaptureLoss*& out);

// Gives back what a loss took (the capture, the front place) once the gesture has ended.
void endCaptureLoss(UWindow* window, UWindow* other);
