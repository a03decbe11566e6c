// What the pop-up window tests check on each platform.
#pragma once
#include "CmTypes.h"
class UWindow;

namespace popuptest {
// Checks the native window styles that a floating window's place over a document window
// rests on where the screen order cannot be asked, and answers whether it can. Windows: a
// topmost tool window for a pop-up, a tool window owned by the frame window for a panel;
// Windows panels float over their owner (and the document windows inside it in MDI mode),
// not over unowned document windows, and Wine without a window manager keeps topmost
// windows in the normal band: false. The Mac: nothing to check, true.
bool checkFloatingStyles(UWindow* floating, bool panel);
// Whether the window's native window takes drops of other programs. Windows: its drop
// target is revoked to find out (the window takes no drops afterwards). The Mac: true.
bool takesSystemDrops(UWindow* window);
// The screen position of the multiple-document client's client area; false without one
// (always on the Mac).
bool mdiClientOrigin(int32& x, int32& y);
} // namespace popuptest
