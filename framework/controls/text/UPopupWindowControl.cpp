/*
 * Adds a grid pop-up to the option menu: a click opens it at the control's top-left corner, and
 * the chosen cell's number becomes the value.
 */
#include "UPopupWindowControl.h"
#include "UControlDrawing.h"
#include "USubRectView.h"

UPopupWindowControl::UPopupWindowControl(const URect& frame, UValue* value, USubRectView* grid,
                                         const char* title)
    : UOptionMenu(frame, kSizeDisplay, value, title, -1), grid_(grid) {
  if (grid_) {
    grid_->addReference();
    // The value's range is set to the cell numbers, so 12 cells give 0 to 11. Without a grid the
    // range stays and clicks do nothing.
    getValue()->setMin(0);
    getValue()->setMax(grid_->getCount() - 1);
  }
}

UPopupWindowControl::UPopupWindowControl(const UPopupWindowControl& other)
    : UOptionMenu(other), grid_(other.grid_) {
  if (grid_) grid_->addReference();
}

UPopupWindowControl::~UPopupWindowControl() {
  if (grid_) grid_->dropReference();
}

bool UPopupWindowControl::redrawRect(const URect& r) {
  if (!isAttached()) return true;
  return UControlDrawing::paintNow(this, r);
}

bool UPopupWindowControl::onMouseDown(const UPoint&) {
  UValue* value = getValue();
  if (!grid_ || !value->isEnabled()) return true;
  UPoint where(0, 0);
  localToScreen(where);
  const int32 cell = trackSubRectPopup(grid_, where);
  if (cell >= 0) value->setValueNotifying(cell);
  return true;
}
