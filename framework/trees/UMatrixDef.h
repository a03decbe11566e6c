// The definition of a table: what its rows mean. A table view (UMatrixView) knows only the
// row count, the row height, the selection and the layout; it asks its definition to draw
// the cells, to edit them, whether the cursor may move to a cell, and tells it of clicks,
// selections, drops, keys and the rows it paints. Tables derive their definitions from this
// one; every operation has a default. A column argument is the column's number in its
// column list (not its position among the visible ones); rows count from 0. The definition
// belongs to its view, which it does not own. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "URect.h"

class UColor;
class UDragPack;
class UDrawPort;
class UKeyCode;
class UMatrixView;

class UMatrixDef : public CmObject {
public:
  UMatrixDef() = default;
  UMatrixDef(const UMatrixDef& other) : CmObject(other), matrixView_(other.matrixView_) {}
  UMatrixDef& operator=(const UMatrixDef&) = delete;
  ~UMatrixDef() override = default;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UMatrixDef"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) UMatrixDef(*this); }

  // The client is attached: a definition with a model sets the row count here.
  virtual bool updateRows() { return true; }
  virtual bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row);
  // A selected row is painted: true when the definition painted its background itself.
  virtual bool drawRowBackground(UDrawPort*, const URect&, int32) { return false; }
  // A click on a cell (byKey false) or Return, Enter, Tab and arrow moves in cell mode
  // (true); true when handled (usually by opening an in-place editor).
  virtual bool editCell(const URect&, int32, int32, bool) { return false; }
  virtual bool canMoveCursor(int32, int32) { return true; }
  virtual bool cellClicked(int32, int32, bool) { return true; }
  virtual void onAttached() {}
  virtual bool onRowSelected(int32) { return true; }
  virtual bool onRowDeselected(int32) { return true; }
  // Only asked when the definition holds the selection.
  virtual bool isRowSelected(int32) { return true; }
  virtual void willSelectRow(int32) {}
  virtual bool canDrop(UDragPack*, int32, int32) { return false; }
  virtual bool drop(UDragPack*, int32, int32) { return false; }
  // Every key that reaches the client, first; true consumes it.
  virtual bool onKeyDown(const UKeyCode&) { return false; }
  virtual bool onMouseOver(int32, int32) { return false; }
  // The text of a row for type-ahead; null: none.
  virtual const char* getRowText(int32) { return nullptr; }
  virtual void beginDrawRows() {}
  virtual void advanceDrawRow() {}
  virtual void endDrawRows() {}
  virtual void setMatrixView(UMatrixView* view) { matrixView_ = view; }

  // Replaces one of the six colours of the view's client (the client's colour indexes).
  void setClientColor(int32 index, const UColor& color);
  UMatrixView* getMatrixView() const { return matrixView_; }

private:
  UMatrixView* matrixView_ = nullptr;
};
