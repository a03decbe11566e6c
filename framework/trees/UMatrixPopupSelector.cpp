#include "UMatrixPopupSelector.h"
#include "UMatrixView.h"

UMatrixPopupSelector::UMatrixPopupSelector(UMatrixView* view) : UPopupSelector(view), view_(view) {}

bool UMatrixPopupSelector::findItemAt(const UPoint& point, int32& row, int32& column) {
  row = -1;
  column = -1;
  if (view_ && view_->hitTest(point, column, row) && row >= 0) return true;
  row = -1;
  column = -1;
  return false;
}

void UMatrixPopupSelector::setHighlight(int32 row, int32, bool on) {
  if (!view_ || row < 0) return;
  if (on)
    view_->selectRow(row);
  else
    view_->deselectRow(row);
}

bool UMatrixPopupSelector::getSelected(int32& row, int32& column) {
  row = view_ ? view_->getFirstSelected() : -1;
  column = row >= 0 ? 0 : -1;
  return row >= 0;
}
