// Finding the system's own dialog (a file or colour dialog) that the code under test opened.
#pragma once
#include <windows.h>

namespace controltest {
// Enumeration callback: stops at a visible window of class "#32770" of this process and
// stores it in the HWND that `data` points to.
inline BOOL CALLBACK findSystemDialog(HWND w, LPARAM data) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  char name[32] = {};
  GetClassNameA(w, name, sizeof(name));
  if (pid == GetCurrentProcessId() && IsWindowVisible(w) && lstrcmpA(name, "#32770") == 0) {
    *reinterpret_cast<HWND*>(data) = w;
    return FALSE;
  }
  return TRUE;
}

// The system dialog shown now, or null.
inline HWND shownSystemDialog() {
  HWND found = nullptr;
  EnumWindows(findSystemDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Enumeration callback: stops at the file dialog's added panel (a window of class
// "AddedWindow") and stores it in the HWND that `data` points to.
inline BOOL CALLBACK findAddedPanel(HWND w, LPARAM data) {
  char name[64] = {};
  GetClassNameA(w, name, sizeof(name));
  if (lstrcmpA(name, "AddedWindow") != 0) return TRUE;
  *reinterpret_cast<HWND*>(data) = w;
  return FALSE;
}

// The added panel inside the dialog, or null.
inline HWND addedPanel(HWND dialog) {
  HWND found = nullptr;
  EnumChildWindows(dialog, findAddedPanel, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The rectangle of the window in the coordinates of the other's client area.
inline RECT rectIn(HWND window, HWND other) {
  RECT r = {};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, other, reinterpret_cast<POINT*>(&r), 2);
  return r;
}
} // namespace controltest
