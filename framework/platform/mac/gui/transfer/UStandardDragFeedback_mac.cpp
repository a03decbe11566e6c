#include "UStandardDragFeedback.h"
#include "HIToolbox/Menus.h"

// The old label's repaint and the new label reach the screen in one step.
void UStandardDragFeedback::holdScreenUpdates(bool hold) {
  if (hold)
    DisableScreenUpdates();
  else
    EnableScreenUpdates();
}
