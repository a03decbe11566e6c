// Mouse tracking in the Mac build: the loop's yield dispatches the mouse events, which
// keep the controller's button state and mouse position current.
#include "UControl.h"
#include "UController.h"

bool UControl::mouseStillDown() { return UController::get().getMouseButtons() != 0; }

UPoint UControl::trackedMouseLocation() const { return getMouseLocation(); }
