// A grid of cells and the view that shows one: USubRects describes the grid (cells per
// line, count, cell size, row or column order) and gives each cell's rectangle;
// USubRectView draws the cells through drawCell, which subclasses supply. The grid pop-up
// (trackSubRectPopup) shows such a view under the mouse while the button stays down and
// answers the cell it was released over. User-interface thread only.
#pragma once
#include "UView.h"

class USubRects {
public:
  static constexpr int16 kColumnOrder = 1;

  USubRects(int32 perLine, int32 count, int32 width, int32 height, int32 order);
  // The cell's rectangle; an empty rectangle for an index outside the grid.
  void getCellRect(URect& out, int32 index) const;
  // The union of all cells.
  void getBounds(URect& out) const;
  // The cell under the point, or -1.
  int32 cellAt(const UPoint& p) const;
  int32 getCount() const { return count_; }

protected:
  int16 perLine_, count_, width_, height_, order_;
};

class USubRectView : public UView, public USubRects {
public:
  USubRectView(int32 perLine, int32 count, int32 width, int32 height, int32 order);
  bool draw(const URect& update) override;
  virtual void drawCell(int32 index, bool highlighted) = 0;
  using USubRects::getBounds;
  using UView::getBounds;
};

// Shows the view at the screen point while the buttons pressed now stay down, highlights
// the cell under the pointer and answers the cell of the release, or -1.
int32 trackSubRectPopup(USubRectView* view, const UPoint& where);
