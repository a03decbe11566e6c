// The definition behind a table view (UMatrixView): what the rows mean. The view knows the
// row count, the row height, the selection and the layout; it asks its definition to draw
// cells, to open in-place editors, to take keys and drops, and tells it of selections.
// Column arguments are column numbers (UColumn::getNumber), rows count from 0. Tables
// derive their own definition and override what they need; every operation has a default
// that does nothing. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "UKeyCode.h"
#include "URect.h"
#include <new>

class UDrawPort;
class UDragPack;
class UMatrixView;

class UMatrixDef : public CmObject {
public:
  UMatrixDef() = default;
  UMatrixDef(const UMatrixDef& other) = default;
  UMatrixDef& operator=(const UMatrixDef&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UMatrixDef(*this); }

  // The client was attached to a window: a definition with a model sets its view's row
  // count here.
  virtual bool updateRows() { return true; }
  virtual bool drawCell(UDrawPort* /*port*/, const URect& /*cell*/, int32 /*column*/,
                        int32 /*row*/) {
    return true;
  }
  // A selected row is painted; true when the definition painted its background itself.
  virtual bool drawRowBackground(UDrawPort* /*port*/, const URect& /*row*/, int32 /*index*/) {
    return false;
  }
  // A click on a cell (byKey false) or a key move in cell mode (true); true when handled,
  // usually by opening an in-place editor.
  virtual bool editCell(const URect& /*cell*/, int32 /*column*/, int32 /*row*/, bool /*byKey*/) {
    return false;
  }
  virtual bool canMoveCursor(int32 /*column*/, int32 /*row*/) { return true; }
  // (row, column, true) for a click on a cell, (-1, -1, false) elsewhere, (row, -1, false)
  // for a keyboard row change.
  virtual bool cellClicked(int32 /*row*/, int32 /*column*/, bool /*onCell*/) { return true; }
  virtual void onAttached() {}
  virtual bool onRowSelected(int32 /*row*/) { return true; }
  virtual bool onRowDeselected(int32 /*row*/) { return true; }
  // Asked only when the definition holds the selection (view style 0x80000).
  virtual bool isRowSelected(int32 /*row*/) { return true; }
  virtual void willSelectRow(int32 /*row*/) {}
  virtual bool canDrop(UDragPack* /*pack*/, int32 /*column*/, int32 /*row*/) { return false; }
  virtual bool drop(UDragPack* /*pack*/, int32 /*column*/, int32 /*row*/) { return false; }
  // Every key that reaches the table, first; true consumes it.
  virtual bool onKeyDown(const UKeyCode& /*key*/) { return false; }
  virtual bool onMouseOver(int32 /*column*/, int32 /*row*/) { return false; }
  // The text type-ahead compares; null for none.
  virtual const char* getRowText(int32 /*row*/) { return nullptr; }
  // A paint walks the rows from the top: begin, one advance after each row (also after
  // rows above the painted area), end.
  virtual void beginDrawRows() {}
  virtual void advanceDrawRow() {}
  virtual void endDrawRows() {}
  virtual void setMatrixView(UMatrixView* view) { matrixView_ = view; }

  UMatrixView* getMatrixView() const { return matrixView_; }

protected:
  UMatrixView* matrixView_ = nullptr;
};
