// Mac bodies of the desktop: the window under a point (front to back in the window
// server's order) and the active displays in the order of the display list.
#include "CoreGraphics/CoreGraphics.h"
#include "HIToolbox/HIToolbox.h"
#include "UDesktop.h"
#include <new>
#include <vector>

void* UDesktop::nativeWindowAt(const UPoint& p) {
  return FindWindowAtPoint(Point{static_cast<short>(p.v), static_cast<short>(p.h)});
}

void* UDesktop::nativeParentOf(void*) { return nullptr; }

namespace {
// The count last read; a failing display list leaves it.
int32 gDisplayCount = 1;

// The whole rectangles of the active displays, main display first; empty when the list fails.
std::vector<URect> activeDisplayRects() {
  std::vector<URect> rects;
  uint32_t count = 0;
  if (CGGetActiveDisplayList(0, nullptr, &count) != kCGErrorSuccess || count == 0) return rects;
  std::vector<CGDirectDisplayID> ids(count);
  if (CGGetActiveDisplayList(count, ids.data(), &count) != kCGErrorSuccess) return rects;
  for (uint32_t i = 0; i < count; ++i) {
    const CGRect b = CGDisplayBounds(ids[i]);
    // A display the window server cannot measure (no connection) counts as none.
    if (b.size.width <= 0 || b.size.height <= 0) continue;
    const int32 left = static_cast<int32>(b.origin.x), top = static_cast<int32>(b.origin.y);
    rects.emplace_back(left, top, static_cast<int32>(b.origin.x + b.size.width),
                       static_cast<int32>(b.origin.y + b.size.height));
  }
  return rects;
}
} // namespace

int32 UDesktop::nativeMonitorCount() {
  uint32_t count = 0;
  if (CGGetActiveDisplayList(0, nullptr, &count) == kCGErrorSuccess)
    gDisplayCount = static_cast<int32>(count);
  return gDisplayCount;
}

void UDesktop::nativeMonitors(std::vector<Monitor>& out) {
  out.clear();
  const std::vector<URect> rects = activeDisplayRects();
  if (rects.empty()) {
    // No display could be measured: one monitor of the stand-in desktop.
    Monitor m;
    getDesktopRect(m.whole);
    getMainScreenRect(m.work);
    m.primary = true;
    out.push_back(m);
    return;
  }
  for (size_t i = 0; i < rects.size(); ++i) {
    Monitor m;
    m.whole = rects[i];
    m.work = rects[i];
    // The menu bar lies on the main display.
    if (i == 0) m.work.top += GetMBarHeight();
    m.primary = i == 0;
    out.push_back(m);
  }
}

void UDesktop::getDesktopRect(URect& out) {
  const std::vector<URect> rects = activeDisplayRects();
  if (rects.empty()) {
    out = URect(0, 0, 1280, 1024);
    return;
  }
  out = rects[0];
  for (const URect& r : rects) out.join(r);
}

void UDesktop::getMainScreenRect(URect& out) {
  const std::vector<URect> rects = activeDisplayRects();
  if (rects.empty()) {
    getDesktopRect(out);
    out.top += GetMBarHeight();
    return;
  }
  out = rects[0];
  // One display: its usable part, below the menu bar; more: the first display whole.
  if (rects.size() < 2) out.top += GetMBarHeight();
}

// The Mac program has no frame window: the main screen stands for its client area.
bool UDesktop::nativeFrameClientRect(URect&) { return false; }

void UDesktop::nativeFrameToForeground() {}
