// Real input for the control tests beyond the window tests' helpers: named keys and a
// press-move-release gesture of the left button.
#pragma once
#include "URect.h"

namespace controltest {
// Presses and releases Return or the space bar.
void pressReturn();
void pressSpace();
// Presses and releases a named key ("Left", "Right", "Up", "Down", "Home", "End") with
// Shift held.
void pressShifted(const char* name);
// Clicks the left button at the screen point with Shift held.
void shiftClick(const UPoint& at);
// Presses the left button at the first screen point, moves to the second, then to the
// third and releases there. The gesture runs on its own while the caller's loop takes the
// events (a control tracking the mouse holds the loop until the release).
void dragGesture(const UPoint& from, const UPoint& via, const UPoint& to);
// 0xRRGGBB of a push button's face as the platform draws it: the system's button-face
// colour on Windows (enabled or not); the stand-in's push-button fill on the Mac.
uint32 buttonFace(bool enabled);
} // namespace controltest
