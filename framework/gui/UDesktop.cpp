/*
 * Keeps the shared window list, where index 0 is the front, so both searches return the frontmost
 * match.
 */
#include "UDesktop.h"
#include "UWindow.h"
#include <algorithm>

UDesktop& UDesktop::get() {
  static UDesktop desktop;
  return desktop;
}

void UDesktop::addWindow(UWindow* window) {
  // A window already listed keeps its place; bringToFront is what moves it.
  if (!window || containsWindow(window)) return;
  windows_.insert(windows_.begin(), window);
}

// The list holds bare pointers, so a window must leave it before it is destroyed; an unlisted one
// changes nothing.
void UDesktop::removeWindow(UWindow* window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

void UDesktop::bringToFront(UWindow* window) {
  if (!containsWindow(window)) return;
  removeWindow(window);
  windows_.insert(windows_.begin(), window);
}

bool UDesktop::containsWindow(const UWindow* window) const {
  return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

UWindow* UDesktop::findWindowByHandle(void* handle) const {
  if (!handle) return nullptr;
  for (UWindow* w : windows_)
    if (w->ownsNativeHandle(handle)) return w;
  return nullptr;
}

UWindow* UDesktop::findWindowAt(const UPoint& p) const {
  for (UWindow* w : windows_)
    if (w->frameContainsPoint(p)) return w;
  return nullptr;
}
