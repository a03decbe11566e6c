/*
 * Translates the pop-up's rows and columns into calls on the tree view and its viewer, with column
 * 0 for any row found and -1 for none.
 */
#include "GTreeViewPopupSelector.h"
#include "GTreeView.h"
#include "GTreeViewer.h"

GTreeViewPopupSelector::GTreeViewPopupSelector(GTreeView* view)
    : UPopupSelector(view), view_(view) {}

bool GTreeViewPopupSelector::findItemAt(const UPoint& point, int32& row, int32& column) {
  GTreeEntry* entry = nullptr;
  row = -1;
  column = -1;
  if (!view_ || !view_->entryAt(point, entry, row) || !entry) {
    // entryAt may have set a row without finding an entry; failure has to report -1 for both.
    row = -1;
    return false;
  }
  column = 0;
  return true;
}

void GTreeViewPopupSelector::setHighlight(int32 row, int32, bool on) {
  GTreeViewer* viewer = view_ ? view_->getViewer() : nullptr;
  if (viewer) viewer->setRowSelected(row, on);
}

bool GTreeViewPopupSelector::getSelected(int32& row, int32& column) {
  GTreeViewer* viewer = view_ ? view_->getViewer() : nullptr;
  // Without a viewer the row is -1, which also makes the column -1 and the answer false.
  row = viewer ? viewer->rowOfEntry(viewer->getFocusEntry()) : -1;
  column = row >= 0 ? 0 : -1;
  return row >= 0;
}

bool GTreeViewPopupSelector::handleClick(const UPoint& point) {
  return view_ && view_->clickExpanderAt(point);
}
