// The shared window procedure of the framework's window classes: -1 leaves the message to
// the class's default procedure.
#pragma once
#include "FException.h"
#include "IViewServices.h"
#include <windows.h>

// Runs a window procedure's body. A framework exception must not cross the system's
// dispatch: it is caught here and its text held, and the message step shows it.
template <class Body>
LRESULT URunGuardedProc(Body body) {
  try {
    return body();
  } catch (const FException& e) {
    IViewServices::get().holdExceptionText(e.getMessage());
    return 0;
  }
}

LRESULT UWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The wheel message "Wheel" with "Distance" (the delta / 120, truncated towards zero) to
// the capture view, else to the view under the screen point and its parents.
bool DispatchMouseWheel(HWND window, WPARAM wParam, LPARAM lParam);
// The procedure of a framework window class: the shared window procedure, then the
// default procedure for what that leaves.
LRESULT CALLBACK UDefaultWindowClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers a framework window class once (the class's own flag remembers it), with the
// program's icon 1; a class that already exists counts as registered.
bool URegisterWindowClass(const char* className, WNDPROC procedure, bool& registered,
                          UINT classStyle = 0);
// The colour space's palette on displays that have one, else null.
HPALETTE UColorSpacePalette();
