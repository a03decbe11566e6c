// The X server gives the release to the window that took the press.
#include "RightClick.h"

bool rightReleaseReachesThePopup() { return false; }
