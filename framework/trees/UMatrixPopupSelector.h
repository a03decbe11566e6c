// The pop-up selector of a table view (a UMatrixView or a UStringList): its cells are the
// items, pointed at by the mouse or the keys in the pop-up window; the highlighted row is
// the table's selected row. User-interface thread only.
#pragma once
#include "UPopupSelector.h"

class UMatrixView;

class UMatrixPopupSelector : public UPopupSelector {
public:
  explicit UMatrixPopupSelector(UMatrixView* view);

  // The cell at the point of the table; false outside its cells.
  bool findItemAt(const UPoint& point, int32& row, int32& column) override;
  // Selects the row (on) or deselects it (off).
  void setHighlight(int32 row, int32 column, bool on) override;
  // The table's first selected row (column 0); false when none is selected.
  bool getSelected(int32& row, int32& column) override;

  UMatrixView* getMatrixView() const { return view_; }

private:
  UMatrixView* view_;
};
