// The desktop: the list of the program's open top-level windows, front to back, and the
// screen area. A window joins the list when it is shown and leaves it when it closes or is
// destroyed. The front document window is the front window of the list that is not a
// pop-up. User-interface thread only.
#pragma once
#include "URect.h"
#include <vector>

class UWindow;

class UDesktop {
public:
  static UDesktop& get();

  void addWindow(UWindow* window);
  void removeWindow(UWindow* window);
  void bringToFront(UWindow* window);
  bool containsWindow(const UWindow* window) const;
  const std::vector<UWindow*>& getWindows() const { return windows_; }
  UWindow* getFrontDocWindow() const { return windows_.empty() ? nullptr : windows_.front(); }
  // The window whose native handle this is, or null.
  UWindow* findWindowByHandle(void* handle) const;
  // The front visible window whose frame holds the screen point, or null.
  UWindow* findWindowAt(const UPoint& screenPoint) const;

  // The bounding box of all displays, and the main screen's work area (platform bodies).
  static void getDesktopRect(URect& out);
  static void getMainScreenRect(URect& out);

private:
  std::vector<UWindow*> windows_;
};
