// The native progress bar on the Carbon progress-bar control.
#include "UNativeProgressBar.h"
#include "FClass.h"
#include "HIToolbox/Controls.h"
#include "UDrawPort.h"
#include "UFont.h"
#include "UScheme.h"
#include "UWindow.h"

namespace {
constexpr int32 kNativeProgressBarLabelFont = 1;
ControlRef progressControl(void* native) { return static_cast<ControlRef>(native); }
} // namespace

// Not made by name: the framework's progress bar derives from it.
CM_DEFINE_CLASS(UNativeProgressBar, UDialogControl, nullptr, 0)

int32 UNativeProgressBar::nativeValue(float normalized) {
  // Scales a normalized value to the control's range and cuts off the fraction; anything at or
  // above the top gives exactly kNativeMaximum.
  const float scaled = normalized * static_cast<float>(kNativeMaximum);
  // The negated test also catches NaN, which must not reach the integer cast; it gives 0 like
  // negative values.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= static_cast<float>(kNativeMaximum)) return kNativeMaximum;
  return static_cast<int32>(scaled);
}

bool UNativeProgressBar::onAttached(UView* parent) {
  UDialogControl::onAttached(parent);
  UWindow* w = getWindow();
  // A control that already exists is kept, and without a native window none is made; the attach
  // still succeeds.
  if (getNativeControl() || !w || !w->getNativeHandle()) return true;
  UPoint at;
  getOffsetInWindow(at);
  // A QuickDraw Rect lists top, left, bottom, right. The bar's height is the fixed kNativeHeight,
  // not the view's.
  const Rect r{static_cast<short>(at.v), static_cast<short>(at.h),
               static_cast<short>(at.v + kNativeHeight), static_cast<short>(at.h + getWidth())};
  ControlRef c = nullptr;
  if (CreateProgressBarControl(static_cast<WindowRef>(w->getNativeHandle()), &r, 0, 0, 0,
                               (getStyle() & kIndeterminateFlag) != 0, &c) != noErr ||
      !c)
    return true;
  SetControlReference(c, reinterpret_cast<SRefCon>(this));
  setNativeControl(c);
  // The control was created with the range 0 to 0, so its range must be set before the value: a
  // control limits its value to its range.
  SetControl32BitMinimum(c, 0);
  SetControl32BitMaximum(c, kNativeMaximum);
  // The value update sets the current value.
  update(getValue(), UValue::kChanged);
  return true;
}

bool UNativeProgressBar::onDetached(UView* parent) {
  if (ControlRef c = progressControl(getNativeControl())) {
    // The field is cleared before the disposal, so nothing called during it finds the dying
    // control.
    setNativeControl(nullptr);
    DisposeControl(c);
  }
  return UDialogControl::onDetached(parent);
}

void UNativeProgressBar::update(CmObject* changedObject, int32 message) {
  ControlRef c = progressControl(getNativeControl());
  // A destroyed value goes to the base class before getValue() is read below.
  if (message == UValue::kDestroyed || !c) {
    UDialogControl::update(changedObject, message);
    return;
  }
  const int32 next = nativeValue(getValue()->getNormalized());
  // Small changes that scale to the same native value cause no redraw.
  if (next == GetControl32BitValue(c)) return;
  SetControl32BitValue(c, next);
  invalidate();
}

void UNativeProgressBar::setControlEnabled(bool enabled) {
  ControlRef c = progressControl(getNativeControl());
  if (!c) return;
  if (enabled)
    ActivateControl(c);
  else
    DeactivateControl(c);
  SetControl32BitMinimum(c, 0);
  // Disabling leaves an empty range of 0 to 0. getNativeLabel then finds lo equal to hi and gives
  // no label.
  SetControl32BitMaximum(c, enabled ? kNativeMaximum : 0);
}

FString UNativeProgressBar::getNativeLabel() const {
  FString label;
  const UValue* v = getValue();
  ControlRef c = progressControl(getNativeControl());
  const int32 lo = c ? GetControl32BitMinimum(c) : v->getMin();
  const int32 hi = c ? GetControl32BitMaximum(c) : v->getMax();
  const int32 value = v->getValue();
  // An empty range or a value outside its limits has no meaningful percentage, so the label stays
  // empty.
  if (lo == hi || value < v->getMin() || value > v->getMax()) return label;
  if (getStyle() & kNoPercentageFlag) {
    label = getText();
    return label;
  }
  // The percentage is cut, not rounded: 0.999 shows 99, and 100 appears only at the full value.
  const int32 percent = static_cast<int32>(v->getNormalized() * 100.0f);
  if (getText().isEmpty())
    label.printf("%d %%", percent);
  else
    label.printf("%s (%d %%)", getText().text(), percent);
  return label;
}

bool UNativeProgressBar::drawSubviews(const URect&) {
  if (ControlRef c = progressControl(getNativeControl())) HIViewSetNeedsDisplay(c, true);
  UDrawPort port(this);
  const URect area = getSizeRect();
  const FString label = getNativeLabel();
  if (label.isEmpty()) return true;
  UFont font(UScheme::getCurrent()->getFont(kNativeProgressBarLabelFont));
  font.setColor(UScheme::getCurrent()->getColor(UScheme::kLabelColor));
  font.setStyle(0);
  // The label shrinks to the bar's height, but a size of 8 or less is not drawn: a height of 8
  // shows no text.
  if (font.getSize() > area.getHeight()) font.setSize(area.getHeight());
  if (font.getSize() <= 8) return true;
  port.setFont(font);
  port.drawStringInRect(label.text(), area, 0, 0);
  return true;
}

void UNativeProgressBar::styleChanged() {
  if (ControlRef c = progressControl(getNativeControl())) {
    const uint8 indeterminate = (getStyle() & kIndeterminateFlag) ? 0x4 : 0;
    // The data size passed is one byte, so the flag must stay a one-byte variable.
    SetControlData(c, 0, kControlProgressBarIndeterminateTag, 1, &indeterminate);
  }
  invalidate();
}
