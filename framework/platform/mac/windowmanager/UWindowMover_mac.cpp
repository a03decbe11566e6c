#include "UWindowMover.h"

// The Carbon event handler tracks a drag itself: nothing is captured.
void UWindowMover::captureMouse(UWindow*) {}

void UWindowMover::releaseMouse() {}
