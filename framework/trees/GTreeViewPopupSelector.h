// The pop-up selector of a tree view: the rows of the view's tree are the items (column
// 0), pointed at by the mouse or the keys in the pop-up window; a click on an expander box
// expands or collapses the entry without ending the pop-up. User-interface thread only.
#pragma once
#include "UPopupSelector.h"

class GTreeView;

class GTreeViewPopupSelector : public UPopupSelector {
public:
  explicit GTreeViewPopupSelector(GTreeView* view);

  // The row at the point of the tree view; false outside the rows.
  bool findItemAt(const UPoint& point, int32& row, int32& column) override;
  // Selects or deselects the row in the view's viewer.
  void setHighlight(int32 row, int32 column, bool on) override;
  // The viewer's current row (its focus entry's); false without one.
  bool getSelected(int32& row, int32& column) override;
  // A click on an expander box.
  bool handleClick(const UPoint& point) override;

  GTreeView* getTreeView() const { return view_; }

private:
  GTreeView* view_;
};
