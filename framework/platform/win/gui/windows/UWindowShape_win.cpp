// Windows body of window shapes: the runs become one region (ExtCreateRegion from the
// rectangle list), which the window takes over (SetWindowRgn with redraw).
#include "UWindow.h"
#include "UWindowShape.h"
#include <vector>
#include <windows.h>

void UWindowShape::applyRegion(UWindow* window, const UShapeRegion* region) {
  if (!window || !window->getNativeHandle()) return;
  HWND h = static_cast<HWND>(window->getNativeHandle());
  if (!region) {
    SetWindowRgn(h, nullptr, TRUE);
    return;
  }
  const std::vector<URect> rects = region->getRects();
  std::vector<uint8> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
  header->dwSize = sizeof(RGNDATAHEADER);
  header->iType = RDH_RECTANGLES;
  header->nCount = static_cast<DWORD>(rects.size());
  header->nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  const URect b = region->getBounds();
  header->rcBound = RECT{b.left, b.top, b.right, b.bottom};
  auto* out = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
  for (size_t i = 0; i < rects.size(); ++i)
    out[i] = RECT{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
  HRGN rgn = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                             reinterpret_cast<const RGNDATA*>(data.data()));
  // An empty outline is an empty region, not the rectangular one.
  if (!rgn) rgn = CreateRectRgn(0, 0, 0, 0);
  if (rgn && !SetWindowRgn(h, rgn, TRUE)) DeleteObject(rgn);
}
