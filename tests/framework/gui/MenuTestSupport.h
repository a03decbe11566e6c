// Helpers of the menu tests: where the native menus show their titles and entries on the
// screen (screen coordinates), so that real clicks can choose them.
#pragma once
#include "UMenu.h"
#include "URect.h"

namespace menutest {
// The title of the bar's top-level menu at the native position; false when not shown.
bool titleRect(UMenuBar* bar, int32 position, URect& out);
// The entry at the native position of the menu while it is open; false otherwise.
bool itemRect(UMenu* menu, int32 position, URect& out);
// The entry at the native position of whichever pop-up menu is open now (the innermost);
// false when none is open.
bool openItemRect(int32 position, URect& out);
// Clicks the middle of the rectangle (1 left, 3 right).
void clickIn(const URect& r, int32 button = 1);
// Whether a menu bar is the window's (Windows: taken from the window, it lets its native
// menus go) or the application's (the Mac: it stays in the menu bar).
bool barBelongsToWindow();
} // namespace menutest
