// A table: rows of cells under the columns of a shared column list, in a scroll view. The
// view holds the row count, the row scale (its step is the row height), the selection (a
// bit per row, or the definition's), the definition that says what the rows mean, the
// column list (shared) and, with the "title" style, a column header; its client
// (UMatrixClient) paints the rows and takes the input. The style bits beyond the scroll
// view's decide selection, grid lines, the cell cursor, drops, type-ahead and the chooser's
// keys. A view made without a column list makes one of one column 100 wide. The view owns
// its definition, its scale and its client; the column list is counted.
// USelectAllNoneView adds "Select All" and "Select None" to a table's context menu.
// User-interface thread only.
#pragma once
#include "CmBitSet.h"
#include "UScrollView.h"

class UColumnList;
class UMatrixClient;
class UMatrixDef;
class UScale;

class UMatrixView : public UScrollView {
public:
  // Style bits (the low ones are the scroll view's).
  static constexpr uint32 kHScroll = 0x1;
  static constexpr uint32 kVScroll = 0x2;
  static constexpr uint32 kTitle = 0x8;
  static constexpr uint32 kTransparent = 0x80;
  static constexpr uint32 kKeepEditorOnMove = 0x2000;
  static constexpr uint32 kVerticalLines = 0x4000;
  static constexpr uint32 kHorizontalLines = 0x8000;
  static constexpr uint32 kSelect = 0x10000;
  static constexpr uint32 kExclusive = 0x20000;
  static constexpr uint32 kSelectAlways = 0x40000;
  static constexpr uint32 kDefinitionSelection = 0x80000;
  static constexpr uint32 kPlainClickSelects = 0x100000;
  static constexpr uint32 kCellCursor = 0x200000;
  static constexpr uint32 kAcceptsDrops = 0x400000;
  static constexpr uint32 kChooser = 0x800000;
  static constexpr uint32 kTypeAhead = 0x1000000;
  static constexpr uint32 kKeepSelectionOnClick = 0x2000000;
  static constexpr uint32 kThreeDimensionalGrid = 0x4000000;
  static constexpr uint32 kCursorWithoutFocus = 0x8000000;
  static constexpr uint32 kFullHeightLines = 0x10000000;
  static constexpr uint32 kStretchLastColumn = 0x20000000;
  // The column list's layout flag, forwarded to the definition.
  static constexpr uint16 kColumnLayoutChanged = 0x40;

  // The class factory's view: no client, no definition.
  UMatrixView();
  // columnList may be null; headerHeight is used with the "title" style only. The view
  // adopts the definition (null: none).
  UMatrixView(const URect& frame, uint32 style, UMatrixDef* matrixDef, UColumnList* columnList,
              int32 headerHeight);
  UMatrixView(const UMatrixView&) = delete;
  ~UMatrixView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  void update(CmObject* changedObject, int32 message) override;
  void setTitle(const char* title) override;
  void onResized(const URect& oldFrame) override;

  // Columns, hidden ones included.
  virtual int32 getColumnCount() const;
  // A negative count or the current one changes nothing.
  virtual void setRowCount(int32 count);
  virtual int32 getRowCount() const { return rowCount_; }
  virtual void setRowHeight(int32 height);
  virtual int32 getRowHeight() const;
  virtual bool isRowSelected(int32 row) const;
  virtual void selectRow(int32 row);
  virtual void deselectRow(int32 row);
  virtual void selectAll();
  virtual void deselectAll();
  // Scrolls the cell at the column position and row into view.
  virtual void makeCellVisible(int32 position, int32 row);
  // -1: the visible part at once.
  virtual void redrawRow(int32 row);
  virtual UScale* getScale() const { return scale_; }
  virtual void setScale(UScale* scale);
  virtual void setMatrixDef(UMatrixDef* def);
  virtual void getClientRect(URect& rect) const;
  using UScrollView::getClientRect;

  void setColumnList(UColumnList* list);
  UColumnList* getColumnList() const { return columnList_; }
  UMatrixDef* getMatrixDef() const { return matrixDef_; }
  UMatrixClient* getMatrixClient() const;
  // The first selected row, -1 when none.
  int32 getFirstSelected() const;
  // The client's in-place editor (null removes it).
  void setEditView(UView* view, bool focus);
  UView* getEditView() const;
  // A text editor over the rectangle (client coordinates) whose value tells the target
  // (with the tag) when its text is committed.
  void editCellText(const URect& rect, const char* text, CmObject* target, int32 tag);
  // The cell at a point of the view; false when none.
  bool hitTest(const UPoint& point, int32& column, int32& row) const;
  bool getCellRect(int32 position, int32 row, URect& rect) const;
  int32 getEditRow() const;
  void setCursorRow(int32 row);
  int32 getCursorColumn() const;
  void setCursorColumn(int32 column);
  int32 getSelectionColumn() const { return selectionColumn_; }
  void setSelectionColumn(int32 column) { selectionColumn_ = column; }
  bool isLastColumnStretched() const;
  int32 getVisibleWidth() const;
  void updateLayout();
  uint32 getMatrixStyle() const { return getStyle(); }
  bool hasStyle(uint32 bits) const { return (getStyle() & bits) != 0; }
  bool isTracking() const { return tracking_ != 0; }
  void setTracking(bool on) { tracking_ = on ? 1 : 0; }
  const CmBitSet& getSelection() const { return selection_; }
  CmBitSet& selectionBits() { return selection_; }

private:
  UScale* scale_ = nullptr;
  int32 rowCount_ = 0;
  int32 tracking_ = 0;
  int32 selectionColumn_ = -1;
  UMatrixDef* matrixDef_ = nullptr;
  UColumnList* columnList_ = nullptr;
  CmBitSet selection_;
};

class USelectAllNoneView : public UView {
public:
  static constexpr int32 kSelectAllTag = 0;
  static constexpr int32 kSelectNoneTag = 1;

  // Covers the target's frame size and follows its parent's edges; bits: the selection it
  // works on (the target's own when null; neither is owned).
  USelectAllNoneView(UMatrixView* target, CmBitSet* bits);
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "USelectAllNoneView"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return nullptr; }
  int32 handleMessage(FMessage& message) override;

private:
  UMatrixView* target_;
  CmBitSet* bits_;
};
