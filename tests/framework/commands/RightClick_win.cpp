// Windows: without a capture the release goes to the window under the mouse.
#include "RightClick.h"

bool rightReleaseReachesThePopup() { return true; }
