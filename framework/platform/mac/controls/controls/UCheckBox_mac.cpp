// Mac: the check box and radio button are the system's theme check box and radio button,
// drawn at the view's left and centred vertically, in the look of the control's state.
#include "HIToolbox/HITheme.h"
#include "UCheckBox.h"
#include "UDrawPort.h"
#include "UPhysicalDrawDevice.h"
#include "UTransform2D.h"

namespace {
int32 themeMetric(ThemeMetric metric) {
  SInt32 value = 0;
  return GetThemeMetric(metric, &value) == noErr ? static_cast<int32>(value) : 0;
}

// The theme button of the kind in the box (view coordinates): inactive unless the control
// is enabled and its window active, pressed while the mouse holds it; on when the value is
// not at its minimum; the focus ring while it has the keyboard focus.
void drawThemeBox(const UCheckBoxBase& control, UDrawPort& port, const URect& box,
                  ThemeButtonKind kind) {
  URect mapped = box;
  port.getTransform().transformRect(mapped);
  UPhysicalDrawDevice* device = port.getDevice();
  if (!device) return;
  device->applyClip();
  auto context = static_cast<CGContextRef>(device->getContext());
  if (!context) return;
  const UValue* value = control.getValue();
  HIThemeButtonDrawInfo info{};
  info.kind = kind;
  if (!value->isEnabled() || !control.isWindowActive())
    info.state = kThemeStateInactive;
  else
    info.state = control.isPressed() ? kThemeStatePressed : kThemeStateActive;
  info.value = value->getValue() != value->getMin() ? kThemeButtonOn : 0;
  info.adornment = control.hasFocus() ? kThemeAdornmentFocus : kThemeAdornmentNone;
  const HIRect rect = CGRectMake(mapped.left, mapped.top, mapped.getWidth(), mapped.getHeight());
  HIThemeDrawButton(&rect, &info, context, 0, nullptr);
}
} // namespace

int32 UCheckBox::getMarkWidth() const { return themeMetric(kThemeMetricCheckBoxWidth); }

void UCheckBox::drawMark(UDrawPort& port) {
  const int32 w = getMarkWidth(), h = themeMetric(kThemeMetricCheckBoxHeight);
  const int32 t = markTop(h);
  drawThemeBox(*this, port, URect(0, t, w, t + h), kThemeCheckBox);
}

int32 URadioButton::getMarkWidth() const { return themeMetric(kThemeMetricRadioButtonWidth); }

void URadioButton::drawMark(UDrawPort& port) {
  const int32 side = getMarkWidth();
  const int32 t = markTop(side);
  drawThemeBox(*this, port, URect(0, t, side, t + side), kThemeRadioButton);
}
