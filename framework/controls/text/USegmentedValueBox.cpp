/*
 * Fills its bounds with one scheme brush and leaves the text out, because its drawText() is empty.
 */
#include "USegmentedValueBox.h"
#include "FClass.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include <new>

namespace {
CmObject* newSegmentedValueBox() { return new (std::nothrow) USegmentedValueBox; }
constexpr int32 kSegmentedValueBoxFieldBrush = 12;
constexpr int32 kTitledValueWidth = 100;
} // namespace

CM_DEFINE_CLASS(USegmentedValueBox, UTextDisplay, newSegmentedValueBox, 0)

USegmentedValueBox::USegmentedValueBox(const URect& frame, int32 style, const char* title,
                                       UValue* value)
    : UTextDisplay(frame, style, value, title, -1) {
  // Replaces the brush the base chose by style, so kLed makes no difference to the background.
  brush_ = UScheme::getCurrent()->getBrush(kSegmentedValueBoxFieldBrush);
  fitBoundsToFrame();
  // Overrides the width worked out by the base. setValueWidth() limits it to the frame, so a frame
  // 80 wide gives 80.
  if (!titleString().isEmpty()) setValueWidth(kTitledValueWidth);
  setWantsFocus(true);
}

bool USegmentedValueBox::drawSubviews(const URect&) {
  UDrawPort port(this);
  port.setBrush(brush_);
  port.fillRect(getSizeRect());
  drawText(port, getSizeRect());
  return true;
}
