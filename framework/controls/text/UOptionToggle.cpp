/*
 * Steps its value on each click, going back to the minimum from the maximum, and keeps an
 * edit-wrapped value's edit open until the mouse button is released.
 */
#include "UOptionToggle.h"
#include "FClass.h"
#include "UControlTracking.h"

namespace {
CmObject* newOptionToggle() { return new (std::nothrow) UOptionToggle; }

UValue* ownOrShared(UValue* value) {
  return value ? value : UValue::orStandIn(new (std::nothrow) UValue);
}
} // namespace

CM_DEFINE_CLASS(UOptionToggle, UTextDisplay, newOptionToggle, 0)

UOptionToggle::UOptionToggle(const URect& frame, int32 style, UValue* value, const char* title,
                             int32 valueWidth)
    : UTextDisplay(frame, style, ownOrShared(value), title, valueWidth) {
  if (!value) getValue()->dropReference(); // the toggle holds its own value's only reference
  UTextDisplay::sizeToFit(0, 0);
  UTextDisplay::fitBoundsToFrame();
}

bool UOptionToggle::onMouseDown(const UPoint&) {
  UValue* value = getValue();
  if (!value->isEnabled()) return true;
  const bool wrapped = value->isEditWrapped();
  if (wrapped) {
    value->beginEdit();
    value->setValueNotifying(value->getValue());
  }
  // With a range of 0 to 5, a click takes 5 to 0 and, for a kToggle value, anything lower straight
  // to 5; other styles move by increment().
  if (value->getValue() >= value->getMax())
    value->setValueNotifying(value->getMin());
  else if (value->getStyle() == UValue::kToggle)
    value->setValueNotifying(value->getMax());
  else
    value->increment();
  if (wrapped) {
    // Painted now because the loop below holds control until the buttons are up.
    redrawRect(getSizeRect());
    while (UControlTracking::mouseButtons() != 0 && UControlTracking::step()) {}
    value->endEdit();
    value->setValueNotifying(value->getValue());
  }
  return true;
}
