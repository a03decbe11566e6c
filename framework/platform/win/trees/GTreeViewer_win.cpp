// Windows bodies of the tree viewer: the expander box drawn with the style's colours.
#include "GTreeInformer.h"
#include "GTreeViewer.h"
#include "UDrawPort.h"

namespace {
constexpr int32 kStrokeColor = 0; // built-in "black"
} // namespace

void GTreeViewer::drawExpander(UDrawPort& port, const URect& box, bool expanded) {
  const GTreeInformer::Style& style = informer_->getStyle();
  port.setBrush(UBrush(style.expanderColor));
  port.fillRect(box);
  port.setPen(UPen(style.lineColor));
  port.frameRect(box);
  port.setPen(UPen(kStrokeColor));
  port.moveTo(UPoint(box.left + 2, box.top + 4));
  port.lineTo(UPoint(box.right - 3, box.top + 4));
  if (!expanded) {
    port.moveTo(UPoint(box.left + 4, box.top + 2));
    port.lineTo(UPoint(box.left + 4, box.bottom - 3));
  }
}
