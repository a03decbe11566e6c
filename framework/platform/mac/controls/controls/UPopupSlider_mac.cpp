/*
 * Hides and shows the pointer; Quartz counts hides, so calls must balance.
 */
#include "CoreGraphics/CoreGraphics.h"
#include "UPopupSlider.h"

void UPopupSlider::hidePointer() { CGDisplayHideCursor(CGMainDisplayID()); }
void UPopupSlider::showPointer() { CGDisplayShowCursor(CGMainDisplayID()); }
