// The shared window procedure of the framework's window classes: -1 leaves the message to
// the class's default procedure.
#pragma once
#include <windows.h>

LRESULT UWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The wheel message "Wheel" with "Distance" (the delta / 120, truncated towards zero) to
// the capture view, else to the view under the screen point and its parents.
bool DispatchMouseWheel(HWND window, WPARAM wParam, LPARAM lParam);
