/*
 * Provokes a loss by selecting the other window, and ends it by activating the gesture's window
 * again.
 */
#include "CaptureLoss.h"
#include "HIToolbox/HIToolbox.h"
#include "UWindow.h"
#include "WindowTestSupport.h"

namespace {
const CaptureLoss kLosses[] = {
    {"another window comes to the front",
     [](UWindow* other) { SelectWindow(static_cast<WindowRef>(other->getNativeHandle())); }},
};
} // namespace

int32 captureLosses(const CaptureLoss*& out) {
  out = kLosses;
  return static_cast<int32>(sizeof kLosses / sizeof kLosses[0]);
}

// The loss left the other window in front.
void endCaptureLoss(UWindow* window, UWindow*) { windowtest::activate(window); }
