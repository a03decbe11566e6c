// Mac body of window shapes: the runs become the window's outline in the window system.
#include "HIToolbox/HIToolbox.h"
#include "UWindow.h"
#include "UWindowShape.h"
#include <vector>

void UWindowShape::applyRegion(UWindow* window, const UShapeRegion* region) {
  if (!window || !window->getNativeHandle()) return;
  WindowRef ref = static_cast<WindowRef>(window->getNativeHandle());
  if (!region) {
    QxmSetWindowShape(ref, nullptr, -1);
    return;
  }
  std::vector<Rect> rects;
  for (const URect& r : region->getRects())
    rects.push_back(Rect{static_cast<short>(r.top), static_cast<short>(r.left),
                         static_cast<short>(r.bottom), static_cast<short>(r.right)});
  QxmSetWindowShape(ref, rects.data(), static_cast<int32>(rects.size()));
}
