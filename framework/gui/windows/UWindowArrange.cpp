/*
 * Tiles or cascades windows over a window's client area or the desktop rectangle. Each entry point
 * picks the area and a default list, used when the caller passes none: the window's own children,
 * or the windows of the desktop's plane 4. They meet in arrange, which filters the list and hands
 * the rest to the platform body.
 */
#include "UWindowArrange.h"
#include "UDesktop.h"
#include "UWindow.h"
#include <algorithm>

namespace windowarrange {
int32 arrange(Kind kind, const URect& area, const std::vector<UWindow*>& list,
              const std::vector<UWindow*>* excluded) {
  if (list.empty()) return 0;
  const auto count = static_cast<int32>(list.size());
  // The list is measured as passed, before null, repeated and excluded entries drop out: 129
  // entries return 129 and nothing moves.
  if (count > kMaxWindows) return count;
  std::vector<UWindow*> windows;
  for (UWindow* w : list) {
    if (!w || !w->getNativeHandle()) continue;
    if (excluded && std::find(excluded->begin(), excluded->end(), w) != excluded->end()) continue;
    // A window listed twice is passed on once, at its first place, so the order of the list is
    // kept.
    if (std::find(windows.begin(), windows.end(), w) != windows.end()) continue;
    windows.push_back(w);
  }
  if (windows.empty()) return 0;
  return nativeArrange(kind, area, windows);
}
} // namespace windowarrange

namespace {
URect clientAreaOnScreen(const UWindow& w) {
  const UPoint origin = w.getClientOrigin();
  const UPoint size = w.getSize();
  // Right and bottom are the origin plus the size: origin 100, 50 and size 800 by 600 give 100,
  // 50, 900, 650.
  return URect(origin.h, origin.v, origin.h + size.h, origin.v + size.v);
}
} // namespace

int32 UWindow::tileChildWindows(bool horizontal, const std::vector<UWindow*>* list,
                                const std::vector<UWindow*>* excluded) {
  using windowarrange::Kind;
  return windowarrange::arrange(horizontal ? Kind::kTileHorizontal : Kind::kTileVertical,
                                clientAreaOnScreen(*this), list ? *list : children_, excluded);
}

int32 UWindow::cascadeChildWindows(const std::vector<UWindow*>* list,
                                   const std::vector<UWindow*>* excluded) {
  return windowarrange::arrange(windowarrange::Kind::kCascade, clientAreaOnScreen(*this),
                                list ? *list : children_, excluded);
}

int32 UDesktop::tileChildWindows(bool horizontal, const std::vector<UWindow*>* list,
                                 const std::vector<UWindow*>* excluded) {
  using windowarrange::Kind;
  URect area;
  getDesktopRect(area);
  // Held in a local because arrange takes its list by reference.
  const std::vector<UWindow*> documents = getPlane4()->getWindows();
  return windowarrange::arrange(horizontal ? Kind::kTileHorizontal : Kind::kTileVertical, area,
                                list ? *list : documents, excluded);
}

int32 UDesktop::cascadeChildWindows(const std::vector<UWindow*>* list,
                                    const std::vector<UWindow*>* excluded) {
  URect area;
  getDesktopRect(area);
  const std::vector<UWindow*> documents = getPlane4()->getWindows();
  return windowarrange::arrange(windowarrange::Kind::kCascade, area, list ? *list : documents,
                                excluded);
}
