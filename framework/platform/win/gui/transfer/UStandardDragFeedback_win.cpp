#include "UStandardDragFeedback.h"

// The window's own paint and drawing reach the screen as they happen.
void UStandardDragFeedback::holdScreenUpdates(bool) {}
