#include "UPopupSlider.h"

// The pointer stays visible over the popup.
void UPopupSlider::hidePointer() {}
void UPopupSlider::showPointer() {}
