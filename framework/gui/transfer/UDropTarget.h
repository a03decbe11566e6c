// The drop targets of the top-level windows (Windows: an OLE drop target registered for
// each native window while it exists).
#pragma once
#include "CmTypes.h"

class UView;
class UWindow;

namespace udrop {
// Registers the window's drop target for its native window; false when the system refuses.
bool registerWindow(UWindow* window, void* native);
// Revokes it before the native window goes.
void revokeWindow(void* native);
// Mac: a drag over a view that tracks drags itself (the content view of a window embedded
// in a foreign one) for its framework window: the Drag Manager's tracking message (enter,
// within, leave); true when it went well (an enter: the window takes part in the drag).
bool trackViewDrag(UWindow* window, int32 message, void* drag);
// Mac: the drop on such a view; true when it was taken.
bool receiveViewDrop(void* drag);
// Mac: the package a drop of another program's drag (a DragRef) gives its target, with
// one reference for the caller, or null.
class UDragPack* newIncomingPack(void* drag);
// The system data object of a drag started here (Windows: its IDataObject, no reference
// added), or null.
void* dataObjectOf(class UDragPack* pack);
// A new drop target of a window view (any view that stands for a window) with one reference for the caller (Windows: an
// IDropTarget), or null.
void* newDropTarget(UView* window);
} // namespace udrop
