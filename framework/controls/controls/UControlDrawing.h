// Immediate redraws of the drawn controls. A control that redraws itself on a value change
// draws straight into its window when the window gives it a device outside a paint (a
// window on an offscreen, or inside the window's own paint). A native window gives none
// outside its paint, so there the rectangle is invalidated and the window paints it at once.
// User-interface thread only.
#pragma once
#include "URect.h"

class UView;

namespace UControlDrawing {
bool canDrawNow(const UView* view);
// Invalidates the rectangle (view coordinates) and makes the view's window paint now; true.
bool paintNow(UView* view, const URect& r);
} // namespace UControlDrawing
