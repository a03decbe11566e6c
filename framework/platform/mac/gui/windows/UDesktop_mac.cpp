// Mac bodies of the desktop: the window under a point (front to back in the window
// server's order) and the one screen.
#include "HIToolbox/HIToolbox.h"
#include "UDesktop.h"

void* UDesktop::nativeWindowAt(const UPoint& p) {
  return FindWindowAtPoint(Point{static_cast<short>(p.v), static_cast<short>(p.h)});
}

void* UDesktop::nativeParentOf(void*) { return nullptr; }

int32 UDesktop::nativeMonitorCount() { return 1; }

void UDesktop::nativeMonitors(std::vector<Monitor>& out) {
  out.clear();
  Monitor m;
  getDesktopRect(m.whole);
  getMainScreenRect(m.work);
  m.primary = true;
  out.push_back(m);
}

// The Mac program has no frame window: the main screen stands for its client area.
bool UDesktop::nativeFrameClientRect(URect&) { return false; }

void UDesktop::nativeFrameToForeground() {}
