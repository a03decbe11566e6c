// Mac bodies of the drag package. The system drag (the Drag Manager's TrackDrag with its
// send-data and drawing procedures) is not tied in yet: a drag started here ends at once
// with nothing dropped, and the windows take part in drags through the shared tracking.
#include "UDragPack.h"

void UDragPack::platformStart() {}

void UDragPack::platformEnd() {}

int32 UDragPack::platformRun() { return result_; }
