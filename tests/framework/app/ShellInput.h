// Real input for the shell tests beyond the window tests' helpers: Tab and Shift+Tab, and
// a double click (two presses within the system's double-click time).
#pragma once
#include "CmTypes.h"

class UWindow;

namespace shelltest {
// With shift, Shift stays held until releaseShift (the loop reads the modifier keys' state
// when it takes the key).
void pressTab(bool shift);
void releaseShift();
void doubleClick(int32 x, int32 y);
// Whether the system takes real input here (a test display or Wine's).
bool hasRealInput();
// Whether the window shows the active look (the Mac: its native window is highlighted;
// Windows: the look the window was last given, as the caption's state cannot be read back).
bool looksActive(UWindow* window);
} // namespace shelltest
