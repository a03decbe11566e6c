// Mac bodies of the edit controller: a window's rectangle is its content's (the title bar
// lies outside it), so there are no frame metrics to take off.
#include "GEditController.h"

bool GetFrameMetrics(URect&) { return false; }
