// Where the release of a right click lands when the press opened a pop-up under the mouse.
#pragma once

// True where the release goes to the pop-up under the mouse (which then picks what lies
// under it), false where the window that took the press gets it.
bool rightReleaseReachesThePopup();
