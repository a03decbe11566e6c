// Windows: owner-drawn menu entries, measured and drawn for whichever window tracks the
// menu (the controller's frame window for its bar and pop-ups, a window for its own bar).
//
// A bitmap icon is measured by its size and drawn over the menu colour (a quarter of the
// way to the highlight colour when selected), greyed when the entry is disabled. A menu
// item as item data (the entry of an owner-drawn submenu) is measured and drawn by the
// current scheme with its state bits. Anything else (other controls' entries, entries
// without data or with other objects) is left to the window's default handling: the
// functions answer false.
#pragma once
#include <windows.h>

namespace qxmapp {
bool measureMenuEntry(HWND window, MEASUREITEMSTRUCT* m);
bool drawMenuEntry(HWND window, DRAWITEMSTRUCT* d);
} // namespace qxmapp
