// Mac: the multi-pane's frame and tabs are the system's theme tab pane and tabs, in the
// window's active or inactive look, with the separators and positions of a row of tabs.
#include "HIToolbox/HITheme.h"
#include "UDrawPort.h"
#include "UMultiPane.h"
#include "UPhysicalDrawDevice.h"
#include "UTransform2D.h"

namespace {
// The rect in device coordinates and the device's context with its clip realised.
CGContextRef themeContext(UDrawPort& port, const URect& r, HIRect& out) {
  URect mapped = r;
  port.getTransform().transformRect(mapped);
  out = CGRectMake(mapped.left, mapped.top, mapped.getWidth(), mapped.getHeight());
  UPhysicalDrawDevice* device = port.getDevice();
  if (!device) return nullptr;
  device->applyClip();
  return static_cast<CGContextRef>(device->getContext());
}
} // namespace

void UMultiPane::drawTabPane(UDrawPort& port, const URect& r, bool top, bool active) {
  HIRect rect;
  CGContextRef context = themeContext(port, r, rect);
  if (!context) return;
  HIThemeTabPaneDrawInfo info{};
  info.version = 1;
  info.state = active ? kThemeStateActive : kThemeStateInactive;
  info.direction = top ? kThemeTabNorth : kThemeTabSouth;
  HIThemeDrawTabPane(&rect, &info, context, 0);
}

void UMultiPane::drawTab(UDrawPort& port, const URect& r, bool top, int32 index, int32 selected,
                         int32 count, bool active) {
  // The clip takes in the pixel left of the tab, where the theme draws the separator.
  URect clip = r;
  clip.left -= 1;
  port.setClipRect(clip);
  HIRect rect;
  CGContextRef context = themeContext(port, r, rect);
  if (!context) return;
  const bool front = index == selected;
  HIThemeTabDrawInfo info{};
  info.version = 1;
  if (active)
    info.style = front ? kThemeTabFront : kThemeTabNonFront;
  else
    info.style = front ? kThemeTabFrontInactive : kThemeTabNonFrontInactive;
  info.direction = top ? kThemeTabNorth : kThemeTabSouth;
  if (front)
    info.adornment = kHIThemeTabAdornmentLeadingSeparator | kHIThemeTabAdornmentTrailingSeparator;
  else if (index == selected + 1)
    info.adornment = 0;
  else
    info.adornment = kHIThemeTabAdornmentLeadingSeparator;
  if (count == 1)
    info.position = kHIThemeTabPositionOnly;
  else if (index == 0)
    info.position = kHIThemeTabPositionFirst;
  else if (index >= count - 1)
    info.position = kHIThemeTabPositionLast;
  else
    info.position = kHIThemeTabPositionMiddle;
  HIThemeDrawTab(&rect, &info, context, 0, nullptr);
}
