// The step of a control's mouse-tracking loop. Controls track a press synchronously inside
// their mouse-down handler: each pass runs the controller's yield (idle pass, one pending
// paint and timer message, modifier flags refreshed) and then reads the mouse as the system
// has it now, since the mouse messages themselves wait in the queue until the loop ends.
// The controller's mouse position and buttons are brought up to date with what was read.
// User-interface thread only.
#pragma once
#include "URect.h"

namespace UControlTracking {
// One pass; false when the loop is to end (no button held any more).
bool step();
// The mouse as the system has it now, in screen coordinates, and the held buttons
// (UController's button bits); both also stored in the controller.
UPoint mousePosition();
int32 mouseButtons();
// Whether Escape is held now: a tracking loop that may be cancelled asks it on each pass.
bool escapePressed();
// Moves the mouse pointer to the screen point (the controller's mouse position follows).
void moveMouse(const UPoint& screenPoint);
// Sleeps on the user-interface thread (the key press of a switch).
void sleep(uint32 ms);
} // namespace UControlTracking
