// An option menu whose click shows a grid of cells (a USubRectView) under the mouse while
// the button stays down; the cell released over becomes the value (0 .. cells - 1). Holds
// one reference on the grid. User-interface thread only.
#pragma once
#include "UOptionMenu.h"

class USubRectView;

class UPopupWindowControl : public UOptionMenu {
public:
  // The value's range becomes 0 .. the grid's cells - 1.
  UPopupWindowControl(const URect& frame, UValue* value, USubRectView* grid, const char* title);
  UPopupWindowControl(const UPopupWindowControl& other);
  UPopupWindowControl& operator=(const UPopupWindowControl&) = delete;
  ~UPopupWindowControl() override;
  CmObject* clone() const override { return new (std::nothrow) UPopupWindowControl(*this); }

  bool redrawRect(const URect& r) override;
  bool onMouseDown(const UPoint& p) override;
  USubRectView* getGrid() const { return grid_; }

private:
  USubRectView* grid_;
};
