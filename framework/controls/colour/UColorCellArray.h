// The framework's 33 standard colours as two rows of colour cells (16 on top, 17 below),
// each cell in a frame of its own. A click anywhere in the array sets the bound integer
// value (0..32) to the standard colour under the mouse. User-interface thread only.
#pragma once
#include "UControl.h"

class UColorCell;

class UColorCellArray : public UControl {
public:
  static constexpr int32 kCellCount = 33;
  static constexpr int32 kTopRow = 16;

  // The default form: the control base's own integer value, no cells.
  UColorCellArray() = default;
  // Shares the value (null: an own integer value 0..32).
  UColorCellArray(const URect& frame, UValue* value);
  UColorCellArray(const UColorCellArray& other) : UControl(other), cellWidth_(other.cellWidth_) {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UColorCellArray(*this); }

  bool onMouseDown(const UPoint& p) override;

  // Twice the width divided by 33; 0 for an array narrower than 17 pixels (then clicks
  // choose nothing).
  int32 getCellWidth() const { return cellWidth_; }
  // The standard colour under a point; -1 when the array has no cell width.
  int32 indexAt(const UPoint& p) const;
  // The cell showing a standard colour, or null.
  UColorCell* getCell(int32 index) const;

private:
  int32 cellWidth_ = 0;
};
