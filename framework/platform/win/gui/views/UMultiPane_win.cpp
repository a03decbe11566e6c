// Windows: the multi-pane's frame and tabs are the scheme's elements.
#include "UDrawPort.h"
#include "UMultiPane.h"
#include "UScheme.h"

// Only top picks the element, and the unnamed last flag has no effect on the drawing.
void UMultiPane::drawTabPane(UDrawPort& port, const URect& r, bool top, bool) {
  getScheme()->drawElement(port, r, top ? UScheme::kTopPaneElement : UScheme::kBottomPaneElement,
                           nullptr);
}

void UMultiPane::drawTab(UDrawPort& port, const URect& r, bool top, int32 index, int32 selected,
                         int32, bool) {
  // The tab whose index equals selected gets the front element: with top true and selected 2,
  // index 2 draws kFrontTopTabElement and index 1 kTopTabElement.
  const bool front = index == selected;
  const int32 kind = top ? (front ? UScheme::kFrontTopTabElement : UScheme::kTopTabElement)
                         : (front ? UScheme::kFrontBottomTabElement : UScheme::kBottomTabElement);
  getScheme()->drawElement(port, r, kind, nullptr);
}
