// The drop targets of the top-level windows (Windows: an OLE drop target registered for
// each native window while it exists).
#pragma once

class UView;
class UWindow;

namespace udrop {
// Registers the window's drop target for its native window; false when the system refuses.
bool registerWindow(UWindow* window, void* native);
// Revokes it before the native window goes.
void revokeWindow(void* native);
// The system data object of a drag started here (Windows: its IDataObject, no reference
// added), or null.
void* dataObjectOf(class UDragPack* pack);
// A new drop target of a window view (any view that stands for a window) with one reference for the caller (Windows: an
// IDropTarget), or null.
void* newDropTarget(UView* window);
} // namespace udrop
