// Mac bodies of the tree viewer: the expander is the system's disclosure button, drawn with
// HITheme on the Quartz context of the port's device over a white face in the scheme's
// frame colour.
#include "GTreeViewer.h"
#include "HIToolbox/HITheme.h"
#include "UDrawPort.h"
#include "UPhysicalDrawDevice.h"
#include "UScheme.h"

namespace {
constexpr int32 kFrameColor = 6; // the scheme's "frame"
} // namespace

void GTreeViewer::drawExpander(UDrawPort& port, const URect& box, bool expanded) {
  URect mapped = box;
  port.getTransform().transformRect(mapped);
  UPhysicalDrawDevice* device = port.getDevice();
  if (!device) return;
  device->applyClip();
  auto context = static_cast<CGContextRef>(device->getContext());
  if (!context) return;
  const HIRect rect = CGRectMake(mapped.left, mapped.top, mapped.getWidth(), mapped.getHeight());
  HIThemeButtonDrawInfo info{};
  info.state = kThemeStateActive;
  info.kind = kThemeDisclosureButton;
  info.value = expanded ? kThemeDisclosureDown : kThemeDisclosureRight;
  info.adornment = 0;
  HIShapeRef shape = nullptr;
  if (HIThemeGetButtonShape(&rect, &info, &shape) == noErr && shape) {
    port.setPen(UPen(getScheme()->getColor(kFrameColor)));
    device->selectPen();
    CGContextSaveGState(context);
    CGContextSetShouldAntialias(context, true);
    HIShapeReplacePathInCGContext(shape, context);
    CGContextClosePath(context);
    CGContextSetRGBFillColor(context, 1, 1, 1, 1);
    CGContextDrawPath(context, kCGPathFillStroke);
    CFRelease(shape);
    CGContextRestoreGState(context);
  }
  HIThemeDrawButton(&rect, &info, context, 0, nullptr);
}
